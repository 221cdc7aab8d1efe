// Where a trace goes (a file, or the replay tool's standard output), with every write checked: the
// first one that fails is remembered with its reason, and nothing more is written after it. Safe
// to use from two threads (the game's, and the one that finishes the run when it is stopped).
#pragma once

#include <cstdio>
#include <mutex>
#include <string>

class TraceOutput {
public:
    // name is used in messages ("standard output", "notes.txt").
    TraceOutput(std::FILE* output, const std::string& outputName) : file(output), name(outputName) {}
    TraceOutput(const TraceOutput&) = delete;
    TraceOutput& operator=(const TraceOutput&) = delete;

    // Writes line and a newline; false once any write has failed.
    bool Line(const std::string& line);
    bool Flush();
    // Flushes and closes the file (standard output is flushed only); false when anything failed.
    bool Close();
    bool Failed();
    // "notes.txt: No space left on device"; empty while nothing has failed.
    std::string Error();

private:
    void Fail(int error);

    std::mutex lock;
    std::FILE* file;
    std::string name;
    int failure = 0;   // errno of the first write that failed
};
