// The parts of os.h that every system shares but whose usual library calls differ by system or
// compiler (strcasecmp or _stricmp; a 128-bit integer type or intrinsics).
#include "platform/os/os.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#endif

#include "platform/os/os_internal.h"

bool EqualIgnoringCase(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return a == b;
    for (;; ++a, ++b) {
        unsigned char x = static_cast<unsigned char>(*a);
        unsigned char y = static_cast<unsigned char>(*b);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
        // The bytes are equal here, so one NUL ends both; a shorter string has already failed at
        // its own NUL.
        if (x == '\0') return true;
    }
}

int64_t MulDivRoundHalfUp(int64_t a, int64_t b, int64_t c) {
#if defined(__SIZEOF_INT128__)
    return static_cast<int64_t>((static_cast<__int128>(2) * a * b + c) / (static_cast<__int128>(2) * c));
#else
    // 2ab + c as an unsigned 128-bit value in two halves, then divided by 2c (which fits in 64 bits).
    uint64_t high;
    uint64_t low = _umul128(static_cast<uint64_t>(a), static_cast<uint64_t>(b), &high);
    high = (high << 1) | (low >> 63);
    low <<= 1;
    uint64_t sum = low + static_cast<uint64_t>(c);
    if (sum < low) ++high;
    uint64_t remainder;
    return static_cast<int64_t>(_udiv128(high, sum, static_cast<uint64_t>(2) * static_cast<uint64_t>(c), &remainder));
#endif
}

// Windows has its own, on wide-character paths.
#if !defined(_WIN32)
int OpenNewFile(const char* path) { return open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644); }

std::FILE* OpenFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

bool RemoveFile(const std::string& path) { return std::remove(path.c_str()) == 0; }

namespace {

FileStatus StatusFrom(const struct stat& info) {
    FileStatus status;
    if (S_ISREG(info.st_mode)) {
        status.kind = FileStatus::regularFile;
        status.size = uint64_t(info.st_size);
    } else {
        status.kind = S_ISDIR(info.st_mode)   ? FileStatus::directory
                      : S_ISLNK(info.st_mode) ? FileStatus::symbolicLink
                                              : FileStatus::other;
    }
    return status;
}

}  // namespace

FileStatus StatusOf(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? StatusFrom(info) : FileStatus();
}

FileStatus StatusOfEntry(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 ? StatusFrom(info) : FileStatus();
}

long ReadFileStart(const std::string& path, uint8_t* bytes, size_t size) {
    // Non-blocking: a FIFO put there since it was looked at is not waited on.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return -1;
    struct stat info;
    long got = -1;
    if (fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode)) {
        got = 0;
        while (size_t(got) < size) {
            const ssize_t n = read(descriptor, bytes + got, size - size_t(got));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) got = -1;
            if (n <= 0) break;
            got += long(n);
        }
    }
    close(descriptor);
    return got;
}

bool FlushToDisk(std::FILE* file) {
    if (fsync(fileno(file)) == 0) return true;
    // A file system that keeps nothing to sync (node's, in the web build) has nothing to lose.
    return errno == EINVAL || errno == ENOSYS || errno == ENOTSUP;
}

size_t FileNameStart(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

bool MoveFileToFreeName(const char* from, const char* to) {
#if defined(__linux__)
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
#endif
#if !defined(__EMSCRIPTEN__)
    // A second name for the file, which fails when the name is taken, then the first one gone.
    if (link(from, to) == 0) {
        unlink(from);
        return true;
    }
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != ENOSYS) return false;
#endif
    // A file system without hard links: looked at, then moved (a name taken in between is lost).
    struct stat info;
    if (lstat(to, &info) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from, to) == 0;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 0; i < argc && argv != nullptr && argv[i] != nullptr; ++i) arguments.emplace_back(argv[i]);
    return arguments;
}
#endif

bool WriteAll(std::FILE* file, const void* bytes, size_t size) {
    constexpr size_t piece = 4096;
    const char* at = static_cast<const char*>(bytes);
    for (size_t done = 0; done < size;) {
        const size_t part = size - done < piece ? size - done : piece;
        if (std::fwrite(at + done, 1, part, file) != part) return false;
        done += part;
    }
    return true;
}

const char* ErrorText(int error) {
    // The C library's own words where the systems agree, written here once so that they do.
    struct Reason {
        int error;
        const char* text;
    };
    static const Reason reasons[] = {
        {EPERM, "Operation not permitted"},
        {ENOENT, "No such file or directory"},
        {EIO, "Input/output error"},
        {EBADF, "Bad file descriptor"},
        {ENOMEM, "Cannot allocate memory"},
        {EACCES, "Permission denied"},
        {EBUSY, "Device or resource busy"},
        {EEXIST, "File exists"},
        {EXDEV, "Invalid cross-device link"},
        {ENOTDIR, "Not a directory"},
        {EISDIR, "Is a directory"},
        {EINVAL, "Invalid argument"},
        {EMFILE, "Too many open files"},
        {EFBIG, "File too large"},
        {ENOSPC, "No space left on device"},
        {EROFS, "Read-only file system"},
        {EPIPE, "Broken pipe"},
        {ENAMETOOLONG, "File name too long"},
#if defined(ELOOP)
        {ELOOP, "Too many levels of symbolic links"},
#endif
#if defined(EDQUOT)
        {EDQUOT, "Disk quota exceeded"},
#endif
    };
    for (const Reason& reason : reasons)
        if (reason.error == error) return reason.text;
    return std::strerror(error);
}

// --- Standard output ----------------------------------------------------------------------------

namespace {

std::atomic<bool> outputFailed(false);

}  // namespace

bool PrintLine(const char* text) {
    if (outputFailed) return false;
    errno = 0;
    if (std::fputs(text, stdout) != EOF && std::fputc('\n', stdout) != EOF && std::fflush(stdout) == 0) return true;
    const int why = errno != 0 ? errno : EIO;
    std::clearerr(stdout);
    if (!outputFailed.exchange(true)) {
        std::fprintf(stderr, "standard output: %s (what goes there from now on is lost)\n", ErrorText(why));
        std::fflush(stderr);
    }
    return false;
}

// --- Temporary files removed on a stop -----------------------------------------------------------

namespace {

// The names of the files being written, each a copy of its own; read by a signal handler, so only
// through atomics.
constexpr int temporarySlots = 32;
std::atomic<char*> temporaryNames[temporarySlots];
// Set by a stop's handler before it reads the names: from then on no name is freed, so that the
// handler, on whichever thread the signal came to, never reads one another thread has just freed.
std::atomic<bool> stopping{false};

}  // namespace

int TemporaryFileBegun(const std::string& path) {
    ArrangeTemporaryRemovalOnStop();
    char* copy = new char[path.size() + 1];
    std::memcpy(copy, path.c_str(), path.size() + 1);
    for (int number = 0; number < temporarySlots; ++number) {
        char* empty = nullptr;
        if (temporaryNames[number].compare_exchange_strong(empty, copy)) return number;
    }
    delete[] copy;
    return -1;
}

void TemporaryFileEnded(int number) {
    if (number < 0 || number >= temporarySlots) return;
    char* name = temporaryNames[number].exchange(nullptr);
    if (!stopping) delete[] name;
}

void RemoveTemporaryFiles() {
    for (std::atomic<char*>& name : temporaryNames) {
        char* path = name.exchange(nullptr);
        if (path != nullptr) RemoveFile(path);
        if (!stopping) delete[] path;
    }
}

#if !defined(_WIN32)
// From a signal handler: unlink is safe there, and nothing is freed.
void RemoveTemporaryFilesFromHandler() {
    stopping = true;
    for (std::atomic<char*>& name : temporaryNames) {
        const char* path = name.load();
        if (path != nullptr) unlink(path);
    }
}
#endif

bool MakeFolders(const std::string& path, int* error) {
    std::error_code made, looked;
    std::filesystem::create_directories(std::filesystem::u8path(path), made);
    if (std::filesystem::is_directory(std::filesystem::u8path(path), looked)) return true;
    if (error != nullptr) {
        const std::error_condition why = made.default_error_condition();
        *error = !made ? ENOTDIR : why.category() == std::generic_category() ? why.value() : EIO;
    }
    return false;
}
