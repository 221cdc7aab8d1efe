// The clocks in the web build's programs for node (the page has a clock of its own, the browser's
// frames): the standard library's.
#include "platform/os/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

int64_t MonotonicNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SleepUntilNanos(int64_t when) {
    const int64_t wait = when - MonotonicNanos();
    if (wait > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
}

int64_t WallClockMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int64_t ProcessorMicros() { return int64_t(std::clock()) * 1000000 / CLOCKS_PER_SEC; }
