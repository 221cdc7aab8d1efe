// A stand-in for the game's entry, so that the kit and framework link without the game.
#pragma once

// What GameMain runs; null returns 0 at once.
extern int (*fakeGameMain)(int argc, char** argv);
