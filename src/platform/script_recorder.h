// Recording a play as a replay script, as it happens: the events in the order they reach the
// kit, the iterations between them merged into tick lines, and at the end the outcome.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

class ScriptRecorder {
public:
    ~ScriptRecorder();
    // Creates the demo file at path, or, when path exists, at path with -0001, -0002, ... before its
    // extension: never over another file. Writes the header and a comment with the game words.
    // usedPath receives the name chosen. False with a message naming the file when it cannot be made.
    bool Create(const std::string& path, const std::string& gameWords, std::string* usedPath, std::string* error);
    bool IsOpen() const { return file != nullptr; }

    // An event reached the kit (command down, up, repeat or click; key null for a click), before
    // an iteration or while a screen waits.
    void Event(const char* command, const char* key);
    // The close box was answered Yes.
    void Close();
    void IterationBegins() { ++ticksPending; }
    // Writes out what is pending once a second, so that a crash or a kill loses at most a second.
    void IterationEnds();
    // A screen is shown: everything so far goes to the file.
    void ScreenShown();
    // The game ended: the last tick line, then "# final " and the outcome; the file is closed.
    void Finish(const std::string& finalOutcome);
    // Events written since the last tick line: the replay tool queues them all before one
    // iteration, and the kit's queue has room for kitEventCapacity.
    uint32_t EventsSinceTick() const { return eventsSinceTick; }

private:
    void WriteTicks();
    void Flush();

    std::FILE* file = nullptr;
    std::string path;
    uint64_t ticksPending = 0;
    uint32_t eventsSinceTick = 0;
    std::chrono::steady_clock::time_point lastFlush;
};
