// brindlemoor-replay: runs the game on the headless device, driven by a script, and with
// --trace prints the game state after every main-loop iteration and each screen shown. A demo's
// recorded outcome is compared with the one reached; --timedemo times the play (and mixes the
// sound, writing none); --audio writes the mix of the whole run as a 48 kHz stereo WAV file;
// --max-iterations stops a script from elsewhere after N iterations.
//
//   brindlemoor-replay [--trace] [--timedemo] [--root DIR] [--audio FILE.wav] [--max-iterations N] SCRIPT [game words...]
//   brindlemoor-replay --version
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "brindlemoor_version.h"
#include "objects/scene_object.h"
#include "platform/contract/framework.h"
#include "platform/devices/headless/headless_device.h"
#include "platform/host/host.h"
#include "platform/scripts/script_runner.h"
#include "platform/contract/kit.h"
#include "platform/files/wav_file.h"
#include "platform/host/mixer.h"
#include "platform/files/picture_file.h"
#include "platform/os/os.h"
#include "platform/os/whole_file.h"
#include "platform/scripts/script.h"
#include "platform/scripts/timedemo.h"
#include "shell/screens.h"
#include "shell/startup.h"
#include "trace/game_trace.h"
#include "trace/trace_output.h"

namespace {

const char usageText[] =
    "usage: brindlemoor-replay [--trace] [--timedemo] [--root DIR] [--audio FILE.wav] [--max-iterations N] SCRIPT [game words...]\n"
    "       brindlemoor-replay --version\n";

bool trace = false;
bool timed = false;
const char* root = nullptr;
const char* audioPath = nullptr;
unsigned long maxIterations = 0;  // 0: no limit
ScriptNotes notes;
std::string lastTickLine = noIterationOutcome;
TimedemoClock timedemo;
WavWriter audio;
bool audioWanted = false;
// The trace and the timedemo line; a write that fails (a full disk, a closed pipe) is told.
TraceOutput output(stdout, "standard output");

// The exit code when the trace could not be written.
constexpr int notWrittenExitCode = 1;
// The exit code when --max-iterations stopped the play.
constexpr int iterationLimitExitCode = 4;

int UsageError(const char* why, const char* what) {
    std::fprintf(stderr, "brindlemoor-replay: %s%s\n%s", why, what, usageText);
    return 2;
}

// Flushes the output; false, saying why, when anything written to it was lost.
bool OutputWritten() {
    if (output.Close()) return true;
    std::fprintf(stderr, "brindlemoor-replay: trace not written: %s\n", output.Error().c_str());
    return false;
}

void WriteAudio(const int16_t* frames, size_t frameCount) { audio.Append(frames, frameCount); }

void OnIteration(unsigned long iteration) {
    // One iteration more than allowed: it is left out of the trace, and the run ends.
    if (maxIterations != 0 && iteration > maxIterations) {
        bool written = OutputWritten();
        std::fprintf(stderr, "brindlemoor-replay: stopped after %lu iterations (--max-iterations)\n", maxIterations);
        HostAbandonGame(written ? iterationLimitExitCode : notWrittenExitCode);
    }
    lastTickLine = GameTraceLine(iteration);
    // A trace that cannot be written ends the run at once: the rest of it would be lost too.
    if (trace && !output.Line(lastTickLine)) HostAbandonGame(OutputWritten() ? 0 : notWrittenExitCode);
}

void TraceScreen(const char* screenName) {
    if (!output.Line(ScreenTraceLine(screenName))) HostAbandonGame(OutputWritten() ? 0 : notWrittenExitCode);
}

// The game is over: the timedemo line, and a demo's outcome against the one recorded.
int OnGameEnd(int exitCode) {
    if (timed) {
        timedemo.Stop();
        output.Line(timedemo.Summary());
    }
    if (!OutputWritten()) return exitCode != 0 ? exitCode : notWrittenExitCode;
    std::string why;
    if (audioWanted && !audio.Finish(&why)) {
        std::fprintf(stderr, "brindlemoor-replay: --audio: cannot write %s (%s)\n", QuotedWord(audioPath).c_str(),
                     why.c_str());
        if (exitCode == 0) exitCode = 2;
    }
    if (exitCode != 0 || !notes.hasFinal) return exitCode;
    bool same = false;
    std::fprintf(stderr, "%s\n", OutcomeMessage(notes.finalOutcome, lastTickLine, &same).c_str());
    return same ? exitCode : 3;
}

bool IsDirectory(const char* path) { return StatusOf(path).kind == FileStatus::directory; }

// The game's own command line: this tool's path, then the words after the script.
std::vector<char*> GameArgv(char* program, int wordCount, char** words) {
    std::vector<char*> gameArgv;
    gameArgv.push_back(program);
    for (int i = 0; i < wordCount; ++i) gameArgv.push_back(words[i]);
    gameArgv.push_back(nullptr);
    return gameArgv;
}

int RunTheGame(int argc, char** argv) { return RunGame(argc, argv, GameMain); }

// The warm-up pass ends where --max-iterations would end the timed one.
void OnWarmUpIteration(unsigned long iteration) {
    if (maxIterations != 0 && iteration >= maxIterations) HostAbandonGame(0);
}

int RunTheWarmUp(int argc, char** argv) {
    SetIterationHook(OnWarmUpIteration);
    return RunTheGame(argc, argv);
}

// Every dump line's file is checked before the game starts: one that could never be written (a
// folder, a FIFO, a device, a link, a file that is no picture) is refused at once, not after the
// play up to it.
bool CheckDumps(const char* script, const std::vector<ScriptLine>& lines) {
    for (const ScriptLine& line : lines) {
        if (line.command != ScriptCommand::Dump) continue;
        const std::string why = WholeFile::Refusal(line.path, NotAPicture);
        if (why.empty()) continue;
        std::fprintf(stderr, "%s:%u: couldn't write the frame to %s (%s)\n", script, unsigned(line.lineNumber),
                     QuotedWord(line.path).c_str(), why.c_str());
        return false;
    }
    return true;
}

// The options, one row each: a new one is one more row. An option with a value says what it
// needs; take receives the value (null for an option without one) and returns the start of an
// error message (the value follows it), or null when it is taken.
struct Option {
    const char* name;
    const char* needs;  // "a directory"; null for an option without a value
    const char* (*take)(const char* value);
};

// clang-format off
const Option options[] = {
    {"--trace", nullptr, [](const char*) -> const char* { trace = true; return nullptr; }},
    {"--timedemo", nullptr, [](const char*) -> const char* { timed = true; return nullptr; }},
    {"--root", "a directory",
     [](const char* value) -> const char* {
         root = value;
         return IsDirectory(value) ? nullptr : "--root: not a directory: ";
     }},
    {"--audio", "a file", [](const char* value) -> const char* { audioPath = value; return nullptr; }},
    {"--max-iterations", "a count",
     [](const char* value) -> const char* {
         return ParseIterationBound(value, &maxIterations) ? nullptr : "--max-iterations needs a count from 1 to 4294967295, not ";
     }},
};
// clang-format on

int Main(int argc, char** argv) {
    // The trace and the messages are compared byte for byte with other systems'.
    UseBinaryStandardStreams();
    // A trace cut short by a size limit or a closed pipe is told, not died of.
    ReportFailedWrites();
    int next = 1;
    while (next < argc && argv[next][0] == '-' && argv[next][1] != '\0') {
        const char* word = argv[next];
        if (std::strcmp(word, "--version") == 0) {
            std::printf("brindlemoor-replay %s\n", brindlemoorVersion);
            return OutputWritten() ? 0 : notWrittenExitCode;
        }
        if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0) {
            std::fputs(usageText, stdout);
            return OutputWritten() ? 0 : notWrittenExitCode;
        }
        const Option* option = nullptr;
        for (const Option& o : options) {
            if (std::strcmp(word, o.name) == 0) option = &o;
        }
        if (option == nullptr) return UsageError("unknown option ", word);
        const char* value = nullptr;
        if (option->needs != nullptr) {
            if (next + 1 >= argc) return UsageError(option->name, (std::string(" needs ") + option->needs).c_str());
            value = argv[next + 1];
        }
        if (const char* why = option->take(value))
            return UsageError(why, value != nullptr ? QuotedWord(value).c_str() : "");
        next += option->needs != nullptr ? 2 : 1;
    }
    if (next >= argc) return UsageError("no script given", "");

    std::string error;
    UseDevice(HeadlessDevice());
    std::vector<ScriptLine> lines;
    if (!ReadScriptFile(argv[next], &lines, &error, &notes)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    if (!CheckDumps(argv[next], lines)) return 2;
    PlayScript(std::move(lines), argv[next], false);
    ++next;
    if (root != nullptr) SetKitRootPath(root);
    std::vector<char*> gameArgv = GameArgv(argv[0], argc - next, argv + next);
    // The untimed warm-up pass of a timedemo: the same play in a quiet copy of this tool, started
    // below, so that the files are read and the processor has settled before the timed pass. The
    // copy writes nothing: no trace, no sound, no frame.
    if (timed && IsQuietCopy()) return RunTheWarmUp(int(gameArgv.size() - 1), gameArgv.data());
    // The sound's file is begun before the warm-up pass, so that one it cannot go to is told at
    // once; only the timed pass writes to it.
    if (audioPath != nullptr) {
        if (!audio.Open(audioPath, mixChannels, mixRate, &error)) {
            std::fprintf(stderr, "brindlemoor-replay: --audio: cannot write %s (%s)\n", QuotedWord(audioPath).c_str(),
                         error.c_str());
            return 2;
        }
        audioWanted = true;
    }
    if (timed) RunQuietCopy(argv);
    if (audioWanted) SetSoundOutput(WriteAudio);
    SetIterationHook(OnIteration);
    if (trace) screenShownHook = TraceScreen;
    if (timed) SetTimedemoClock(&timedemo);
    SetGameEndHook(OnGameEnd);
    int result = RunTheGame(int(gameArgv.size() - 1), gameArgv.data());
    if (result == 0 && !OutputWritten()) result = notWrittenExitCode;
    return result;
}

}  // namespace

int main(int systemArgc, char** systemArgv) {
    // To a console, the words as text (its code page cannot hold every name); elsewhere as bytes.
    ShowStandardStreams("Brindlemoor replay tool");
    try {
        // The words as UTF-8, so that a script or folder may be named in any script.
        std::vector<std::string> arguments = ProgramArguments(systemArgc, systemArgv);
        std::vector<char*> argumentPointers;
        for (std::string& argument : arguments) argumentPointers.push_back(&argument[0]);
        argumentPointers.push_back(nullptr);
        return Main(int(arguments.size()), argumentPointers.data());
    } catch (const std::bad_alloc&) {
        std::fflush(stdout);
        std::fprintf(stderr, "brindlemoor-replay: out of memory\n");
        return 2;
    }
}
