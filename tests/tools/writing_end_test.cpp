// Where the demo program's writing ends when a stop request comes from a thread of its own: the
// demo and the trace end with the same iteration whatever the moment of the stop, and nothing is
// written after the end. The game's thread and the stop's are played here step by step: each wait
// is ended by the step it waits for, never by the clock.
#include "demo/writing_end.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

// Long enough never to run out in these tests: every wait here ends by what it waits for.
constexpr std::chrono::milliseconds patience(std::chrono::minutes(2));

class Writing : public testing::Test {
protected:
    // An iteration's end on the game's thread: its line written, unless the writing has ended.
    bool IterationEnds(int iteration) {
        return end.Write([&] { written.push_back("tick " + std::to_string(iteration)); });
    }
    WritingEnd end;
    std::vector<std::string> written;
    std::string finishedWith;  // the last line written when the writing was finished
    void Finish() { finishedWith = written.empty() ? "nothing" : written.back(); }
};

// The stop comes between two iterations: the writing ends at once, and the iteration the game's
// thread goes on to writes nothing (the demo would otherwise miss a line the trace has).
TEST_F(Writing, AStopBetweenIterationsEndsItAtOnceAndTheNextIterationWritesNothing) {
    EXPECT_TRUE(IterationEnds(1));
    EXPECT_TRUE(end.EndByStop(
        [&] {
            Finish();
            return true;
        },
        [] { ADD_FAILURE() << "finished as it stands"; }, patience));
    EXPECT_FALSE(IterationEnds(2)) << "the game's thread went on after the end";
    EXPECT_FALSE(end.EndByGame([] { ADD_FAILURE() << "the game finished the writing again"; }));
    EXPECT_EQ(finishedWith, "tick 1");
    EXPECT_EQ(written, std::vector<std::string>{"tick 1"});
}

// The stop comes while an iteration is under way: it waits for the game's thread to end that
// iteration, which is written whole and is the last, and the game's thread goes no further.
TEST_F(Writing, AStopDuringAnIterationWaitsForItsEndWhichIsTheLast) {
    EXPECT_TRUE(IterationEnds(1));
    std::promise<void> stopBegun;
    std::thread stop([&] {
        EXPECT_TRUE(end.EndByStop(
            [&] {
                stopBegun.set_value();
                return false;
            },
            [&] { Finish(); }, patience));
    });
    stopBegun.get_future().wait();
    EXPECT_FALSE(IterationEnds(2)) << "the game's thread was not stopped at the end of its iteration";
    stop.join();
    EXPECT_EQ(finishedWith, "tick 2");
    EXPECT_EQ(written, (std::vector<std::string>{"tick 1", "tick 2"}));
}

// The game's thread never reaches the end of its iteration (a screen waits for a key in it): once
// the patience has run out the writing is finished as it stands, and should the screen be passed
// afterwards, nothing more is written.
TEST_F(Writing, AnIterationThatDoesNotEndIsFinishedAsItStands) {
    EXPECT_TRUE(IterationEnds(1));
    EXPECT_TRUE(end.EndByStop([] { return false; }, [&] { Finish(); }, std::chrono::milliseconds(0)));
    EXPECT_FALSE(IterationEnds(2));
    EXPECT_EQ(finishedWith, "tick 1");
    EXPECT_EQ(written, std::vector<std::string>{"tick 1"});
}

// The game ends by itself, before the stop or while the stop waits for the iteration under way:
// the game's end finishes the writing, and the stop finishes nothing again.
TEST_F(Writing, TheGamesOwnEndFinishesItOnceWhenAStopComesToo) {
    EXPECT_TRUE(end.EndByGame([&] { Finish(); }));
    EXPECT_FALSE(end.EndByStop(
        [] {
            ADD_FAILURE() << "the stop finished it between iterations";
            return true;
        },
        [] { ADD_FAILURE() << "the stop finished it as it stood"; }, patience));

    WritingEnd waited;
    std::promise<void> stopBegun;
    bool stopFinished = true;
    std::thread stop([&] {
        stopFinished = waited.EndByStop(
            [&] {
                stopBegun.set_value();
                return false;
            },
            [] { ADD_FAILURE() << "the stop finished it after the game's end"; }, patience);
    });
    stopBegun.get_future().wait();
    int finishes = 0;
    EXPECT_TRUE(waited.EndByGame([&] { ++finishes; }));
    stop.join();
    EXPECT_FALSE(stopFinished);
    EXPECT_EQ(finishes, 1);
}

}  // namespace
