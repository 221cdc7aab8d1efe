// The game in the page: the window program's start-up on the page's device, and what only the page
// offers, chosen by the page from its address (the player's page has none of them):
//   --script FILE     (index.html?script=FILE) plays a replay script or demo as fast as the game
//                     goes, every frame shown on the canvas, printing what the replay tool's --trace
//                     prints, and a demo's outcome against the one recorded;
//   --timedemo FILE   (index.html?timedemo=FILE) plays it as fast as the game goes and prints the
//                     timedemo line;
//   --watch FILE      (a demo opened or dropped on the page) plays it at 60 iterations a second,
//                     each picture that waits for a key in view for a second, and prints its outcome;
//   --record FILE     (index.html?record) plays normally and records what the player does to FILE,
//                     completed however the game ends, for the page to offer as a download.
// Words after FILE are the game's own command line, as with the replay tool.
#include <emscripten.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/contract/framework.h"
#include "platform/devices/web/web_device.h"
#include "platform/devices/window_device.h"
#include "platform/host/host.h"
#include "platform/host/player_settings.h"
#include "platform/scripts/script_recorder.h"
#include "platform/scripts/script_runner.h"
#include "platform/scripts/timedemo.h"
#include "shell/screens.h"
#include "shell/startup.h"
#include "trace/game_trace.h"

namespace {

bool traced = false;
bool timed = false;
bool recording = false;
ScriptRecorder recorder;
ScriptNotes notes;
std::string lastTickLine = noIterationOutcome;
TimedemoClock timedemo;

void OnIteration(unsigned long iteration) {
    lastTickLine = GameTraceLine(iteration);
    if (traced) std::printf("%s\n", lastTickLine.c_str());
}

// The page words a waiting picture for touch ("Tap to start") by its name.
// clang-format off
EM_JS(void, PageScreenShown, (const char* screenName), {
    if (Module.screenShown) Module.screenShown(UTF8ToString(screenName));
});
// clang-format on

void OnScreen(const char* screenName) {
    if (traced) std::printf("%s\n", ScreenTraceLine(screenName).c_str());
    if (recording) recorder.ScreenShown();
    PageScreenShown(screenName);
}

// The game is over, by whatever path: the page hears how (the exit code, a demo's outcome, the
// recording to offer) before it shows the end.
// clang-format off
EM_JS(void, PageGameEnded, (int exitCode), {
    if (Module.warmUp) return;   // a timedemo's untimed pass: the timed one follows
    Module.exitCode = exitCode;
    if (Module.showDemoResult) Module.showDemoResult();
});
// clang-format on

int Outcome(int exitCode) {
    if (recording) {
        recorder.Finish(lastTickLine);
        return exitCode;
    }
    if (ScriptStopped()) {
        std::fprintf(stderr, "demo: stopped before its end\n");
        return exitCode;
    }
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

int OnGameEnd(int exitCode) {
    exitCode = Outcome(exitCode);
    std::fflush(stdout);
    std::fflush(stderr);
    PageGameEnded(exitCode);
    return exitCode;
}

// What the page's address asked for, made ready inside the game, so that a demo or recording that
// cannot be had ends it as a fatal error does; then the game itself.
const char* scriptPath = nullptr;
std::string gameWords;

int PlayedGame(int argc, char** argv) {
    std::string error;
    if (recording) {
        std::string used;
        if (!recorder.Create(scriptPath, gameWords, &used, &error)) HostFatalError(error.c_str());
        RecordInto(&recorder);
    } else {
        const bool watched = !traced && !timed;
        if (!PlayScriptFile(scriptPath, watched, &error, &notes)) HostFatalError(error.c_str());
        WebDevicePlaysScript(true);
        if (timed) SetTimedemoClock(&timedemo);
    }
    SetIterationHook(OnIteration);
    return GameMain(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
    UseDevice(WindowDevice());
    UsePlayerSettings();
    const char* mode = argc >= 3 ? argv[1] : "";
    const bool played = std::strcmp(mode, "--script") == 0 || std::strcmp(mode, "--timedemo") == 0 ||
                        std::strcmp(mode, "--watch") == 0;
    recording = std::strcmp(mode, "--record") == 0;
    SetGameEndHook(OnGameEnd);
    screenShownHook = OnScreen;
    if (!played && !recording) return RunGameFromCommandLine(argc, argv, GameMain);

    traced = std::strcmp(mode, "--script") == 0;
    timed = std::strcmp(mode, "--timedemo") == 0;
    scriptPath = argv[2];
    std::vector<char*> gameArgv = {argv[0]};
    for (int i = 3; i < argc; ++i) {
        gameArgv.push_back(argv[i]);
        gameWords += std::string(gameWords.empty() ? "" : " ") + argv[i];
    }
    gameArgv.push_back(nullptr);
    const int result = RunGame(int(gameArgv.size() - 1), gameArgv.data(), PlayedGame);
    std::fflush(stdout);
    return result;
}
