// brindlemoor-replay: runs the game on the headless back end, driven by a script, and with
// --trace prints the game state after every main-loop iteration and each screen shown. A demo's
// recorded outcome is compared with the one reached; --timedemo times the play.
//
//   brindlemoor-replay [--trace] [--timedemo] [--root DIR] SCRIPT [game words...]
//   brindlemoor-replay --version
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "brindlemoor_version.h"
#include "objects/scene_object.h"
#include "platform/framework.h"
#include "platform/headless/headless.h"
#include "platform/kit.h"
#include "platform/os/os.h"
#include "platform/timedemo.h"
#include "shell/screens.h"
#include "shell/startup.h"
#include "trace/game_trace.h"

namespace {

const char usageText[] =
    "usage: brindlemoor-replay [--trace] [--timedemo] [--root DIR] SCRIPT [game words...]\n"
    "       brindlemoor-replay --version\n";

bool trace = false;
bool timed = false;
ScriptNotes notes;
std::string lastTickLine = noIterationOutcome;
TimedemoClock timedemo;

int UsageError(const char* why, const char* what) {
    std::fprintf(stderr, "brindlemoor-replay: %s%s\n%s", why, what, usageText);
    return 2;
}

void OnIteration(unsigned long iteration) {
    lastTickLine = GameTraceLine(iteration);
    if (trace) std::printf("%s\n", lastTickLine.c_str());
}

void TraceScreen(const char* screenName) { std::printf("%s\n", ScreenTraceLine(screenName).c_str()); }

// The game is over: the timedemo line, and a demo's outcome against the one recorded.
int OnGameEnd(int exitCode) {
    if (timed) {
        timedemo.Stop();
        std::printf("%s\n", timedemo.Summary().c_str());
    }
    std::fflush(stdout);
    if (exitCode != 0 || !notes.hasFinal) return exitCode;
    bool same = false;
    std::fprintf(stderr, "%s\n", OutcomeMessage(notes.finalOutcome, lastTickLine, &same).c_str());
    return same ? exitCode : 3;
}

bool IsDirectory(const char* path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// The game's own command line: this tool's path, then the words after the script.
std::vector<char*> GameArgv(char* program, int wordCount, char** words) {
    std::vector<char*> gameArgv;
    gameArgv.push_back(program);
    for (int i = 0; i < wordCount; ++i) gameArgv.push_back(words[i]);
    gameArgv.push_back(nullptr);
    return gameArgv;
}

int RunTheGame(int argc, char** argv) { return RunGame(argc, argv, GameMain); }

// The untimed warm-up pass of a timedemo: the same play in a child process, its output dropped,
// so that the files are read and the processor has settled before the timed pass.
void WarmUp(char* program, int wordCount, char** words) {
    std::vector<char*> gameArgv = GameArgv(program, wordCount, words);
    RunQuietlyInChild(RunTheGame, int(gameArgv.size() - 1), gameArgv.data());
}

}  // namespace

int main(int argc, char** argv) {
    // The trace and the messages are compared byte for byte with other systems'.
    UseBinaryStandardStreams();
    const char* root = nullptr;
    int next = 1;
    while (next < argc && argv[next][0] == '-' && argv[next][1] != '\0') {
        const char* option = argv[next];
        if (std::strcmp(option, "--trace") == 0) {
            trace = true;
            ++next;
        } else if (std::strcmp(option, "--timedemo") == 0) {
            timed = true;
            ++next;
        } else if (std::strcmp(option, "--root") == 0) {
            if (next + 1 >= argc) return UsageError("--root needs a directory", "");
            root = argv[next + 1];
            if (!IsDirectory(root)) return UsageError("--root: not a directory: ", root);
            next += 2;
        } else if (std::strcmp(option, "--version") == 0) {
            std::printf("brindlemoor-replay %s\n", brindlemoorVersion);
            return 0;
        } else if (std::strcmp(option, "--help") == 0 || std::strcmp(option, "-h") == 0) {
            std::fputs(usageText, stdout);
            return 0;
        } else {
            return UsageError("unknown option ", option);
        }
    }
    if (next >= argc) return UsageError("no script given", "");

    std::string error;
    if (!HeadlessLoadScript(argv[next], &error, &notes)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    ++next;
    if (root != nullptr) SetKitRootPath(root);
    if (timed) WarmUp(argv[0], argc - next, argv + next);

    HeadlessSetIterationHook(OnIteration);
    if (trace) screenShownHook = TraceScreen;
    if (timed) HeadlessSetTimedemoClock(&timedemo);
    SetGameEndHook(OnGameEnd);
    std::vector<char*> gameArgv = GameArgv(argv[0], argc - next, argv + next);
    int result = RunTheGame(int(gameArgv.size() - 1), gameArgv.data());
    std::fflush(stdout);
    return result;
}
