// The timedemo's clock: the time of every main-loop iteration (logic and draw) of a pass that runs
// as fast as the machine allows, and the one line that sums it up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TimedemoClock {
public:
    void Start();  // the timed pass begins (else with its first iteration)
    void IterationBegins();
    void IterationEnds();
    void Stop();  // the timed pass is over
    // "timedemo: N iterations in S.SSS s: F frames/s (median frame U us, slowest V us)"
    std::string Summary() const;

private:
    int64_t passStart = 0;
    int64_t passEnd = 0;
    int64_t iterationStart = 0;
    bool started = false;
    bool inIteration = false;
    bool stopped = false;
    std::vector<int64_t> iterationTimes;  // nanoseconds
};

// Where every timedemo reads the time, in nanoseconds: the system's steady clock unless a test's
// stand-in game gives another (null: the steady clock again).
void SetTimedemoTime(int64_t (*nanoseconds)());
