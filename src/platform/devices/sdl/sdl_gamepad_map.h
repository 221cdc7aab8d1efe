// Game controllers through SDL's game controller API, as the keyboard keys the game already
// reads, by the table every device shares (platform/contract/gamepad_map.h). A controller feeds
// the same key-state table and key events as the keyboard, so the game, its demos and its replays
// cannot tell them apart. Controllers plugged in while the game runs are used at once.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/contract/gamepad_map.h"

// Controller events in, key changes out; no SDL calls, so it can be tested with made-up events.
class GamepadTranslator {
public:
    // Appends to changes what event changes (releases before presses); other events change nothing.
    void Feed(const SDL_Event& event, std::vector<GamepadKeyChange>& changes);
    // Lets go of every controller, appending the releases of the keys still held.
    void ReleaseAll(std::vector<GamepadKeyChange>& changes) { map.ReleaseAll(changes); }

private:
    GamepadMap map;
};
