/*
 * Carries a file from its opening to its final name. Open and OpenNew choose the target and share
 * Begin, which makes the temporary file; the caller writes through File() and ends with Commit,
 * GiveUp or Abandon. Failures pass through Fail, which keeps the reason and has Abandon clean up,
 * so the same object can be opened again. The temporary name and its slot number are set and
 * cleared together, and a name that is not empty means there is a file to remove.
 */
#include "platform/os/whole_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>

#include "platform/os/os.h"

#if defined(_WIN32)
#include <io.h>
#define CloseDescriptor _close
#define OpenStream _fdopen
#define GetProcessNumber _getpid
#include <process.h>
#else
#include <unistd.h>
#define CloseDescriptor close
#define OpenStream fdopen
#define GetProcessNumber getpid
#endif

namespace {

constexpr int temporaryAttempts = 100;

// ".brindlemoor-XXXXXX.tmp": short, so that it fits wherever the target's own name does, and
// saying whose it is should one ever be left behind (by a crash).
std::string TemporaryName(const std::string& folder) {
    // Tells apart names made within one reading of the clock, on several threads too.
    static std::atomic<uint32_t> counter(0);
    uint64_t mixed = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                     (uint64_t(GetProcessNumber()) << 32) ^ (uint64_t(counter++) * 0x9E3779B97F4A7C15ull);
    mixed ^= mixed >> 29;
    mixed *= 0xBF58476D1CE4E5B9ull;
    mixed ^= mixed >> 32;
    char name[32];
    // Only 24 bits of the mix are kept, so two names can coincide; Begin then tries another.
    std::snprintf(name, sizeof name, ".brindlemoor-%06x.tmp", unsigned(mixed & 0xFFFFFFu));
    return folder + name;
}

std::string FolderOf(const std::string& path) { return path.substr(0, FileNameStart(path)); }

}  // namespace

std::string WholeFile::Refusal(const std::string& path, ReplaceCheck mayReplace) {
    if (path.empty()) return "no file name";
    switch (StatusOfEntry(path).kind) {
        case FileStatus::missing: return std::string();
        case FileStatus::symbolicLink: return "a symbolic link, which is never written through";
        case FileStatus::regularFile: break;
        default: return "not a regular file";
    }
    if (mayReplace == nullptr) return std::string();
    uint8_t start[replaceCheckBytes];
    const long got = ReadFileStart(path, start, sizeof start);
    if (got < 0) return "a file that cannot be read, which is never replaced";
    // An empty file gives got = 0, so the check must go by the size it is handed.
    const char* why = mayReplace(start, size_t(got));
    return why != nullptr ? why : std::string();
}

// Callers work out why from errno before the call, as the closing and removal in Abandon may
// change errno.
bool WholeFile::Fail(const std::string& why) {
    error = why;
    Abandon();
    return false;
}

bool WholeFile::Begin() {
    const std::string folder = FolderOf(target);
    for (int attempt = 0; attempt < temporaryAttempts; ++attempt) {
        const std::string candidate = TemporaryName(folder);
        // The name is given to a stop's removal before the file is made, so that a stop the moment
        // after it is made still takes it away.
        const int slot = TemporaryFileBegun(candidate);
        const int descriptor = OpenNewFile(candidate.c_str());
        if (descriptor < 0) {
            const int why = errno;
            TemporaryFileEnded(slot);
            if (why == EEXIST) continue;
            return Fail(ErrorText(why));
        }
        file = OpenStream(descriptor, "wb");
        if (file == nullptr) {
            const int why = errno;
            // No stream took the descriptor over, and temporary is not set yet, so Abandon would
            // clean up neither: both are undone here.
            CloseDescriptor(descriptor);
            RemoveFile(candidate);
            TemporaryFileEnded(slot);
            return Fail(ErrorText(why));
        }
        temporary = candidate;
        temporaryNumber = slot;
        // Cleared so that WriteFailed does not report an error from before the opening.
        errno = 0;
        return true;
    }
    return Fail("no free name for a temporary file beside it");
}

bool WholeFile::Open(const std::string& path, ReplaceCheck mayReplace) {
    Abandon();
    error.clear();
    target = path;
    replaces = true;
    numbered = nullptr;
    const std::string refused = Refusal(path, mayReplace);
    if (!refused.empty()) return Fail(refused);
    return Begin();
}

bool WholeFile::OpenNew(const std::string& wantedName, NameFor nameFor, int first, int last) {
    Abandon();
    error.clear();
    replaces = false;
    numbered = nameFor;
    wanted = wantedName;
    lastNumber = last;
    // The number is a member because Commit goes on counting from it.
    for (number = first; number <= last; ++number) {
        target = nameFor(wanted, number);
        if (StatusOfEntry(target).kind == FileStatus::missing) return Begin();
    }
    target.clear();
    return Fail("every name from " + nameFor(wanted, first) + " to " + nameFor(wanted, last) + " is taken");
}

bool WholeFile::WriteFailed(int* why) const {
    if (std::ferror(file) == 0) return false;
    // A write that failed left its reason in errno (nothing since has cleared it).
    *why = errno != 0 ? errno : EIO;
    return true;
}

bool WholeFile::Commit() {
    if (file == nullptr) return Fail(error.empty() ? "not open" : error);
    int why = 0;
    bool written = !WriteFailed(&why);
    if (written && (std::fflush(file) != 0 || !FlushToDisk(file))) {
        written = false;
        why = errno != 0 ? errno : EIO;
    }
    // The close comes first in the condition so that it happens even after a failed write, whose
    // reason is then kept.
    if (std::fclose(file) != 0 && written) {
        written = false;
        why = errno != 0 ? errno : EIO;
    }
    // Cleared before Fail can run, or Abandon would close the stream a second time.
    file = nullptr;
    if (!written) return Fail(ErrorText(why));
    if (replaces) {
        if (!ReplaceFileWith(temporary.c_str(), target.c_str())) return Fail(ErrorText(errno));
    } else {
        // The name seen free when the file was opened, or the next free one should another
        // program have taken it since.
        while (!MoveFileToFreeName(temporary.c_str(), target.c_str())) {
            if (errno != EEXIST) return Fail(ErrorText(errno));
            // With number 2 and lastNumber 3, a taken 2 leads to 3; if that is taken as well, 4 is
            // past the end and target still names 3 for the message.
            if (++number > lastNumber) return Fail("every name up to " + target + " is taken");
            target = numbered(wanted, number);
        }
    }
    TemporaryFileEnded(temporaryNumber);
    temporaryNumber = -1;
    // The file now bears the target's name; Abandon, which the destructor calls too, must find
    // nothing to remove.
    temporary.clear();
    return true;
}

bool WholeFile::GiveUp(const std::string& notWritten) {
    int why = 0;
    if (file != nullptr && WriteFailed(&why)) return Fail(ErrorText(why));
    return Fail(notWritten);
}

void WholeFile::Abandon() {
    if (file != nullptr) {
        std::fclose(file);
        file = nullptr;
    }
    if (!temporary.empty()) {
        // Removed before its slot is given up, so that a stop between the two still knows the
        // name. The error is left as it is, for Fail.
        RemoveFile(temporary);
        TemporaryFileEnded(temporaryNumber);
        temporaryNumber = -1;
        temporary.clear();
    }
}
