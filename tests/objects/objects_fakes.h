// Stand-ins for what the objects call outside their folder: the kit's colour and lines, and the
// shell's answer to a touch (the retry picture and the game reset). They record what was called,
// in order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RecordedLine {
    uint32_t colour;
    int x1;
    int y1;
    int x2;
    int y2;

    bool operator==(const RecordedLine& other) const {
        return colour == other.colour && x1 == other.x1 && y1 == other.y1 && x2 == other.x2 && y2 == other.y2;
    }
};

extern std::vector<RecordedLine> recordedLines;
extern std::vector<std::string> recordedCalls;  // "retry" and "reset", in call order

// Forgets what was recorded and points playEvents at the recording answer.
void ClearRecords();
// Does what the game's reset does to the player, the objects and the energy (and records "reset").
void ResetGame();
// The retry picture and the game reset, as the shell answers a touched target or guardian.
void AnswerObjectTouched();
