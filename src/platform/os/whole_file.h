// The one way every program here writes a file (a trace, a demo, a frame dump, the sound of a run,
// a screenshot, the settings): whole or not at all, and never through or over what it should not.
//
// The bytes go to a temporary file created beside the target, exclusively (a name that is taken,
// a symbolic link included, is never opened); its name is short, so any name the target may have
// works. Commit flushes it to the disk, checks every write, and only then gives it the target's
// name. On any failure, on Abandon, and when a stop request ends the program, the temporary file is
// removed and the target keeps what it held; Error() says why in words that read the same on every
// system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

class WholeFile {
public:
    // For Open: whether a regular file already at the target may be replaced, judged by its first
    // bytes (at most replaceCheckBytes of them; fewer when the file is shorter). Returns null when
    // it may, or why not ("not a picture").
    using ReplaceCheck = const char* (*)(const uint8_t* start, size_t size);
    static constexpr size_t replaceCheckBytes = 16;
    // For OpenNew: the name of number in a series of names for wanted.
    using NameFor = std::string (*)(const std::string& wanted, int number);

    WholeFile() = default;
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;
    ~WholeFile() { Abandon(); }

    // A file that replaces path when committed. Refused when path is a symbolic link, a folder, a
    // FIFO or a device ("not a regular file"), or a regular file mayReplace turns down. False with
    // the reason in Error().
    bool Open(const std::string& path, ReplaceCheck mayReplace = nullptr);
    // A file that never replaces another: it takes the first free name of nameFor(wanted, first)
    // to nameFor(wanted, last), all in one folder. Path() is the one free when it is opened; should
    // another program take it meanwhile, Commit takes the next free one.
    bool OpenNew(const std::string& wanted, NameFor nameFor, int first, int last);
    // Where the bytes go until Commit.
    std::FILE* File() const { return file; }
    // The name the file has, or will have once committed.
    const std::string& Path() const { return target; }
    bool IsOpen() const { return file != nullptr; }
    // Flushes, checks and closes the file, then gives it its name: false with the reason when any
    // write, the flush, the close or the naming failed, and then no file is left behind.
    bool Commit();
    // Throws away what was written; the target keeps what it held before.
    void Abandon();
    // Abandon, with notWritten as the reason (or the reason a write failed, when one did). Always
    // false.
    bool GiveUp(const std::string& notWritten);
    // "No space left on device", "not a regular file"; empty while nothing has failed.
    const std::string& Error() const { return error; }

    // Why Open(path, mayReplace) would be refused before anything is written, or "" when it would
    // not be: for a program that checks every file it is asked to write before it starts.
    static std::string Refusal(const std::string& path, ReplaceCheck mayReplace = nullptr);

private:
    bool Begin();
    bool Fail(const std::string& why);
    bool WriteFailed(int* why) const;

    std::FILE* file = nullptr;
    std::string target;
    std::string temporary;
    int temporaryNumber = -1;
    bool replaces = true;
    NameFor numbered = nullptr;
    std::string wanted;
    int number = 0;
    int lastNumber = 0;
    std::string error;
};
