// With BRINDLEMOOR_TIMING_LOG=PATH the host writes what the device notes about how it shows the
// picture ("renderer NAME", from the SDL2 device) and one line per key press and per present to
// PATH, the same on every device: "key MICROSECONDS SCANCODE" when a key-down reaches the host, "present
// MICROSECONDS CPU_MICROSECONDS PRESENT_CPU_MICROSECONDS" just after the device showed a frame,
// with the processor time the game has used so far and the part of it that showing this frame took
// (from the picture handed to the device to its present done). Times are the time of day, so that
// a script can set them against the moment it started the game. For measuring the window
// (bench/window_measure.sh), never needed to play.
#pragma once

#include <cstdint>

// Opens the log when the window opens (when asked for), and closes it with the window.
void OpenTimingLog();
void CloseTimingLog();

void LogKeyDown(uint8_t scanCode);
void LogNote(const char* line);
// The processor time before a present (0 while no log is written), for LogPresent after it.
int64_t TimingBeforePresent();
void LogPresent(int64_t processorBefore);
