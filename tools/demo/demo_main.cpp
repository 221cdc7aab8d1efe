// brindlemoor-demo: the game in its window, recording what the player does as a replay script,
// playing such a script back in the window, or timing it there.
//
//   brindlemoor-demo record FILE [--trace TRACE] [game words...]
//   brindlemoor-demo play FILE [--trace TRACE]
//   brindlemoor-demo time FILE
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/framework.h"
#include "platform/script.h"
#include "platform/script_player.h"
#include "platform/script_recorder.h"
#include "platform/sdl/window_script.h"
#include "platform/timedemo.h"
#include "shell/screens.h"
#include "shell/startup.h"
#include "trace/game_trace.h"

namespace {

const char usageText[] =
    "usage: brindlemoor-demo record FILE [--trace TRACE] [game words...]\n"
    "       brindlemoor-demo play FILE [--trace TRACE]\n"
    "       brindlemoor-demo time FILE\n"
    "record plays the game and writes what you do to FILE (never over another file: FILE-0001, ... when\n"
    "FILE exists); play shows FILE in the window at 60 iterations a second (Escape stops it); time plays\n"
    "it as fast as it draws and prints the timedemo line. --trace writes the replay tool's trace to TRACE.\n";

enum class Command { Record, Play, Time };

Command command = Command::Play;
ScriptRecorder recorder;
ScriptPlayer player;
ScriptNotes notes;
TimedemoClock timedemo;
std::FILE* traceFile = nullptr;
std::string lastTickLine = noIterationOutcome;

int UsageError(const std::string& why) {
    std::fprintf(stderr, "brindlemoor-demo: %s\n%s", why.c_str(), usageText);
    return 2;
}

void OnIteration(unsigned long iteration) {
    lastTickLine = GameTraceLine(iteration);
    if (traceFile != nullptr) std::fprintf(traceFile, "%s\n", lastTickLine.c_str());
}

void OnScreen(const char* screenName) {
    if (traceFile != nullptr) {
        std::fprintf(traceFile, "%s\n", ScreenTraceLine(screenName).c_str());
        std::fflush(traceFile);
    }
    recorder.ScreenShown();
}

// The game is over by whatever path: the recording is completed, a played demo's outcome is
// compared with the one recorded.
int OnGameEnd(int exitCode) {
    if (traceFile != nullptr) {
        std::fclose(traceFile);
        traceFile = nullptr;
    }
    if (command == Command::Record) {
        recorder.Finish(lastTickLine);
        return exitCode;
    }
    if (command == Command::Time) {
        timedemo.Stop();
        std::printf("%s\n", timedemo.Summary().c_str());
        std::fflush(stdout);
    }
    if (WindowScriptStopped()) {
        std::fprintf(stderr, "demo: stopped before its end\n");
        return exitCode;
    }
    if (exitCode != 0 || !notes.hasFinal) return exitCode;
    bool same = false;
    std::fprintf(stderr, "%s\n", OutcomeMessage(notes.finalOutcome, lastTickLine, &same).c_str());
    return same ? exitCode : 3;
}

// The untimed warm-up pass of a timedemo: the same play in a window of a child process, its output
// dropped, so that the files are read and the machine has settled before the timed pass.
void WarmUp(char* program) {
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t child = fork();
    if (child < 0) return;
    if (child == 0) {
        int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, 1);
            dup2(quiet, 2);
        }
        SetGameEndHook(nullptr);
        char* gameArgv[] = {program, nullptr};
        _exit(RunGame(1, gameArgv, GameMain));
    }
    int status = 0;
    waitpid(child, &status, 0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(usageText, stdout);
        return 0;
    }
    if (argc < 2) return UsageError("no command given");
    const std::string name = argv[1];
    if (name == "record") {
        command = Command::Record;
    } else if (name == "play") {
        command = Command::Play;
    } else if (name == "time") {
        command = Command::Time;
    } else {
        return UsageError("unknown command '" + name + "'");
    }
    if (argc < 3) return UsageError(name + " needs a FILE");
    const char* file = argv[2];
    int next = 3;
    const char* tracePath = nullptr;
    if (next < argc && std::strcmp(argv[next], "--trace") == 0) {
        if (command == Command::Time) return UsageError("time takes no --trace");
        if (next + 1 >= argc) return UsageError("--trace needs a file");
        tracePath = argv[next + 1];
        next += 2;
    }
    std::vector<char*> words;
    for (int i = next; i < argc; ++i) words.push_back(argv[i]);
    if (command != Command::Record && !words.empty()) {
        return UsageError(std::string("unexpected word '") + words[0] + "' (only record takes game words)");
    }

    // Everything that can be found wrong is found before the window opens.
    std::string error;
    if (command != Command::Record) {
        std::vector<ScriptLine> lines;
        if (!ReadScriptFile(file, &lines, &error, &notes)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        player.Use(lines, file);
    }
    if (tracePath != nullptr) {
        traceFile = std::fopen(tracePath, "w");
        if (traceFile == nullptr) {
            std::fprintf(stderr, "%s: cannot write the trace\n", tracePath);
            return 2;
        }
    }
    if (command == Command::Record) {
        std::string gameWords;
        for (char* word : words) gameWords += std::string(gameWords.empty() ? "" : " ") + word;
        std::string used;
        if (!recorder.Create(file, gameWords, &used, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            if (traceFile != nullptr) {
                std::fclose(traceFile);
                std::remove(tracePath);
            }
            return 2;
        }
        std::printf("demo: recording to %s\n", used.c_str());
        std::fflush(stdout);
        WindowRecordInto(&recorder);
    } else {
        WindowPlayScript(&player, command == Command::Play);
    }
    if (command == Command::Time) WarmUp(argv[0]);
    if (command == Command::Time) WindowSetTimedemoClock(&timedemo);
    WindowSetIterationHook(OnIteration);
    screenShownHook = OnScreen;
    SetGameEndHook(OnGameEnd);

    // The game's own command line: this program's path, then the game words.
    std::vector<char*> gameArgv;
    gameArgv.push_back(argv[0]);
    for (char* word : words) gameArgv.push_back(word);
    gameArgv.push_back(nullptr);
    return RunGame(int(gameArgv.size() - 1), gameArgv.data(), GameMain);
}
