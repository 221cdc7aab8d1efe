// Recording a play as a replay script, as it happens: the events in the order they reach the
// kit, the iterations between them merged into tick lines, and at the end the outcome.
//
// Every write is checked. The first that fails ends the recording: the file, which holds only a
// part of the play, is removed, and Failed() and Error() tell why. The calls may come from two
// threads (the game's, and the one that finishes the demo when the program is told to stop).
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/scripts/script.h"

#include "platform/os/whole_file.h"

// The names a demo or a trace may take, never over another file: number 0 is wanted itself, then
// wanted with -0001, -0002, ... up to -maxNumberedNames before its extension (a dot that starts the
// file's name is no extension). A name that would be longer than a folder entry may be loses the
// end of its stem instead (never a part of a character).
constexpr int maxNumberedNames = 9999;
std::string NumberedName(const std::string& wanted, int number);

class ScriptRecorder {
public:
    // largestTick: the most iterations one tick line holds (a longer run is split).
    explicit ScriptRecorder(uint32_t largestTickCount = maxTickCount) : largestTick(largestTickCount) {}
    // Starts the demo, under the first free NumberedName of path, written whole (see
    // whole_file.h): the file has its name only once finished. Writes the header and a comment with
    // the game words, which may hold no line break. usedPath receives the name it is to have. False
    // with a message naming the file when it cannot be made or written.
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
    // The game ended: the last tick line, then "# final " and the outcome noted; the file is closed
    // and given its name (Path(): another one when the name was taken meanwhile). False when the
    // demo could not be saved (see Error()). Once finished, everything else does nothing.
    bool Finish();
    bool Finish(const std::string& finalOutcome);
    // The program is told to stop, from another thread. Between iterations (none begun and not yet
    // ended) the demo is finished as it stands, in one step with the iteration that would begin
    // next, which then adds nothing: true, with *saved false when it could not be saved. With an
    // iteration under way, false, and nothing is done.
    bool FinishBetweenIterations(bool* saved);
    // The program is told to stop, and the iteration under way is not to end (it waits for a key
    // on a screen: it is kept as it stands, as a replay would stop in it): the demo is finished
    // now. A play that never ended an iteration is discarded. False when it could not be saved.
    bool FinishAsItStands();
    // The play never started: nothing is left of the file.
    void Discard();
    // The name the demo has, or is to have.
    std::string Path();
    bool Failed();
    // "demo not saved: x.demo: No space left on device"; empty while nothing has failed.
    std::string Error();

private:
    void Write(const char* text);
    void WriteTicks();
    void Flush();
    void Fail(const std::string& why);

    const uint32_t largestTick;
    std::recursive_mutex lock;
    bool iterationOpen = false;  // begun, and its outcome not yet noted
    bool outcomeNoted = false;
    WholeFile file;
    std::string path;
    std::string outcome;
    std::string failure;  // why the write that failed did
    uint64_t ticksPending = 0;
    uint32_t eventsSinceTick = 0;
    std::chrono::steady_clock::time_point lastFlush;
};
