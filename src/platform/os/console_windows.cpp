// Windows: what the tools write, shown where the player can read it. A console draws its text from
// UTF-16 and reads the bytes a program writes in its own code page, which cannot hold every
// name; a pipe or a file takes the UTF-8 bytes as they are. So a stream that reaches a console
// goes through a pipe to a thread that hands it to the console's wide calls, and a program that
// has neither (the demo program started from Explorer) gathers what it writes and shows it in a
// box when it ends.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/os/os.h"

namespace {

// Where a standard stream goes.
enum class Reach { bytes, console, nowhere };

Reach ReachOf(int fd) {
    // A program started without the stream has no handle for it (-2 from the C library).
    intptr_t handle = _get_osfhandle(fd);
    if (handle == -1 || handle == -2 || handle == 0) return Reach::nowhere;
    SetLastError(NO_ERROR);
    DWORD type = GetFileType(HANDLE(handle)), mode = 0;
    if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) return Reach::nowhere;
    if (type == FILE_TYPE_CHAR && GetConsoleMode(HANDLE(handle), &mode)) return Reach::console;
    return Reach::bytes;
}

struct Relay {
    HANDLE readEnd = nullptr;
    HANDLE thread = nullptr;
    HANDLE console = nullptr;  // the console shown to, or nullptr: into the box
    std::string pending;       // bytes of a character not yet whole
    std::string gathered;      // what goes into the box
    std::wstring title;
    // For stdout and stderr: the descriptor that now writes into the pipe (-1: the stream is left
    // as it was), and the stream's own one, given back at the end (-1: it had none).
    int relayed[2] = {-1, -1};
    int saved[2] = {-1, -1};
};
Relay* relay = nullptr;

std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return std::wstring();
    // Bytes that are not UTF-8 become U+FFFD rather than stopping the text.
    int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(size_t(units > 0 ? units : 0), L'\0');
    if (units > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), &wide[0], units);
    return wide;
}

// How many bytes at the end of text begin a character that is not whole yet (0 to 3).
size_t UnfinishedTail(const std::string& text) {
    for (size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        unsigned char c = static_cast<unsigned char>(text[text.size() - back]);
        if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

// Shows or gathers the whole characters received so far; at the end, the rest as well.
void Deliver(bool atEnd) {
    size_t keep = atEnd ? 0 : UnfinishedTail(relay->pending);
    std::string text = relay->pending.substr(0, relay->pending.size() - keep);
    relay->pending.erase(0, text.size());
    if (text.empty()) return;
    if (relay->console == nullptr) {
        relay->gathered += text;
        return;
    }
    std::wstring wide = Wide(text);
    for (size_t done = 0; done < wide.size();) {
        DWORD part = DWORD(wide.size() - done < 8192 ? wide.size() - done : 8192), written = 0;
        if (!WriteConsoleW(relay->console, wide.data() + done, part, &written, nullptr) || written == 0) return;
        done += written;
    }
}

DWORD WINAPI RelayThread(void*) {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(relay->readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        relay->pending.append(buffer, got);
        Deliver(false);
    }
    Deliver(true);
    return 0;
}

// The streams given back (which closes the pipe's writing end), and the thread left to show the
// last of what was written.
void EmptyRelay() {
    std::fflush(stdout);
    std::fflush(stderr);
    for (int i = 0; i < 2; ++i) {
        if (relay->relayed[i] < 0) continue;
        if (relay->saved[i] >= 0) {
            _dup2(relay->saved[i], relay->relayed[i]);
            _close(relay->saved[i]);
        } else {
            _close(relay->relayed[i]);
        }
    }
    WaitForSingleObject(relay->thread, 5000);
}

// At the program's end: the last of it shown, then the box.
void FinishRelay() {
    EmptyRelay();
    if (relay->console == nullptr && !relay->gathered.empty()) {
        std::string text = relay->gathered;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        MessageBoxW(nullptr, Wide(text).c_str(), relay->title.c_str(), MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
    }
}

}  // namespace

void ShowStandardStreams(const char* boxTitle) {
    if (relay != nullptr) return;
    Reach reach[3] = {Reach::bytes, ReachOf(1), ReachOf(2)};
    // The thread's own handle of the console, which outlives the streams' descriptors.
    HANDLE console = nullptr;
    for (int fd = 1; fd <= 2 && console == nullptr; ++fd) {
        if (reach[fd] != Reach::console) continue;
        if (!DuplicateHandle(GetCurrentProcess(), HANDLE(_get_osfhandle(fd)), GetCurrentProcess(), &console, 0, FALSE,
                             DUPLICATE_SAME_ACCESS))
            return;
    }
    // A program without a console of its own (a windowed one) uses the console it was started
    // from, if any.
    if (reach[1] == Reach::nowhere || reach[2] == Reach::nowhere) {
        if (console == nullptr && AttachConsole(ATTACH_PARENT_PROCESS)) {
            console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
            if (console == INVALID_HANDLE_VALUE) console = nullptr;
        }
    }
    if (reach[1] == Reach::bytes && reach[2] == Reach::bytes) return;

    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, nullptr, 0)) return;
    int writeFd = _open_osfhandle(intptr_t(writeEnd), _O_BINARY | _O_WRONLY);
    if (writeFd < 0) {
        CloseHandle(readEnd);
        CloseHandle(writeEnd);
        return;
    }
    relay = new Relay;
    relay->readEnd = readEnd;
    relay->console = console;
    relay->title = Wide(boxTitle != nullptr ? boxTitle : "");
    std::fflush(stdout);
    std::fflush(stderr);
    std::FILE* streams[2] = {stdout, stderr};
    for (int i = 0; i < 2; ++i) {
        if (reach[i + 1] == Reach::bytes) continue;
        int fd = _fileno(streams[i]);
        if (fd >= 0) {
            if (reach[i + 1] == Reach::console) relay->saved[i] = _dup(fd);
            if (_dup2(writeFd, fd) != 0) continue;
        } else {
            // A program started without the stream: the C library gave it no descriptor, and
            // will not reopen it. A stream opened on the pipe takes its place (the C library's
            // streams are plain structures here).
            fd = _dup(writeFd);
            std::FILE* opened = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
            if (opened == nullptr) continue;
            *streams[i] = *opened;
        }
        relay->relayed[i] = fd;
    }
    _close(writeFd);
    // Line by line, so that a message reaches the console (or the box) as it is written.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    relay->thread = CreateThread(nullptr, 0, RelayThread, nullptr, 0, nullptr);
    std::atexit(FinishRelay);
}

// A stop request's end: asked from the console (Ctrl+C, the console closed) or by the system, so
// what the program said goes to the console and into no box.
void EndProcessNow(int exitCode) {
    if (relay != nullptr) EmptyRelay();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(exitCode);
}
