#include "platform/host/pacer.h"

namespace {

constexpr int64_t nanosPerSecond = 1000000000;
constexpr int64_t iterationNanos = nanosPerSecond / iterationsPerSecond;

}  // namespace

// Whole seconds and the iterations within the current one, so that the product cannot overflow
// however long the game runs.
int64_t Pacer::DueTime(int64_t iteration) const {
    return start + (iteration / iterationsPerSecond) * nanosPerSecond +
           (iteration % iterationsPerSecond) * nanosPerSecond / iterationsPerSecond;
}

void Pacer::WaitForNextIteration() {
    const int64_t now = clock.now();
    if (running) {
        const int64_t due = DueTime(iterationsSinceStart);
        if (now > due + 2 * iterationNanos || due - now > 2 * iterationNanos) running = false;
    }
    if (!running) {
        start = now;
        iterationsSinceStart = 0;
        running = true;
    }
    const int64_t due = DueTime(iterationsSinceStart);
    if (due > now) clock.sleepUntil(due);
    ++iterationsSinceStart;
}
