// The parts of os.h that every system shares but whose usual library calls differ by system or
// compiler (strcasecmp or _stricmp; a 128-bit integer type or intrinsics).
#include "platform/os/os.h"

#include <cerrno>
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

// Adding c before dividing by 2c rounds halves up: 1 * 1 / 2 gives (2 + 2) / 4 = 1, while 1 * 1 /
// 3 gives (2 + 3) / 6 = 0.
int64_t MulDivRoundHalfUp(int64_t a, int64_t b, int64_t c) {
#if defined(__SIZEOF_INT128__)
    return static_cast<int64_t>((static_cast<__int128>(2) * a * b + c) / (static_cast<__int128>(2) * c));
#else
    // 2ab + c as an unsigned 128-bit value in two halves, then divided by 2c (which fits in 64 bits).
    uint64_t high;
    uint64_t low = _umul128(static_cast<uint64_t>(a), static_cast<uint64_t>(b), &high);
    // Doubling carries the top bit of low into high, so high has to change before low is shifted.
    high = (high << 1) | (low >> 63);
    low <<= 1;
    uint64_t sum = low + static_cast<uint64_t>(c);
    // Unsigned addition wraps, so a sum below low means a carry into the upper half.
    if (sum < low) ++high;
    uint64_t remainder;
    // The divide traps if the quotient needs more than 64 bits; DrawLine never gets there, as its
    // a is at most c.
    return static_cast<int64_t>(_udiv128(high, sum, static_cast<uint64_t>(2) * static_cast<uint64_t>(c), &remainder));
#endif
}

// Windows has its own, on wide-character paths.
#if !defined(_WIN32)
int OpenNewFile(const char* path) { return open(path, O_WRONLY | O_CREAT | O_EXCL, 0644); }

std::FILE* OpenFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

bool RemoveFile(const std::string& path) { return std::remove(path.c_str()) == 0; }

FileStatus StatusOf(const std::string& path) {
    FileStatus status;
    struct stat info;
    // Any failure of stat, not just an absent file, reports missing with size 0.
    if (stat(path.c_str(), &info) != 0) return status;
    if (S_ISREG(info.st_mode)) {
        status.kind = FileStatus::regularFile;
        status.size = uint64_t(info.st_size);
    } else {
        status.kind = S_ISDIR(info.st_mode) ? FileStatus::directory : FileStatus::other;
    }
    return status;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 0; i < argc && argv != nullptr && argv[i] != nullptr; ++i) arguments.emplace_back(argv[i]);
    return arguments;
}
#endif

int OpenFirstFreeName(std::string (*nameFor)(const std::string& base, int number), const std::string& base,
                      int first, int last, std::string* chosen) {
    for (int number = first; number <= last; ++number) {
        *chosen = nameFor(base, number);
        const int descriptor = OpenNewFile(chosen->c_str());
        // Only a taken name moves on to the next number; another error, such as a missing folder,
        // ends the search with its errno intact.
        if (descriptor >= 0 || errno != EEXIST) return descriptor;
    }
    errno = EEXIST;
    return -1;
}

bool MakeFolders(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::u8path(path), error);
    // Asks what is there now, since create_directories returns false for a folder that already
    // existed.
    return std::filesystem::is_directory(std::filesystem::u8path(path), error);
}
