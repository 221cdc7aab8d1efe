// The pace of the main loop: exactly 60 iterations a second of the device's clock, whatever the
// display does. Iteration n of a run is due at start + n / 60 s (in whole nanoseconds, so that an
// hour of iterations ends exactly an hour after it began); one that comes late is caught up by the
// next ones, but once the loop is more than two iterations behind (a stall, a hidden page) the
// schedule starts afresh from now instead of bursting to catch up. A clock that jumps back by more
// than two iterations starts it afresh too, rather than sleeping through the jump.
#pragma once

#include <cstdint>

constexpr int iterationsPerSecond = 60;

struct PacerClock {
    int64_t (*now)();  // nanoseconds, monotonic
    void (*sleepUntil)(int64_t when);
};

class Pacer {
public:
    explicit Pacer(PacerClock deviceClock) : clock(deviceClock) {}
    // Waits until the next iteration is due.
    void WaitForNextIteration();
    // The next wait starts a new schedule from the moment it is called.
    void Restart() { running = false; }

private:
    int64_t DueTime(int64_t iteration) const;

    PacerClock clock;
    int64_t start = 0;
    int64_t iterationsSinceStart = 0;
    bool running = false;
};
