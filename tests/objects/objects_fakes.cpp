#include "objects_fakes.h"

#include <cmath>

#include "objects/scene_object.h"
#include "platform/contract/kit.h"
#include "world/game_state.h"
#include "world/play_events.h"

std::vector<RecordedLine> recordedLines;
std::vector<std::string> recordedCalls;

namespace {
uint32_t currentColour = 0;

Vec2 Turned(Vec2 v, double angle) {
    float s = (float)std::sin(angle);
    float c = (float)std::cos(angle);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

void ClearRecords() {
    recordedLines.clear();
    recordedCalls.clear();
    currentColour = 0;
    playEvents.objectTouched = AnswerObjectTouched;
}

void SetColor(uint32_t color) { currentColour = color; }

void DrawLine(int x1, int y1, int x2, int y2) { recordedLines.push_back({currentColour, x1, y1, x2, y2}); }

// The shell's answer: the retry picture (here the player pressed Space at once), then the reset.
void AnswerObjectTouched() {
    recordedCalls.push_back("retry");
    ResetGame();
}

// Does what the game reset does to the player, the objects and the energy.
void ResetGame() {
    recordedCalls.push_back("reset");
    player.position = {140.0f, 20.0f};
    player.heading = {0.0f, 1.0f};
    player.leftEdgeNormal = Turned(player.heading, 2.0 * PI / 3.0);
    player.rightEdgeNormal = Turned(player.heading, 4.0 * PI / 3.0);
    ResetSceneObjects();
    session.energy = 1000;
}
