// The clocks on Linux: CLOCK_MONOTONIC, and one clock_nanosleep to an absolute deadline, which
// wakes well within a millisecond of it.
#include "platform/os/clock.h"

#include <cerrno>
#include <ctime>

namespace {

constexpr int64_t nanosPerSecond = 1000000000;

int64_t Nanos(clockid_t clock) {
    timespec now;
    clock_gettime(clock, &now);
    return int64_t(now.tv_sec) * nanosPerSecond + now.tv_nsec;
}

}  // namespace

int64_t MonotonicNanos() { return Nanos(CLOCK_MONOTONIC); }

void SleepUntilNanos(int64_t when) {
    timespec deadline;
    deadline.tv_sec = time_t(when / nanosPerSecond);
    deadline.tv_nsec = long(when % nanosPerSecond);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

int64_t WallClockMicros() { return Nanos(CLOCK_REALTIME) / 1000; }
int64_t ProcessorMicros() { return Nanos(CLOCK_PROCESS_CPUTIME_ID) / 1000; }
