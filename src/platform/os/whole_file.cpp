/*
 * Bytes go to a partial file next to the target, and a rename puts that file in the target's place
 * once flush and close have succeeded. Open picks the partial name, the caller writes through
 * File(), and Commit finishes. Failures meet in Fail, which records the reason in the object and
 * in lastError, shared between WholeFile objects, then discards the partial file.
 */
#include "platform/os/whole_file.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "platform/os/os.h"

namespace {

std::string lastError;

constexpr int partialNames = 100;

}  // namespace

const char* LastWholeFileError() { return lastError.c_str(); }

void WholeFileErrorClear() { lastError.clear(); }

bool WholeFile::Fail(const std::string& why) {
    error = why;
    lastError = why;
    Abandon();
    return false;
}

bool WholeFile::Open(const char* path) {
    Abandon();
    error.clear();
    target = path;
    const FileStatus::Kind kind = StatusOf(path).kind;
    if (kind != FileStatus::missing && kind != FileStatus::regularFile) return Fail("not a regular file");
    for (int number = 0; number < partialNames; ++number) {
        // For "a.txt" the names tried are a.txt.partial, a.txt.partial1 and so on up to
        // a.txt.partial99.
        std::string candidate = target + ".partial" + (number == 0 ? std::string() : std::to_string(number));
        int fd = OpenNewFile(candidate.c_str());
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return Fail(std::strerror(errno));
        file = fdopen(fd, "wb");
        if (file == nullptr) {
            // Kept because close and RemoveFile may change errno.
            int why = errno;
            ::close(fd);
            RemoveFile(candidate);
            return Fail(std::strerror(why));
        }
        partial = candidate;
        // Commit reads errno as the reason for a failed write, so no value from the opening steps
        // may linger; if it finds zero it reports EIO.
        errno = 0;
        return true;
    }
    return Fail("every name for a partial file beside it is taken");
}

bool WholeFile::Commit() {
    if (file == nullptr) return Fail(error.empty() ? "not open" : error);
    // A write that failed left its reason in errno (nothing since has cleared it).
    bool written = std::ferror(file) == 0;
    int why = written ? 0 : (errno != 0 ? errno : EIO);
    if (std::fflush(file) != 0 && written) {
        written = false;
        why = errno;
    }
    if (std::fclose(file) != 0 && written) {
        written = false;
        why = errno;
    }
    // fclose ends the stream even when it fails, so Abandon, reached through Fail, must not close
    // it again.
    file = nullptr;
    if (!written) return Fail(std::strerror(why));
    if (!ReplaceFileWith(partial.c_str(), target.c_str())) return Fail(std::strerror(errno));
    // The partial file now bears the target's name, so a later Abandon must find nothing to
    // remove.
    partial.clear();
    return true;
}

bool WholeFile::GiveUp(const char* notWritten) {
    const bool writeFailed = file != nullptr && std::ferror(file) != 0;
    return Fail(writeFailed && errno != 0 ? std::strerror(errno) : notWritten);
}

void WholeFile::Abandon() {
    if (file != nullptr) {
        std::fclose(file);
        file = nullptr;
    }
    if (!partial.empty()) {
        RemoveFile(partial);
        partial.clear();
    }
}
