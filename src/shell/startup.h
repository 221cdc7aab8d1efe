// Start-up: the game's entry and the driver switches of the command line.
#pragma once

#include "platform/framework.h"
#include "platform/kit.h"

// The driver switches of the command line, handed to the framework at start-up.
extern DriverOptions driverOptions;
// From FrameworkInit; its first field is the draw DC.
extern FrameworkContext* framework;

// The game's main: runs start-up and the main loop; returns what MainLoop returns.
int GameMain(int argc, char** argv);
// Everything before the main loop: artwork, display, title screen, maze, font and the first reset.
void StartGame(int argc, char** argv);
void ParseDriverSwitches(int argc, char** argv);

// Loads a bitmap with its palette or ends the game: with missingMessage when the file is not there,
// with missingMessage and the reason in brackets when it is there but unusable.
BitmapRecord* LoadBitmapOrFail(const char* fileName, const char* missingMessage);
// Ends the game after a failed bitmap or font load, adding the reason when the file was there.
[[noreturn]] void FailToLoad(const char* missingMessage);
