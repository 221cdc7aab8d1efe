// What a back end (SDL2 window, headless script player) provides to the kit and framework.
// Exactly one back end is linked into an executable. Game code never includes this header.
#pragma once

#include <cstdint>

#include "platform/kit.h"

// Opens the window (or its stand-in) for a width x height, 8-bit back buffer. False on failure.
bool BackendOpenWindow(const char* title, int width, int height);
void BackendCloseWindow();
// Shows a finished frame: pixels are width x height palette indices (pitch width), shown through
// palette (256 entries, the palette in force). The SDL back end holds MainLoop to a steady 60
// iterations per second, waiting at the start of each before it reads the input; with
// waitForRetrace a second frame within one iteration waits for the next turn.
void BackendPresent(const uint8_t* pixels, int width, int height, const PaletteEntry* palette, int waitForRetrace);
// Called by MainLoop before each iteration: gathers input into the event queue. Returns false when
// the main loop must end now (window closed, script finished).
bool BackendBeginIteration();
// Called by MainLoop after each iteration's draw callback (or after the logic when nothing drew).
void BackendEndIteration(bool drew);
// Called by GetEvent when the queue is empty (a screen waits for a key): gathers input, may wait
// briefly; may end the process with exit code 0 when the window is closed.
void BackendWaitForEvents();
// Shows a fatal error to the player where a display exists (the kit has already printed it on stderr).
void BackendShowFatalError(const char* message);

// Provided by the kit and framework for the back ends.
bool KitPostEvent(const KeyEvent& event);           // append to the event queue; false when it is full
// The game ends by any path: runs the game-end hook once and returns the exit code to end with.
int FrameworkGameEnds(int exitCode);
void KitSetKeyState(uint8_t scanCode, bool down);   // key-state table
void FrameworkNotifyModeSwitch(int windowed);       // after a window/full-screen switch
void FrameworkNotifySuspend(int kind);              // 1 suspend, 2 resume
void FrameworkNotifyActivate(int active);
