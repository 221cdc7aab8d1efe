// What the libretro core needs of the game, handed over by the core's own main
// (src/libretro_core.cpp), the way each program's main hands its device the game's entry point.
#pragma once

#include <string>

#include "platform/contract/framework.h"
#include "platform/files/artwork_search.h"

class StateReader;
class StateWriter;

struct LibretroGame {
    GameEntry main;                       // the game's own main: start-up, the title, the main loop
    void (*showTitle)();                  // the title picture, waiting for its key (start-up shows it first)
    void (*saveState)(StateWriter& out);  // the game's own state: the world, the maze, the objects
    bool (*loadState)(StateReader& in);
    // The trace line of an iteration, a demo's outcome (its "# final" line), and the message
    // comparing the two.
    std::string (*traceLine)(unsigned long iteration);
    std::string (*outcomeMessage)(const std::string& expected, const std::string& got, bool* same);
    // The generated artwork, byte for byte, so that the core is one file to install.
    const BuiltInArtworkFile* artwork;
    size_t artworkCount;
};

// Defined by the core's main.
extern const LibretroGame libretroGame;
