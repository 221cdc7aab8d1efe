// Runs build/brindlemoor-replay on a script and collects what it printed, for the tests that play
// the whole game.
#pragma once

#include <string>
#include <vector>

struct ReplayResult {
    int exitCode = -1;
    std::string out;
    std::string err;
    std::vector<std::string> lines;  // stdout split into lines
};

// One `tick` line of the trace.
struct TraceTick {
    int tick = 0;
    float posX = 0, posY = 0, headX = 0, headY = 0;
    int energy = 0;
    float spin = 0;
    int hits = 0, exitUnlocked = 0, mip = 0;
    std::string alive;
};

struct ReplayOptions {
    std::string root;                // --root; empty: the built artwork
    std::string workDir;             // the replay's current directory; empty: a fresh empty one
    std::vector<std::string> words;  // the game's own command line
    bool trace = true;
    std::string audio = {};  // --audio FILE; empty: none
};

std::string ArtworkDir();
std::string MakeTempDir();
// A copy of the built artwork in a fresh folder (BITMAPS/, FONTS/, SOUNDS/).
std::string CopyArtwork();
void WriteFile(const std::string& path, const std::string& text);

ReplayResult RunReplay(const std::string& script, const ReplayOptions& options = ReplayOptions());
std::vector<TraceTick> TraceTicks(const ReplayResult& result);
// The trace lines that are not ticks ("screen title", ...), with the tick count before each.
std::vector<std::string> ScreenLines(const ReplayResult& result);
