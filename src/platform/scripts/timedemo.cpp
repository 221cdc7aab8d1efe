/*
 * Measures a pass as a whole and each iteration in it, then sums both up in one line. The first
 * IterationBegins starts the pass if Start was not called, and an IterationEnds without a begin is
 * ignored.
 */
#include "platform/scripts/timedemo.h"

#include <algorithm>
#include <cstdio>

void TimedemoClock::Start() {
    iterationTimes.clear();
    // Room for 65536 times, so that the list seldom has to grow and cost time within the pass.
    iterationTimes.reserve(1 << 16);
    inIteration = false;
    stopped = false;
    started = true;
    passStart = Clock::now();
}

void TimedemoClock::IterationBegins() {
    if (!started) Start();
    iterationStart = Clock::now();
    inIteration = true;
}

void TimedemoClock::IterationEnds() {
    if (!inIteration) return;
    inIteration = false;
    iterationTimes.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - iterationStart).count());
}

void TimedemoClock::Stop() {
    // Only the first call sets the end; Start makes a new pass possible.
    if (stopped) return;
    stopped = true;
    passEnd = Clock::now();
}

std::string TimedemoClock::Summary() const {
    const double seconds =
        started ? std::chrono::duration<double>((stopped ? passEnd : Clock::now()) - passStart).count() : 0.0;
    const size_t count = iterationTimes.size();
    std::vector<int64_t> sorted = iterationTimes;
    std::sort(sorted.begin(), sorted.end());
    double medianUs = 0.0;
    if (count > 0) {
        // Nanoseconds to microseconds: 1000, 2000, 4000 and 9000 give (2000 + 4000) / 2000 = 3.
        medianUs = count % 2 == 1 ? double(sorted[count / 2]) / 1000.0
                                  : (double(sorted[count / 2 - 1]) + double(sorted[count / 2])) / 2000.0;
    }
    const double slowestUs = count > 0 ? double(sorted.back()) / 1000.0 : 0.0;
    // The rate covers the whole pass, including time between iterations.
    const double framesPerSecond = seconds > 0.0 ? double(count) / seconds : 0.0;
    char line[200];
    std::snprintf(line, sizeof line, "timedemo: %zu iterations in %.3f s: %.1f frames/s (median frame %.0f us, slowest %.0f us)",
                  count, seconds, framesPerSecond, medianUs, slowestUs);
    return line;
}
