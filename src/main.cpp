// The game in its window. This is the one place that knows both ends: it hands the game's start-up
// to the platform, and the window device of the system being built for (SDL2, or Win32 on Windows,
// or the page) shows the game.
#include "platform/contract/framework.h"
#include "platform/devices/window_device.h"
#include "platform/host/host.h"
#include "platform/host/player_settings.h"
#include "platform/os/os.h"
#include "shell/startup.h"

// On Windows the game's words come from the process's own command line, split by the start-up
// rules (RunGameFromCommandLine); elsewhere main's words are the game's.
int main(int argc, char** argv) {
    // A screenshot past the largest file allowed is told, as any failed save is, and a closed
    // standard output (where a screenshot's path is printed) is told once, rather than the system
    // ending the game.
    ReportFailedWrites();
    UseDevice(WindowDevice());
    UsePlayerSettings();
    return RunGameFromCommandLine(argc, argv, GameMain);
}
