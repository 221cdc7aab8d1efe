// The timedemo's clock: the time of every main-loop iteration (logic and draw) of a pass that runs
// as fast as the machine allows, and the one line that sums it up.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class TimedemoClock {
public:
    void Start();            // the timed pass begins (else with its first iteration)
    void IterationBegins();
    void IterationEnds();
    void Stop();             // the timed pass is over
    // "timedemo: N iterations in S.SSS s: F frames/s (median frame U us, slowest V us)"
    std::string Summary() const;
    size_t Iterations() const { return iterationTimes.size(); }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point passStart;
    Clock::time_point passEnd;
    Clock::time_point iterationStart;
    bool started = false;
    bool inIteration = false;
    bool stopped = false;
    std::vector<int64_t> iterationTimes;   // nanoseconds
};
