// Linux and the other POSIX systems.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/os/os.h"
#include "platform/os/os_internal.h"
#include "platform/os/pictures_folder.h"

namespace {

std::atomic<pid_t> quietChild(0);
std::atomic<bool> stopsWatched(false);

// The mark a quiet copy finds in its environment: the number of the process that started it.
const char quietCopyMark[] = "BRINDLEMOOR_QUIET_COPY_OF";

// The program's own file, as the system started it; "" where the system cannot tell.
std::string ExecutablePath() {
    char exe[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length <= 0) return std::string();
    return std::string(exe, size_t(length));
}

}  // namespace

std::string ExecutableDirectory() {
    std::string dir = ExecutablePath();
    size_t slash = dir.rfind('/');
    if (slash == std::string::npos) return std::string();
    dir.erase(slash == 0 ? 1 : slash);
    return dir;
}

void UseBinaryStandardStreams() {}

void ShowStandardStreams(const char*) {}

void EndProcessNow(int exitCode) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(exitCode);
}

bool ProcessCommandLine(std::string*, std::string*) { return false; }

// A new process, never a fork that goes on running this one's code: a fork of a process with
// threads (the stop watcher, the window's) may hold another thread's lock forever.
bool RunQuietCopy(char** argv) {
    const std::string program = ExecutablePath();
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (std::strncmp(*variable, quietCopyMark, sizeof quietCopyMark - 1) != 0 ||
            (*variable)[sizeof quietCopyMark - 1] != '=')
            variables.push_back(*variable);
    }
    variables.push_back(std::string(quietCopyMark) + "=" + std::to_string(getpid()));
    std::vector<char*> environment;
    for (std::string& variable : variables) environment.push_back(&variable[0]);
    environment.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&files) != 0) return false;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&files);
        return false;
    }
    // Its output is thrown away.
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    // It stops as a plain program does when it is asked to (this one may have left the stop
    // requests to a watcher thread, blocking them everywhere else).
    sigset_t mask, stopSignals;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    sigemptyset(&stopSignals);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigdelset(&mask, signal);
        sigaddset(&stopSignals, signal);
    }
    posix_spawnattr_setsigmask(&attributes, &mask);
    posix_spawnattr_setsigdefault(&attributes, &stopSignals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    const int failed = program.empty()
                           ? posix_spawnp(&child, argv[0], &files, &attributes, argv, environment.data())
                           : posix_spawn(&child, program.c_str(), &files, &attributes, argv, environment.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    if (failed != 0) return false;
    quietChild = child;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    quietChild = 0;
    return true;
}

bool IsQuietCopy() {
    static const bool copy = [] {
        const char* mark = std::getenv(quietCopyMark);
        if (mark == nullptr) return false;
        const long parent = std::strtol(mark, nullptr, 10);
        // Nothing this copy starts is one.
        unsetenv(quietCopyMark);
#if defined(__linux__)
        // Ended with the program that started it, however that one ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
#endif
        // That program ended before this one could hear of it: this one is ended as it would have been.
        if (getppid() != pid_t(parent)) _exit(128 + SIGTERM);
        return true;
    }();
    return copy;
}

void EndChildProcess(int signal) {
    const pid_t child = quietChild.load();
    if (child > 0) kill(child, signal);
}

namespace {

std::string WholeTextFile(const std::string& path) {
    std::string text;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return text;
    char block[4096];
    // A user-dirs.dirs file is a few hundred bytes; what is past 64 kB is not read.
    for (size_t got; text.size() < 65536 && (got = std::fread(block, 1, sizeof block, file)) > 0;)
        text.append(block, got);
    std::fclose(file);
    return text;
}

}  // namespace

std::string PicturesFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    const std::string userDirs = (config != nullptr && config[0] == '/' ? std::string(config)
                                  : home != nullptr && home[0] == '/'   ? std::string(home) + "/.config"
                                                                        : std::string()) +
                                 "/user-dirs.dirs";
    return PicturesFolderFrom(std::getenv("XDG_PICTURES_DIR"), home, userDirs[0] == '/' ? WholeTextFile(userDirs) : "");
}

std::string SettingsFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (config != nullptr && config[0] == '/') return std::string(config) + "/brindlemoor";
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.config/brindlemoor";
    return std::string();
}

bool ReplaceFileWith(const char* from, const char* to) { return ::rename(from, to) == 0; }

void ReportFailedWrites() {
    ::signal(SIGXFSZ, SIG_IGN);
    ::signal(SIGPIPE, SIG_IGN);
}

namespace {

const int stopRequests[] = {SIGTERM, SIGINT, SIGHUP};

void RemoveTemporariesAndStop(int signal) {
    RemoveTemporaryFilesFromHandler();
    // The handler was for once: the signal now ends the process as it would have.
    raise(signal);
}

}  // namespace

void ArrangeTemporaryRemovalOnStop() {
    static std::once_flag arranged;
    std::call_once(arranged, [] {
        if (stopsWatched) return;
        for (int signal : stopRequests) {
            struct sigaction before;
            if (sigaction(signal, nullptr, &before) != 0 || (before.sa_flags & SA_SIGINFO) != 0 ||
                before.sa_handler != SIG_DFL)
                continue;  // ignored, or the program's own
            struct sigaction removing = {};
            removing.sa_handler = RemoveTemporariesAndStop;
            removing.sa_flags = SA_RESETHAND | SA_NODEFER;
            sigemptyset(&removing.sa_mask);
            sigaction(signal, &removing, nullptr);
        }
    });
}

namespace {

void (*stopHandler)(int signal) = nullptr;
sigset_t stopSignals;

// sigwait takes a blocked signal as an ordinary return, so stopHandler runs in normal thread
// context and is not held to what a signal handler may call.
void* WaitForStopRequest(void*) {
    for (;;) {
        int signal = 0;
        if (sigwait(&stopSignals, &signal) == 0 && stopHandler != nullptr) stopHandler(signal);
    }
    return nullptr;
}

}  // namespace

bool WatchStopRequests(void (*onStop)(int signal)) {
    stopHandler = onStop;
    stopsWatched = true;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGHUP);
    // Blocked here, and so in every thread started after this: only the watcher takes them.
    if (pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr) != 0) return false;
    pthread_t watcher;
    if (pthread_create(&watcher, nullptr, WaitForStopRequest, nullptr) != 0) {
        pthread_sigmask(SIG_UNBLOCK, &stopSignals, nullptr);
        return false;
    }
    pthread_detach(watcher);
    return true;
}
