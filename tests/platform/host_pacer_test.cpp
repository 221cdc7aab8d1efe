// The host's pace, on a fake clock: exactly 60 iterations a second, late iterations caught up but
// never in a burst after a stall, and a clock that jumps either way handled without a long sleep.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/host/pacer.h"

namespace {

constexpr int64_t second = 1000000000;

// A clock that only moves when told to, and a sleep that moves it to the deadline.
int64_t fakeNow = 0;
std::vector<int64_t> sleeps;  // the deadlines slept to

int64_t FakeNow() { return fakeNow; }
void FakeSleep(int64_t until) {
    sleeps.push_back(until);
    if (until > fakeNow) fakeNow = until;
}

Pacer MakePacer(int64_t start) {
    fakeNow = start;
    sleeps.clear();
    return Pacer(PacerClock{FakeNow, FakeSleep});
}

TEST(Pacer, SixtyIterationsASecondOnTheDot) {
    Pacer pacer = MakePacer(5 * second);
    for (int i = 0; i < 61; ++i) pacer.WaitForNextIteration();
    // The first runs at once; the 61st is due exactly one second after the first.
    EXPECT_EQ(fakeNow, 6 * second);
    ASSERT_EQ(sleeps.size(), 60u);
    EXPECT_EQ(sleeps[0], 5 * second + 16666666);
    EXPECT_EQ(sleeps[1], 5 * second + 33333333);
    EXPECT_EQ(sleeps[2], 5 * second + 50000000);
}

TEST(Pacer, AnHourOfIterationsDoesNotDrift) {
    Pacer pacer = MakePacer(0);
    const int64_t hour = 60 * 60 * 60;  // iterations
    for (int64_t i = 0; i <= hour; ++i) {
        pacer.WaitForNextIteration();
        fakeNow += 1000000;  // each iteration's work takes a millisecond
    }
    EXPECT_EQ(sleeps.back(), 3600 * second);
}

TEST(Pacer, ALateIterationIsCaughtUpByTheNextOnes) {
    Pacer pacer = MakePacer(0);
    pacer.WaitForNextIteration();  // iteration 0 at 0
    fakeNow += 25000000;           // its work takes 25 ms: iteration 1 (due 16.7 ms) is late
    pacer.WaitForNextIteration();
    EXPECT_EQ(fakeNow, 25000000);  // no sleep: it runs at once
    pacer.WaitForNextIteration();  // iteration 2 keeps its place on the schedule
    EXPECT_EQ(fakeNow, 33333333);
}

TEST(Pacer, AStallStartsTheScheduleAfreshWithoutABurst) {
    Pacer pacer = MakePacer(0);
    pacer.WaitForNextIteration();
    fakeNow += 2 * second;         // the machine stalls for two seconds
    pacer.WaitForNextIteration();  // runs at once, and the schedule starts from here
    const int64_t restart = fakeNow;
    sleeps.clear();
    pacer.WaitForNextIteration();
    pacer.WaitForNextIteration();
    ASSERT_EQ(sleeps.size(), 2u);  // each of the next ones waits its sixtieth again
    EXPECT_EQ(sleeps[0], restart + 16666666);
    EXPECT_EQ(sleeps[1], restart + 33333333);
}

TEST(Pacer, UpToTwoIterationsBehindIsCaughtUpFurtherStartsAfresh) {
    const struct {
        int64_t late;    // how far behind iteration 1 the loop comes back
        bool nextWaits;  // whether iteration 2 then waits (a new schedule) or runs at once
    } cases[] = {{33333332, false}, {33333333, true}};
    for (const auto& c : cases) {
        Pacer pacer = MakePacer(0);
        pacer.WaitForNextIteration();  // iteration 0 at 0; iteration 1 is due at 16666666
        fakeNow = 16666666 + c.late;
        pacer.WaitForNextIteration();  // iteration 1, late: at once
        const int64_t back = fakeNow;
        sleeps.clear();
        pacer.WaitForNextIteration();
        EXPECT_EQ(!sleeps.empty(), c.nextWaits) << c.late;
        if (c.nextWaits) {
            EXPECT_EQ(sleeps[0], back + 16666666) << c.late;
        }
    }
}

TEST(Pacer, AClockThatJumpsBackDoesNotSleepThroughTheJump) {
    Pacer pacer = MakePacer(100 * second);
    pacer.WaitForNextIteration();
    pacer.WaitForNextIteration();
    fakeNow -= 50 * second;  // the clock is set back
    sleeps.clear();
    pacer.WaitForNextIteration();  // starts afresh: runs at once
    pacer.WaitForNextIteration();
    ASSERT_EQ(sleeps.size(), 1u);
    EXPECT_EQ(sleeps[0], 100 * second + 16666666 - 50 * second + 16666666);
}

TEST(Pacer, AClockThatJumpsForwardRunsOnceThenKeepsThePace) {
    Pacer pacer = MakePacer(0);
    pacer.WaitForNextIteration();
    fakeNow += 3600 * second;
    pacer.WaitForNextIteration();
    const int64_t restart = fakeNow;
    sleeps.clear();
    for (int i = 0; i < 60; ++i) pacer.WaitForNextIteration();
    EXPECT_EQ(fakeNow, restart + second);
    EXPECT_EQ(sleeps.size(), 60u);
}

}  // namespace
