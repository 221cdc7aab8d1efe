// Linux and the other POSIX systems.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>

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

bool RunQuietlyInChild(int (*body)(int argc, char** argv), int argc, char** argv) {
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, 1);
            dup2(quiet, 2);
        }
        _exit(body(argc, argv));
    }
    int status = 0;
    waitpid(child, &status, 0);
    return true;
}
