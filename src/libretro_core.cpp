// The game as a libretro core. Like main.cpp for the window, this is the one place that knows both
// ends: it hands the libretro device the game's start-up, its title picture, its saved state and
// its trace lines, and the artwork the core carries inside.
#include "platform/devices/libretro/libretro_game.h"
#include "shell/saved_game.h"
#include "shell/screens.h"
#include "shell/startup.h"
#include "trace/game_trace.h"

extern const BuiltInArtworkFile brindlemoorArtwork[];
extern const size_t brindlemoorArtworkCount;

const LibretroGame libretroGame = {
    GameMain,      ShowTitleScreen, SaveGameState,      LoadGameState,
    GameTraceLine, OutcomeMessage,  brindlemoorArtwork, brindlemoorArtworkCount,
};
