// Writing a file whole or not at all: the bytes go to a new file beside the one named, which takes
// its name only once every byte is written, flushed and closed. A name that holds something other
// than a regular file (a folder, a device, a FIFO) is never written through.
#pragma once

#include <cstdio>
#include <string>

class WholeFile {
public:
    WholeFile() = default;
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;
    ~WholeFile() { Abandon(); }

    // Starts the file for path. False with the reason in Error() ("not a regular file", "No such
    // file or directory", ...).
    bool Open(const char* path);
    // Where the bytes go until Commit.
    std::FILE* File() const { return file; }
    // Flushes and closes the file, then gives it the name: false with the reason when any write,
    // the flush, the close or the rename failed, and then no file is left behind.
    bool Commit();
    // Throws away what was written; the file named keeps what it held before.
    void Abandon();
    // Abandon, with why as the reason the file was not written (in Error() and LastWholeFileError):
    // a write's failure when the file holds one, else notWritten. Always false.
    bool GiveUp(const char* notWritten);
    const std::string& Error() const { return error; }

private:
    bool Fail(const std::string& why);

    std::FILE* file = nullptr;
    std::string target;
    std::string partial;
    std::string error;
};

// Why the last WholeFile that failed did (for writers that can only answer yes or no).
const char* LastWholeFileError();
void WholeFileErrorClear();
