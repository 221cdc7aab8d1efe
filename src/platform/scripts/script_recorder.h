// Recording a play as a replay script, as it happens: the events in the order they reach the
// kit, the iterations between them merged into tick lines, and at the end the outcome.
//
// Every write is checked. The first that fails ends the recording: the file, which holds only a
// part of the play, is removed, and Failed() and Error() tell why. The calls may come from two
// threads (the game's, and the one that finishes the demo when the program is told to stop).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

// Creates a new file at wanted, or, when that name is taken, at wanted with -0001, -0002, ...
// before its extension: never over another file. usedPath receives the name chosen; what ("demo",
// "trace") is used in the message. Null with a message naming the file when none can be made.
std::FILE* CreateNumberedFile(const std::string& wanted, const char* what, std::string* usedPath, std::string* error);

class ScriptRecorder {
public:
    ~ScriptRecorder();
    // Creates the demo file (see CreateNumberedFile). Writes the header and a comment with the game
    // words, which may hold no line break. False with a message naming the file when it cannot be
    // made or written.
    bool Create(const std::string& path, const std::string& gameWords, std::string* usedPath, std::string* error);
    bool IsOpen();

    // An event reached the kit (command down, up, repeat or click; key null for a click), before
    // an iteration or while a screen waits.
    void Event(const char* command, const char* key);
    // The close box was answered Yes.
    void Close();
    void IterationBegins();
    // Writes out what is pending once a second, so that a crash or a kill loses at most a second.
    void IterationEnds();
    // A screen is shown: everything so far goes to the file.
    void ScreenShown();
    // The outcome so far: the last tick line, written as the demo's last line by Finish().
    void NoteOutcome(const std::string& outcome);
    // The game ended: the last tick line, then "# final " and the outcome noted; the file is closed.
    // False when the demo could not be saved (see Error()). Once finished, everything else does
    // nothing.
    bool Finish();
    bool Finish(const std::string& finalOutcome);
    // The program is told to stop, from another thread: an iteration under way is given up to
    // patience to end (one waiting for a key on a screen does not, and is kept as it is, as a
    // replay would stop in it), then the demo is finished; with no outcome noted it is discarded.
    // False when it could not be saved.
    bool FinishOnStop(std::chrono::milliseconds patience);
    // The play never started: the file is closed and removed.
    void Discard();
    bool Failed();
    // "demo not saved: x.demo: No space left on device"; empty while nothing has failed.
    std::string Error();
    // Events written since the last tick line: the replay tool queues them all before one
    // iteration, and the host's queue has room for hostEventCapacity.
    uint32_t EventsSinceTick();

private:
    void Write(const char* text);
    void WriteTicks();
    void Flush();
    void Fail(int error);

    std::recursive_mutex lock;
    std::condition_variable_any iterationEnded;
    bool iterationOpen = false;   // begun, and its outcome not yet noted
    bool outcomeNoted = false;
    std::FILE* file = nullptr;
    std::string path;
    std::string outcome;
    int failure = 0;   // errno of the write that failed
    uint64_t ticksPending = 0;
    uint32_t eventsSinceTick = 0;
    std::chrono::steady_clock::time_point lastFlush;
};
