// Windows.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/os/os.h"

namespace {

// The program's full path as the system knows it, whatever the command line called it.
std::string ProgramFile() {
    char exe[MAX_PATH + 1];
    DWORD length = GetModuleFileNameA(nullptr, exe, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return std::string();
    exe[length] = '\0';
    return std::string(exe);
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
    const char* line = GetCommandLineA();
    if (line == nullptr) line = "";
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

// A child process here starts the program afresh rather than copying this one, so a timedemo on
// Windows goes without its warm-up pass.
bool RunQuietlyInChild(int (*)(int argc, char** argv), int, char**) { return false; }
