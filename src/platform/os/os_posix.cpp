// Linux and the other POSIX systems.
#include <unistd.h>

#include <climits>

#include "platform/os/os.h"

std::string ExecutableDirectory() {
    char exe[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length <= 0) return std::string();
    exe[length] = '\0';
    std::string dir(exe);
    size_t slash = dir.rfind('/');
    if (slash == std::string::npos) return std::string();
    dir.erase(slash == 0 ? 1 : slash);
    return dir;
}

void UseBinaryStandardStreams() {}

bool ProcessCommandLine(std::string*, std::string*) { return false; }
