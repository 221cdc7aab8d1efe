// Where a trace goes (a file of its own, or the replay tool's standard output), with every write
// checked: the first one that fails is remembered with its reason, and nothing more is written
// after it. Safe to use from two threads (the game's, and the one that finishes the run when it is
// stopped).
#pragma once

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/os/whole_file.h"

class TraceOutput {
public:
    // A stream the program does not own (standard output); name is used in messages.
    TraceOutput(std::FILE* output, const std::string& outputName) : stream(output), name(outputName) {}
    // A file of its own, made by Create.
    TraceOutput() = default;
    TraceOutput(const TraceOutput&) = delete;
    TraceOutput& operator=(const TraceOutput&) = delete;

    // Starts a trace file that never replaces another: the first free of nameFor(wanted, 0) to
    // nameFor(wanted, last), written whole (see whole_file.h). False with a message naming the file.
    bool Create(const std::string& wanted, WholeFile::NameFor nameFor, int last, std::string* error);
    // The file's name (once closed, the one it was given).
    const std::string& Path() const { return name; }

    // Writes line and a newline; false once any write has failed.
    bool Line(const std::string& line);
    bool Flush();
    // Flushes and closes: a file of its own is given its name, standard output is flushed only.
    // False when anything failed (a file is then not left behind).
    bool Close();
    // A file of its own is thrown away (the run it traced never started).
    void Discard();
    bool Failed();
    // "notes.txt: No space left on device"; empty while nothing has failed.
    std::string Error();

private:
    std::FILE* Output() { return stream != nullptr ? stream : file.File(); }
    void Fail(int error);
    void Fail(const std::string& why);

    std::mutex lock;
    std::FILE* stream = nullptr;
    WholeFile file;
    std::string name;
    std::string failure;  // why the first write that failed did
};
