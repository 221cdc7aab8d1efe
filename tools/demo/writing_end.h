// Where the demo program's writing (the demo, the trace) ends, when a stop request may come from a
// thread of its own at any moment: the game's thread writes each iteration's end and each screen
// shown through Write, the game's own end through EndByGame, and the stop's thread ends it all
// through EndByStop. Whatever the moment of the stop, the demo and the trace end with the same
// iteration: nothing is written once the writing has ended, and an iteration under way when the
// stop came is written whole first.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

class WritingEnd {
public:
    // The game's thread, an iteration ended or a screen shown: runs write (its trace line, its
    // outcome) unless the writing has ended. False when the thread must go no further and wait
    // for the program's end, which the stop's thread brings: the writing had ended, or a stop
    // waited for this point (write has run then, and was the last).
    bool Write(const std::function<void()>& write);
    // The game's thread, the game over by itself: runs finish unless a stop ended the writing
    // first, in which case it returns false (and the thread waits, as for Write).
    bool EndByGame(const std::function<void()>& finish);
    // The stop's thread: ends the writing. finishBetweenIterations finishes it at once where no
    // iteration is under way (answering true), in one step with the iteration that would begin
    // next; otherwise the game's thread is given up to patience to reach the end of the iteration
    // under way (or a screen) through Write, and then finishAsItStands finishes it. False when the
    // game ended by itself first (before or meanwhile), and finished the writing.
    bool EndByStop(const std::function<bool()>& finishBetweenIterations, const std::function<void()>& finishAsItStands,
                   std::chrono::milliseconds patience);

private:
    std::mutex lock;
    std::condition_variable reached;
    bool stopping = false;  // a stop waits for the game's thread to reach Write
    bool waiting = false;   // the game's thread stopped there for it
    bool ended = false;     // nothing more is written
};
