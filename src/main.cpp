// The game in its window. This is the one place that knows both ends: it hands the game's start-up
// to the platform, and the SDL2 back end linked beside it shows the game.
#include "platform/framework.h"
#include "shell/startup.h"

int main(int argc, char** argv) { return RunGame(argc, argv, GameMain); }
