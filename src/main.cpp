// The game in its window. This is the one place that knows both ends: it hands the game's start-up
// to the platform, and the back end linked beside it (SDL2, or Win32 on Windows) shows the game.
#include "platform/framework.h"
#include "shell/startup.h"

// On Windows the game's words come from the process's own command line, split by the start-up
// rules (RunGameFromCommandLine); elsewhere main's words are the game's.
int main(int argc, char** argv) { return RunGameFromCommandLine(argc, argv, GameMain); }
