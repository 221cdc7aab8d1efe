// Windows. The program keeps its paths and words as UTF-8; here, at the system calls, they become
// UTF-16 and back, so that a folder named in any script, and one deeper than 260 characters,
// works.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <atomic>

#include "platform/os/os.h"
#include "platform/os/os_internal.h"

namespace {

std::string Utf8FromWide(const wchar_t* text, int length) {
    if (length <= 0) return std::string();
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return std::string();
    std::string utf8(size_t(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, &utf8[0], bytes, nullptr, nullptr);
    return utf8;
}

std::string Utf8FromWide(const wchar_t* text) { return text ? Utf8FromWide(text, int(wcslen(text))) : std::string(); }

// false when utf8 is not valid UTF-8 (or holds a NUL).
bool WideFromUtf8(const std::string& utf8, std::wstring* wide) {
    wide->clear();
    if (utf8.empty()) return true;
    if (utf8.find('\0') != std::string::npos) return false;
    int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), nullptr, 0);
    if (units <= 0) return false;
    wide->resize(size_t(units));
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), &(*wide)[0], units);
    return true;
}

// The path as the system's file calls take it. One that is long, made absolute, gets the
// extended-length prefix, which lifts the old 260-character limit even where the system's
// long-path switch is off (the prefix takes only backslashes and no "." or "..", which the full
// path has resolved).
bool SystemPath(const std::string& utf8, std::wstring* path) {
    if (!WideFromUtf8(utf8, path)) return false;
    static const wchar_t prefix[] = L"\\\\?\\";
    if (path->compare(0, 4, prefix) == 0) {
        for (wchar_t& c : *path)
            if (c == L'/') c = L'\\';
        return true;
    }
    if (path->size() < MAX_PATH - 12) return true;  // 248: the limit for a folder's name
    DWORD units = GetFullPathNameW(path->c_str(), 0, nullptr, nullptr);
    if (units == 0) return true;
    std::wstring full(units, L'\0');
    units = GetFullPathNameW(path->c_str(), units, &full[0], nullptr);
    if (units == 0 || units >= full.size()) return true;
    full.resize(units);
    if (full.compare(0, 2, L"\\\\") == 0) *path = std::wstring(L"\\\\?\\UNC\\") + full.substr(2);  // \\server\share\...
    else *path = prefix + full;
    return true;
}

// The errno value of the same meaning as a Windows error code, so that a reason reads the same on
// every system (the C runtime, left to itself, calls a full disk and much else "Invalid argument").
int ErrnoFromSystemError(DWORD code) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_BAD_PATHNAME: return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_NETWORK_ACCESS_DENIED: return EACCES;
        case ERROR_WRITE_PROTECT: return EROFS;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA: return EPIPE;
        case ERROR_DIRECTORY: return ENOTDIR;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: return ENOMEM;
        case ERROR_NOT_SAME_DEVICE: return EXDEV;
        case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
        case ERROR_FILE_TOO_LARGE: return EFBIG;
        case ERROR_INVALID_NAME:
        case ERROR_INVALID_PARAMETER: return EINVAL;
        default: return EIO;
    }
}

// The program's full path as the system knows it, whatever the command line called it.
std::string ProgramFile() {
    std::wstring exe(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, &exe[0], DWORD(exe.size()));
        if (length == 0) return std::string();
        if (length < exe.size()) return Utf8FromWide(exe.c_str(), int(length));
        if (exe.size() >= 32768) return std::string();
        exe.resize(exe.size() * 2);
    }
}

}  // namespace

std::string ExecutableDirectory() {
    std::string dir = ProgramFile();
    size_t slash = dir.find_last_of("\\/");
    if (slash == std::string::npos) return std::string();
    dir.erase(slash);
    return dir;
}

void UseBinaryStandardStreams() {
    std::fflush(stdout);
    std::fflush(stderr);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

// The command line starts with the program's name, in double quotes when it holds a blank; the
// words are what follows it.
bool ProcessCommandLine(std::string* programPath, std::string* words) {
    const std::string whole = Utf8FromWide(GetCommandLineW());
    const char* line = whole.c_str();
    if (*line == '"') {
        ++line;
        while (*line != '\0' && *line != '"') ++line;
        if (*line == '"') ++line;
    } else {
        while (*line != '\0' && *line != ' ' && *line != '\t') ++line;
    }
    while (*line == ' ' || *line == '\t') ++line;
    if (programPath != nullptr) *programPath = ProgramFile();
    if (words != nullptr) *words = line;
    return true;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        for (int i = 0; i < argc && argv != nullptr && argv[i] != nullptr; ++i) arguments.emplace_back(argv[i]);
        return arguments;
    }
    for (int i = 0; i < count; ++i) arguments.push_back(Utf8FromWide(wide[i]));
    LocalFree(wide);
    return arguments;
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
    std::wstring widePath;
    std::wstring wideMode;
    if (!SystemPath(path, &widePath) || mode == nullptr || !WideFromUtf8(mode, &wideMode)) {
        errno = EINVAL;
        return nullptr;
    }
    return _wfopen(widePath.c_str(), wideMode.c_str());
}

namespace {

bool Attributes(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA* data) {
    std::wstring widePath;
    return SystemPath(path, &widePath) && !widePath.empty() &&
           GetFileAttributesExW(widePath.c_str(), GetFileExInfoStandard, data);
}

}  // namespace

FileStatus StatusOf(const std::string& path) {
    FileStatus status;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!Attributes(path, &data)) return status;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        status.kind = FileStatus::directory;
    } else if (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) {
        status.kind = FileStatus::other;
    } else {
        status.kind = FileStatus::regularFile;
        status.size = (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    }
    return status;
}

FileStatus StatusOfEntry(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (Attributes(path, &data) && (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        FileStatus status;
        status.kind = FileStatus::symbolicLink;
        return status;
    }
    return StatusOf(path);
}

long ReadFileStart(const std::string& path, uint8_t* bytes, size_t size) {
    std::wstring widePath;
    if (StatusOfEntry(path).kind != FileStatus::regularFile || !SystemPath(path, &widePath)) return -1;
    const int descriptor = _wopen(widePath.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (descriptor < 0) return -1;
    long got = 0;
    while (size_t(got) < size) {
        const int n = _read(descriptor, bytes + got, unsigned(size - size_t(got)));
        if (n < 0) got = -1;
        if (n <= 0) break;
        got += n;
    }
    _close(descriptor);
    return got;
}

bool FlushToDisk(std::FILE* file) {
    if (_commit(_fileno(file)) == 0) return true;
    errno = ErrnoFromSystemError(GetLastError());
    return false;
}

size_t FileNameStart(const std::string& path) {
    const size_t separator = path.find_last_of("/\\:");
    return separator == std::string::npos ? 0 : separator + 1;
}

int OpenNewFile(const char* path) {
    std::wstring widePath;
    if (path == nullptr || !SystemPath(path, &widePath)) {
        errno = EINVAL;
        return -1;
    }
    // _O_EXCL: the system's CREATE_NEW, which fails on any name that is taken, a link included.
    const int descriptor = _wopen(widePath.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                                  _S_IREAD | _S_IWRITE);
    if (descriptor < 0 && errno != EEXIST) errno = ErrnoFromSystemError(GetLastError());
    return descriptor;
}

// A timedemo on Windows goes without its warm-up pass.
bool RunQuietCopy(char**) { return false; }
bool IsQuietCopy() { return false; }

namespace {

std::string KnownFolder(REFKNOWNFOLDERID which) {
    PWSTR folder = nullptr;
    std::string result;
    if (SUCCEEDED(SHGetKnownFolderPath(which, 0, nullptr, &folder)) && folder != nullptr) {
        int size = WideCharToMultiByte(CP_UTF8, 0, folder, -1, nullptr, 0, nullptr, nullptr);
        if (size > 1) {
            result.resize(size_t(size));
            WideCharToMultiByte(CP_UTF8, 0, folder, -1, &result[0], size, nullptr, nullptr);
            result.resize(size_t(size - 1));
        }
    }
    CoTaskMemFree(folder);
    return result;
}

}  // namespace

std::string PicturesFolder() { return KnownFolder(FOLDERID_Pictures); }

std::string SettingsFolder() {
    const std::string roaming = KnownFolder(FOLDERID_RoamingAppData);
    return roaming.empty() ? roaming : roaming + "\\Brindlemoor";
}

namespace {

bool MoveFile(const char* from, const char* to, DWORD flags) {
    std::wstring wideFrom, wideTo;
    if (from == nullptr || to == nullptr || !SystemPath(from, &wideFrom) || !SystemPath(to, &wideTo)) {
        errno = EINVAL;
        return false;
    }
    if (MoveFileExW(wideFrom.c_str(), wideTo.c_str(), flags)) return true;
    errno = ErrnoFromSystemError(GetLastError());
    return false;
}

}  // namespace

bool ReplaceFileWith(const char* from, const char* to) { return MoveFile(from, to, MOVEFILE_REPLACE_EXISTING); }

bool MoveFileToFreeName(const char* from, const char* to) { return MoveFile(from, to, 0); }

bool RemoveFile(const std::string& path) {
    std::wstring widePath;
    if (!SystemPath(path, &widePath) || widePath.empty()) {
        errno = EINVAL;
        return false;
    }
    return _wremove(widePath.c_str()) == 0;
}

void ReportFailedWrites() {}

namespace {

void (*stopHandler)(int signal) = nullptr;

// The system calls this on a thread of its own.
BOOL WINAPI OnConsoleStop(DWORD kind) {
    if (stopHandler == nullptr) return FALSE;
    stopHandler(kind == CTRL_C_EVENT ? 2 : kind == CTRL_BREAK_EVENT ? 21 : 15);
    return TRUE;
}

// Where the program does not take stop requests itself: the temporary files go, and the process
// ends as it would have.
BOOL WINAPI RemoveTemporariesOnConsoleStop(DWORD) {
    RemoveTemporaryFiles();
    return FALSE;
}

}  // namespace

bool WatchStopRequests(void (*onStop)(int signal)) {
    stopHandler = onStop;
    return SetConsoleCtrlHandler(OnConsoleStop, TRUE) != 0;
}

void ArrangeTemporaryRemovalOnStop() {
    static std::atomic<bool> arranged(false);
    if (!arranged.exchange(true) && stopHandler == nullptr) SetConsoleCtrlHandler(RemoveTemporariesOnConsoleStop, TRUE);
}

void EndChildProcess(int) {}
