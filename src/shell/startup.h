// Start-up: the game's entry and the driver switches of the command line.
#pragma once

#include "platform/contract/framework.h"
#include "platform/contract/kit.h"

// The driver switches of the command line, handed to the framework at start-up.
extern DriverOptions driverOptions;

// The game's main: runs start-up and the main loop; returns what MainLoop returns.
int GameMain(int argc, char** argv);
// Everything before the main loop: artwork, display, title screen, maze, font and the first reset.
void StartGame(int argc, char** argv);
void ParseDriverSwitches(int argc, char** argv);
