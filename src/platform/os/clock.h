// The system's clocks: the monotonic one the game's pace keeps to, with a sleep until a time on it,
// where a device has no clock of its own; and, for the timing log, the time of day and the
// processor time used.
#pragma once

#include <cstdint>

// A monotonic clock in nanoseconds.
int64_t MonotonicNanos();
// Sleeps until when on MonotonicNanos's clock, waking as close after it as the system allows.
void SleepUntilNanos(int64_t when);

// Microseconds since 1970 (the time of day, as a script that starts the game reads it), and the
// processor time this process has used so far (0 where the system does not tell).
int64_t WallClockMicros();
int64_t ProcessorMicros();
