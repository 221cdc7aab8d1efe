/*
 * Measures each iteration between IterationBegins and IterationEnds, and the whole pass from Start
 * to Stop, all through one replaceable time function. Summary turns the collected times into a
 * line of text and may be called while the pass is still running.
 */
#include "platform/scripts/timedemo.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

int64_t SteadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t (*now)() = SteadyNanoseconds;

}  // namespace

void SetTimedemoTime(int64_t (*nanoseconds)()) { now = nanoseconds != nullptr ? nanoseconds : SteadyNanoseconds; }

void TimedemoClock::Start() {
    iterationTimes.clear();
    // Room for 65536 iterations up front keeps the vector from growing during most timed passes;
    // the clock is read last so this set-up is not counted.
    iterationTimes.reserve(1 << 16);
    inIteration = false;
    stopped = false;
    started = true;
    passStart = now();
}

void TimedemoClock::IterationBegins() {
    if (!started) Start();
    iterationStart = now();
    inIteration = true;
}

void TimedemoClock::IterationEnds() {
    if (!inIteration) return;
    inIteration = false;
    iterationTimes.push_back(now() - iterationStart);
}

void TimedemoClock::Stop() {
    // Only the first call sets the end; later ones do not lengthen the pass.
    if (stopped) return;
    stopped = true;
    passEnd = now();
}

std::string TimedemoClock::Summary() const {
    // The pass time includes the gaps between iterations, so the frame rate can be lower than the
    // median suggests.
    const double seconds = started ? double((stopped ? passEnd : now()) - passStart) / 1e9 : 0.0;
    const size_t count = iterationTimes.size();
    std::vector<int64_t> sorted = iterationTimes;
    std::sort(sorted.begin(), sorted.end());
    double medianUs = 0.0;
    if (count > 0) {
        // Dividing by 2000 both halves the sum and turns nanoseconds into microseconds: middle
        // values 2000 and 3000 give 2.5.
        medianUs = count % 2 == 1 ? double(sorted[count / 2]) / 1000.0
                                  : (double(sorted[count / 2 - 1]) + double(sorted[count / 2])) / 2000.0;
    }
    const double slowestUs = count > 0 ? double(sorted.back()) / 1000.0 : 0.0;
    const double framesPerSecond = seconds > 0.0 ? double(count) / seconds : 0.0;
    char line[200];
    std::snprintf(line, sizeof line,
                  "timedemo: %zu iterations in %.3f s: %.1f frames/s (median frame %.0f us, slowest %.0f us)", count,
                  seconds, framesPerSecond, medianUs, slowestUs);
    return line;
}
