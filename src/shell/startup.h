// Start-up: the game's entry and the driver switches of the command line.
#pragma once

// The game's main: runs start-up and the main loop; returns what MainLoop returns.
int GameMain(int argc, char** argv);
void ParseDriverSwitches(int argc, char** argv);
