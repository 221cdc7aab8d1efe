// The clocks on Windows: the performance counter, and a sleep on a waitable timer (high resolution
// where the system has one, else with the system's timer at 1 ms for the rest of the process),
// never spinning.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <mmsystem.h>

#include "platform/os/clock.h"

namespace {

struct Clock {
    LONGLONG ticksPerSecond = 0;
    HANDLE timer = nullptr;

    Clock() {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        ticksPerSecond = frequency.QuadPart;
#ifdef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
        timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
#endif
        if (timer == nullptr) {
            // Without a high-resolution timer the system's own timer decides how fine a wait is.
            timeBeginPeriod(1);
            timer = CreateWaitableTimerW(nullptr, TRUE, nullptr);
        }
    }
};

Clock& TheClock() {
    static Clock clock;
    return clock;
}

// A FILETIME's 100-nanosecond units as microseconds.
int64_t Micros(const FILETIME& time) {
    return int64_t((uint64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime) / 10);
}

}  // namespace

int64_t MonotonicNanos() {
    const LONGLONG ticksPerSecond = TheClock().ticksPerSecond;
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return int64_t(now.QuadPart / ticksPerSecond) * 1000000000 +
           int64_t(now.QuadPart % ticksPerSecond) * 1000000000 / ticksPerSecond;
}

void SleepUntilNanos(int64_t when) {
    const int64_t now = MonotonicNanos();
    if (now >= when) return;
    // Waitable timers count in 100 ns units; a negative time is relative to now.
    LARGE_INTEGER wait;
    wait.QuadPart = -((when - now) / 100);
    HANDLE timer = TheClock().timer;
    if (timer != nullptr && SetWaitableTimer(timer, &wait, 0, nullptr, nullptr, FALSE)) {
        WaitForSingleObject(timer, INFINITE);
    } else {
        Sleep(DWORD((when - now) / 1000000));
    }
}

int64_t WallClockMicros() {
    // From 1601, the system's epoch, to 1970.
    constexpr int64_t microsTo1970 = 11644473600LL * 1000000;
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    return Micros(now) - microsTo1970;
}

int64_t ProcessorMicros() {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
    return Micros(kernel) + Micros(user);
}
