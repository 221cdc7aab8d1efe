/*
 * Supplies a GameMain that forwards to a replaceable function pointer, so a test can choose what
 * the game does.
 */
#include "fake_game.h"

#include "shell/startup.h"

int (*fakeGameMain)(int argc, char** argv) = nullptr;

int GameMain(int argc, char** argv) { return fakeGameMain != nullptr ? fakeGameMain(argc, argv) : 0; }
