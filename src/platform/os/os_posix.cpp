// Linux and the other POSIX systems.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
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
#include <mutex>

#include "platform/os/os.h"
#include "platform/os/os_internal.h"
#include "platform/os/pictures_folder.h"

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

void ShowStandardStreams(const char*) {}

bool ProcessCommandLine(std::string*, std::string*) { return false; }

namespace {

std::atomic<pid_t> quietChild(0);
std::atomic<bool> stopsWatched(false);

}  // namespace

bool RunQuietlyInChild(int (*body)(int argc, char** argv), int argc, char** argv) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t parent = getpid();
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
#if defined(__linux__)
        // Ended with its parent, however the parent ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(1);
#endif
        (void)parent;
        // The parent's files being written are the parent's to finish or remove.
        ForgetTemporaryFiles();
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
        _exit(body(argc, argv));
    }
    quietChild = child;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    quietChild = 0;
    return true;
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
    for (size_t got; text.size() < 65536 && (got = std::fread(block, 1, sizeof block, file)) > 0;) text.append(block, got);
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
                continue;   // ignored, or the program's own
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
