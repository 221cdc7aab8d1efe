// Linux and the other POSIX systems.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/os/os.h"

std::string ExecutableDirectory() {
    char exe[PATH_MAX];
    // readlink adds no NUL, so one byte is held back for it.
    ssize_t length = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length <= 0) return std::string();
    exe[length] = '\0';
    std::string dir(exe);
    size_t slash = dir.rfind('/');
    if (slash == std::string::npos) return std::string();
    // A program directly under the root keeps the slash: /game gives /, while /opt/game/run gives
    // /opt/game.
    dir.erase(slash == 0 ? 1 : slash);
    return dir;
}

void UseBinaryStandardStreams() {}

bool ProcessCommandLine(std::string*, std::string*) { return false; }

bool RunQuietlyInChild(int (*body)(int argc, char** argv), int argc, char** argv) {
    // Empties the buffers before the fork, or the child would start with its own copy of the
    // unwritten text.
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        // The child stops as a plain program does when it is asked to (the parent may have left
        // the stop requests to a watcher thread, which a child does not have).
        sigset_t stopSignals;
        sigemptyset(&stopSignals);
        sigaddset(&stopSignals, SIGTERM);
        sigaddset(&stopSignals, SIGINT);
        sigaddset(&stopSignals, SIGHUP);
        pthread_sigmask(SIG_UNBLOCK, &stopSignals, nullptr);
        int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, 1);
            dup2(quiet, 2);
        }
        // _exit leaves out the exit handlers and stream buffers copied from the parent, which
        // belong to the parent's own exit.
        _exit(body(argc, argv));
    }
    int status = 0;
    // Reaps the child; status is not looked at, so true means that the child was started, not that
    // body succeeded.
    waitpid(child, &status, 0);
    return true;
}

namespace {

// The value of XDG_PICTURES_DIR in a user-dirs.dirs file: a line XDG_PICTURES_DIR="$HOME/Pictures".
std::string PicturesFromUserDirs(const std::string& file, const std::string& home) {
    std::FILE* dirs = std::fopen(file.c_str(), "r");
    if (dirs == nullptr) return std::string();
    char line[4096];
    std::string found;
    while (std::fgets(line, sizeof line, dirs) != nullptr) {
        std::string text(line);
        const std::string key = "XDG_PICTURES_DIR=\"";
        // Compared from the start of the line, so an assignment commented out with # is passed
        // over.
        if (text.compare(0, key.size(), key) != 0) continue;
        size_t end = text.find('"', key.size());
        if (end == std::string::npos) continue;
        // The loop reads on, so the last assignment in the file wins.
        found = text.substr(key.size(), end - key.size());
        // With home /home/me, $HOME/Pictures becomes /home/me/Pictures.
        if (found.compare(0, 5, "$HOME") == 0) found = home + found.substr(5);
    }
    std::fclose(dirs);
    return found;
}

}  // namespace

std::string PicturesFolder() {
    const char* pictures = std::getenv("XDG_PICTURES_DIR");
    if (pictures != nullptr && pictures[0] == '/') return pictures;
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return std::string();
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string configDir = config != nullptr && config[0] == '/' ? std::string(config) : std::string(home) + "/.config";
    std::string fromFile = PicturesFromUserDirs(configDir + "/user-dirs.dirs", home);
    if (!fromFile.empty() && fromFile[0] == '/') return fromFile;
    return std::string(home) + "/Pictures";
}

bool ReplaceFileWith(const char* from, const char* to) { return ::rename(from, to) == 0; }

// With the signal ignored, such a write fails with EFBIG instead.
void ReportOversizedWrites() { ::signal(SIGXFSZ, SIG_IGN); }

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
    // Set before the thread is created, as the watcher reads it without a lock.
    stopHandler = onStop;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGHUP);
    // Blocked here, and so in every thread started after this: only the watcher takes them.
    if (pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr) != 0) return false;
    pthread_t watcher;
    if (pthread_create(&watcher, nullptr, WaitForStopRequest, nullptr) != 0) {
        // With no watcher to take them, blocked requests would stay pending, so the signals are
        // let through again.
        pthread_sigmask(SIG_UNBLOCK, &stopSignals, nullptr);
        return false;
    }
    pthread_detach(watcher);
    return true;
}
