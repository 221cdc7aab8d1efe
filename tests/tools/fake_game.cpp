// A stand-in for the game behind the replay tool: it uses the same state the tool traces and
// shows screens the way the game does, so the tool can be tested before the game links.
//
// Game words: "fatal" ends start-up with a fatal error; "find" prints where probe.bmp is found.
// In play each iteration moves the craft one step along x, drains 10 energy and spins by 0.05;
// x shows the retry screen at the next logic tick, Escape quits. The sound is a stand-in too: the
// block of the n-th iteration holds n in every left sample and -n in every right one.
//
// With FAKE_GAME_CLOCK=FILE the timedemo reads a stand-in clock kept in FILE, which the warm-up
// pass's process and the timed pass's share: it stands still but in each iteration's logic, which
// moves it on by 100 us, and every seventh iteration by 5000 us (skewed times, whose median is not
// their mean).
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "objects/scene_object.h"
#include "platform/contract/display.h"
#include "platform/contract/framework.h"
#include "platform/contract/kit.h"
#include "platform/host/mixer.h"
#include "platform/scripts/timedemo.h"
#include "shell/screens.h"
#include "shell/startup.h"
#include "world/game_state.h"

void (*screenShownHook)(const char* screenName) = nullptr;
SceneObject targets[targetCount];
SceneObject pickups[pickupCount];
SceneObject guardian;

namespace {

bool retryWanted = false;
const char* clockFile = nullptr;
unsigned iterationsRun = 0;

int64_t FakeClockNow() {
    int64_t now = 0;
    if (std::FILE* file = std::fopen(clockFile, "rb")) {
        if (std::fscanf(file, "%" SCNd64, &now) != 1) now = 0;
        std::fclose(file);
    }
    return now;
}

void FakeClockAdvance(int64_t nanoseconds) {
    const int64_t now = FakeClockNow() + nanoseconds;
    if (std::FILE* file = std::fopen(clockFile, "wb")) {
        std::fprintf(file, "%" PRId64 "\n", now);
        std::fclose(file);
    }
}
SoundOutput soundOutput = nullptr;
int16_t blocksMixed = 0;

void ShowScreen(const char* name, uint8_t colour) {
    DeviceContext* dc = framework->drawDC;
    std::memset(dc->surface, colour, screenWidth * screenHeight);
    SwapBuffers(1);
    if (screenShownHook != nullptr) screenShownHook(name);
    // Waits for Space as the game's pictures do (a script that ends meanwhile ends the game).
    KeyEvent event;
    for (;;) {
        if (GetEvent(&event, EVT_EVERYTHING) && event.type == EVT_KEYDOWN && EventAscii(event) == 32) return;
    }
}

void OnKeyDown(KeyEvent* event) {
    if (EventAscii(*event) == 27) ExitMainLoop();
    if (EventAscii(*event) == 'x') retryWanted = true;
}

void LogicTick() {
    if (clockFile != nullptr) FakeClockAdvance(++iterationsRun % 7 == 0 ? 5000000 : 100000);
    if (retryWanted) {
        retryWanted = false;
        ShowScreen("retry", 9);
    }
    player.position.x += player.heading.x;
    player.position.y += player.heading.y;
    session.energy -= 10;
    session.spinAngle += 0.05f;
}

void DrawFrame() {
    std::memset(framework->drawDC->surface, 3, screenWidth * screenHeight);
    SwapBuffers(1);
}

}  // namespace

void SetSoundOutput(SoundOutput output) { soundOutput = output; }
void SetSoundDevice(SoundDeviceQueue) {}
void SetMusicVolume(int, bool) {}
void MixSoundTail(int16_t* frames, int frameCount) { std::fill(frames, frames + frameCount * mixChannels, int16_t(0)); }

void MixSoundIteration() {
    ++blocksMixed;
    int16_t block[framesPerIteration * mixChannels];
    for (int i = 0; i < framesPerIteration; ++i) {
        block[2 * i] = blocksMixed;
        block[2 * i + 1] = int16_t(-blocksMixed);
    }
    if (soundOutput != nullptr) soundOutput(block, framesPerIteration);
}

int GameMain(int argc, char** argv) {
    std::printf("game argc %d last %s\n", argc, argv[argc - 1]);
    clockFile = std::getenv("FAKE_GAME_CLOCK");
    if (clockFile != nullptr) SetTimedemoTime(FakeClockNow);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "fatal") == 0) FatalError("Couldn't find file chrome.bmp");
        if (std::strcmp(argv[i], "find") == 0) {
            char path[4096];
            std::printf("found %s\n", FindArtworkFile("probe.bmp", "BITMAPS", path, sizeof path) ? path : "nothing");
        }
    }
    for (int i = 0; i < 10; i += 2) targets[i].alive = 1;
    guardian.alive = 1;
    player.heading = {1.0f, 0.0f};
    framework = FrameworkInit("Brindlemoor");
    ModeInfo mode;
    if (!FindMode(&mode, screenWidth, screenHeight, 8) || !SetMode(&mode, 1, 2, 1))
        FatalError(ErrorMessage(LastResult()));
    SetKeyDownCallback(OnKeyDown);
    SetLogicCallback(LogicTick);
    SetDrawCallback(DrawFrame);
    ShowScreen("title", 5);
    return MainLoop();
}
