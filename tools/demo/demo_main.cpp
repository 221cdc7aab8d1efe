// brindlemoor-demo: the game in its window, recording what the player does as a replay script,
// playing such a script back in the window, or timing it there.
//
//   brindlemoor-demo record FILE [--trace TRACE] [game words...]
//   brindlemoor-demo play FILE [--trace TRACE] [--max-iterations N]
//   brindlemoor-demo time FILE [--max-iterations N]
//   brindlemoor-demo FILE            (play FILE: a demo dropped on the program, or opened)
//   brindlemoor-demo --version | --help
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <thread>
#include <vector>

#include "brindlemoor_version.h"
#include "demo/writing_end.h"
#include "platform/contract/framework.h"
#include "platform/os/os.h"
#include "platform/scripts/script.h"
#include "platform/scripts/script_recorder.h"
#include "platform/devices/window_device.h"
#include "platform/host/host.h"
#include "platform/host/player_settings.h"
#include "platform/scripts/script_runner.h"
#include "platform/scripts/timedemo.h"
#include "shell/screens.h"
#include "shell/startup.h"
#include "trace/game_trace.h"
#include "trace/trace_output.h"

namespace {

const char usageText[] =
    "usage: brindlemoor-demo record FILE [--trace TRACE] [game words...]\n"
    "       brindlemoor-demo play FILE [--trace TRACE] [--max-iterations N]\n"
    "       brindlemoor-demo time FILE [--max-iterations N]\n"
    "       brindlemoor-demo FILE\n"
    "       brindlemoor-demo --version\n"
    "record plays the game and writes what you do to FILE (never over another file: FILE-0001, ... when\n"
    "FILE exists); play shows FILE in the window at 60 iterations a second (Escape stops it); time plays\n"
    "it as fast as it draws and prints the timedemo line. --trace writes the replay tool's trace to TRACE\n"
    "(by the same rule: never over another file). --max-iterations stops a script from elsewhere after\n"
    "N iterations (exit code 4), and time's warm-up pass after as many. FILE alone is played: a demo\n"
    "dropped on the program, or opened with it.\n";

enum class Command { Record, Play, Time };

Command command = Command::Play;
ScriptRecorder recorder;
ScriptNotes notes;
TimedemoClock timedemo;
std::unique_ptr<TraceOutput> trace;
std::string demoPathUsed;
std::string lastTickLine = noIterationOutcome;
unsigned long maxIterations = 0;  // 0: no limit
std::atomic<unsigned long> iterationsRun(0);
bool failureTold = false;

// The exit code when what the player asked for could not be saved.
constexpr int notSavedExitCode = 1;
// The exit code when --max-iterations stopped the play.
constexpr int iterationLimitExitCode = 4;

int UsageError(const std::string& why) {
    std::fprintf(stderr, "brindlemoor-demo: %s\n%s", why.c_str(), usageText);
    return 2;
}

// A demo or a trace that could not be written is told at once, while the player still plays.
void TellWriteFailures() {
    if (failureTold) return;
    std::string why = recorder.Failed()                     ? recorder.Error()
                      : trace != nullptr && trace->Failed() ? "trace not saved: " + trace->Error()
                                                            : "";
    if (why.empty()) return;
    failureTold = true;
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", why.c_str());
}

// Closes the trace; false when it could not be written whole. A trace of a play that never ran
// an iteration is thrown away.
bool CloseTrace() {
    if (trace == nullptr) return true;
    if (iterationsRun.load() == 0) trace->Discard();
    bool saved = trace->Close();
    if (!saved) TellWriteFailures();
    return saved;
}

// Where the demo and the trace end, whether the game ends or the program is told to stop.
WritingEnd writingEnd;

// The thread that ends the writing on a stop request ends the program too: this one goes no
// further.
[[noreturn]] void WaitForTheStop() {
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

void OnIteration(unsigned long iteration) {
    // One iteration more than allowed: it is left out of the trace, and the play ends.
    if (maxIterations != 0 && iteration > maxIterations) {
        bool saved = false;
        if (!writingEnd.EndByGame([&] { saved = CloseTrace(); })) WaitForTheStop();
        std::fflush(stdout);
        std::fprintf(stderr, "brindlemoor-demo: stopped after %lu iterations (--max-iterations)\n", maxIterations);
        // The game's own way out, which closes the window; the demo's outcome is not compared.
        SetGameEndHook(nullptr);
        ExitGame(saved ? iterationLimitExitCode : notSavedExitCode);
    }
    // Told to stop, this iteration is the last in the demo and the trace.
    const bool goOn = writingEnd.Write([&] {
        lastTickLine = GameTraceLine(iteration);
        iterationsRun = iteration;
        if (trace != nullptr) trace->Line(lastTickLine);
        if (command == Command::Record) recorder.NoteOutcome(lastTickLine);
        TellWriteFailures();
    });
    if (!goOn) WaitForTheStop();
}

void OnScreen(const char* screenName) {
    // Told to stop, the play ends on this screen, as a replay of the demo stops on it.
    const bool goOn = writingEnd.Write([&] {
        if (trace != nullptr) {
            trace->Line(ScreenTraceLine(screenName));
            trace->Flush();
        }
        recorder.ScreenShown();
        TellWriteFailures();
    });
    if (!goOn) WaitForTheStop();
}

// SIGTERM, SIGINT or SIGHUP (on a thread of its own): the demo gets its last line and the trace
// what it has, both ending with the same iteration (the one under way first ends), and the program
// ends as the signal asked.
void OnStopRequest(int signal) {
    // A timedemo's warm-up pass, under way in a copy, ends with this program.
    EndChildProcess(signal);
    bool saved = true;
    const bool stopped = writingEnd.EndByStop(
        [&] {
            if (command == Command::Record && !recorder.FinishBetweenIterations(&saved)) return false;
            saved = CloseTrace() && saved;
            return true;
        },
        [&] {
            if (command == Command::Record) saved = recorder.FinishAsItStands();
            saved = CloseTrace() && saved;
        },
        std::chrono::seconds(1));
    const bool recorded = stopped && command == Command::Record && saved && iterationsRun.load() != 0;
    TellWriteFailures();
    // Whatever else was being written (a screenshot) is not left half-made.
    RemoveTemporaryFiles();
    std::fflush(stdout);
    std::fprintf(stderr, "demo: stopped by signal %d%s\n", signal, recorded ? "; the demo is complete" : "");
    EndProcessNow(128 + signal);
}

// The game is over by whatever path: the recording is completed, a played demo's outcome is
// compared with the one recorded.
int FinishTheWriting(int exitCode) {
    bool saved = CloseTrace();
    if (command == Command::Record) {
        if (lastTickLine == noIterationOutcome) {
            // The game never ran (no display, missing artwork, closed on the title): no demo of
            // nothing is left behind.
            recorder.Discard();
            std::fflush(stdout);
            std::fprintf(stderr, "demo: nothing recorded (the play never started), so no demo was written\n");
            return exitCode;
        }
        if (!recorder.Finish()) saved = false;
        TellWriteFailures();
        if (recorder.Path() != demoPathUsed && !recorder.Failed()) {
            PrintLine(("demo: saved as " + recorder.Path() + " (" + demoPathUsed + " was taken meanwhile)").c_str());
        }
        return saved || exitCode != 0 ? exitCode : notSavedExitCode;
    }
    // The timedemo line is what time was asked for: a failure to print it is one.
    if (command == Command::Time) {
        timedemo.Stop();
        if (!PrintLine(timedemo.Summary().c_str())) saved = false;
    }
    if (!saved && exitCode == 0) exitCode = notSavedExitCode;
    if (ScriptStopped()) {
        std::fprintf(stderr, "demo: stopped before its end\n");
        return exitCode;
    }
    if (exitCode != 0 || !notes.hasFinal) return exitCode;
    bool same = false;
    std::fprintf(stderr, "%s\n", OutcomeMessage(notes.finalOutcome, lastTickLine, &same).c_str());
    return same ? exitCode : 3;
}

int OnGameEnd(int exitCode) {
    int result = exitCode;
    // A stop request that came first ends the program itself.
    if (!writingEnd.EndByGame([&] { result = FinishTheWriting(exitCode); })) WaitForTheStop();
    return result;
}

// The warm-up pass ends where --max-iterations would end the timed one.
void OnWarmUpIteration(unsigned long iteration) {
    if (maxIterations != 0 && iteration >= maxIterations) {
        SetGameEndHook(nullptr);
        ExitGame(0);
    }
}

int RunTheWarmUp(int argc, char** argv) {
    SetGameEndHook(nullptr);
    SetIterationHook(OnWarmUpIteration);
    UseDevice(WindowDevice());
    return RunGame(argc, argv, GameMain);
}

// Every line of a script played in the window: it may not write a picture (a file shared as a demo
// could otherwise write over any file the player has; brindlemoor-replay is the tool for frames).
bool RefuseDumps(const char* file, const std::vector<ScriptLine>& lines) {
    for (const ScriptLine& line : lines) {
        if (line.command != ScriptCommand::Dump) continue;
        std::fprintf(stderr,
                     "%s:%u: a 'dump' line (brindlemoor-demo never writes a picture; brindlemoor-replay "
                     "writes frames)\n",
                     file, unsigned(line.lineNumber));
        return false;
    }
    return true;
}

}  // namespace

int Main(int argc, char** argv) {
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(usageText, stdout);
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("brindlemoor-demo %s\n", brindlemoorVersion);
        return 0;
    }
    // Said to a player who double-clicks the program, too.
    if (argc < 2) {
        return UsageError(
            "no command given\n"
            "It records and plays Brindlemoor's demos in the game's window. To watch one, drop the .demo\n"
            "file on this program, or open the file with it.\n");
    }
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
    // The options come right after FILE; for record, what follows them are the game's words.
    for (;;) {
        if (next < argc && std::strcmp(argv[next], "--trace") == 0) {
            if (command == Command::Time) return UsageError("time takes no --trace");
            if (next + 1 >= argc) return UsageError("--trace needs a file");
            tracePath = argv[next + 1];
            next += 2;
        } else if (next < argc && std::strcmp(argv[next], "--max-iterations") == 0) {
            if (command == Command::Record) return UsageError("record takes no --max-iterations");
            if (next + 1 >= argc) return UsageError("--max-iterations needs a count");
            if (!ParseIterationBound(argv[next + 1], &maxIterations)) {
                return UsageError("--max-iterations needs a count from 1 to 4294967295, not " +
                                  QuotedWord(argv[next + 1]));
            }
            next += 2;
        } else {
            break;
        }
    }
    std::vector<char*> words;
    for (int i = next; i < argc; ++i) words.push_back(argv[i]);
    if (command != Command::Record && !words.empty()) {
        return UsageError(std::string("unexpected word '") + words[0] + "' (only record takes game words)");
    }
    for (char* word : words) {
        if (std::strpbrk(word, "\r\n") != nullptr) {
            return UsageError("a game word holds a line break: " + QuotedWord(word));
        }
    }

    // Everything that can be found wrong is found before the window opens.
    std::string error;
    if (command != Command::Record) {
        std::vector<ScriptLine> lines;
        if (!ReadScriptFile(file, &lines, &error, &notes)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        if (!RefuseDumps(file, lines)) return 2;
        PlayScript(std::move(lines), file, command == Command::Play);
    }
    if (command == Command::Record) {
        std::string gameWords;
        for (char* word : words) gameWords += std::string(gameWords.empty() ? "" : " ") + word;
        std::string used;
        if (!recorder.Create(file, gameWords, &used, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        demoPathUsed = used;
        RecordInto(&recorder);
    }
    // The trace is made once the run can start, never over another file (the demo played
    // included).
    if (tracePath != nullptr) {
        trace.reset(new TraceOutput());
        if (!trace->Create(tracePath, NumberedName, maxNumberedNames, &error)) {
            recorder.Discard();
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
    }
    if (command == Command::Record) PrintLine(("demo: recording to " + demoPathUsed).c_str());
    if (trace != nullptr && trace->Path() != tracePath) {
        PrintLine(("demo: trace to " + trace->Path() + " (" + tracePath + " exists)").c_str());
    }
    // The game's own command line: this program's path, then the game words.
    std::vector<char*> gameArgv;
    gameArgv.push_back(argv[0]);
    for (char* word : words) gameArgv.push_back(word);
    gameArgv.push_back(nullptr);
    // The untimed warm-up pass of a timedemo: the same play in the window of a quiet copy of this
    // program, its output dropped, so that the files are read and the machine has settled before
    // the timed pass. (Where the system cannot start one, the timed pass is the only one.)
    if (command == Command::Time) {
        if (IsQuietCopy()) return RunTheWarmUp(int(gameArgv.size() - 1), gameArgv.data());
        RunQuietCopy(argv);
        SetTimedemoClock(&timedemo);
    }
    SetIterationHook(OnIteration);
    screenShownHook = OnScreen;
    SetGameEndHook(OnGameEnd);

    UseDevice(WindowDevice());
    UsePlayerSettings();
    return RunGame(int(gameArgv.size() - 1), gameArgv.data(), GameMain);
}

int main(int systemArgc, char** systemArgv) {
    // Started from a file browser, with no console to write to, what it says goes in a box.
    ShowStandardStreams("Brindlemoor demo");
    // The messages and the timedemo line read the same on every system, line feeds and all.
    UseBinaryStandardStreams();
    // A demo or trace cut short by a full disk or a size limit is told, not died of; so is a
    // closed standard output, which never ends a recording.
    ReportFailedWrites();
    // Before the window's threads start, so that a stop request reaches the watcher only.
    WatchStopRequests(OnStopRequest);
    try {
        // The words as UTF-8, so that a demo or trace may be named in any script.
        std::vector<std::string> arguments = ProgramArguments(systemArgc, systemArgv);
        // A file alone is played: a demo dropped on the program, or opened with it.
        if (arguments.size() == 2 && arguments[1] != "record" && arguments[1] != "play" && arguments[1] != "time" &&
            StatusOf(arguments[1]).kind == FileStatus::regularFile) {
            arguments.insert(arguments.begin() + 1, "play");
        }
        std::vector<char*> argumentPointers;
        for (std::string& argument : arguments) argumentPointers.push_back(&argument[0]);
        argumentPointers.push_back(nullptr);
        return Main(int(arguments.size()), argumentPointers.data());
    } catch (const std::bad_alloc&) {
        std::fflush(stdout);
        std::fprintf(stderr, "brindlemoor-demo: out of memory\n");
        return 2;
    }
}
