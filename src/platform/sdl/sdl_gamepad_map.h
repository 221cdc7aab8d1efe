// Game controllers through SDL's game controller API, as the keyboard keys the game already
// reads: the left stick's x axis and the D-pad turn (the arrows), a shoulder button or the left
// trigger turns fast (left Shift), the south face button (A) or the right trigger fires and goes
// on from a picture (Space), Back quits (Escape). A controller feeds the same key-state table and
// key events as the keyboard, so the game, its demos and its replays cannot tell them apart.
// Controllers plugged in while the game runs are used at once.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

// A game key a controller pressed or let go: its scan code and the ASCII byte its event carries
// (what the keyboard's key gives).
struct GamepadKeyChange {
    uint8_t scanCode;
    uint8_t ascii;
    bool down;
};

// Controller events in, key changes out; no SDL calls, so it can be tested with made-up events.
// A game key is held while any controller holds it; the changes mark where that begins and ends.
class GamepadTranslator {
public:
    // Appends to changes what event changes (releases before presses); other events change nothing.
    void Feed(const SDL_Event& event, std::vector<GamepadKeyChange>& changes);
    // Lets go of every controller, appending the releases of the keys still held.
    void ReleaseAll(std::vector<GamepadKeyChange>& changes);

private:
    struct Pad {
        SDL_JoystickID id;
        bool buttons[SDL_CONTROLLER_BUTTON_MAX];
        bool stickLeft, stickRight;       // the left stick's x axis past its dead zone
        bool triggerLeft, triggerRight;   // the triggers pulled past half-way-ish
    };
    Pad& PadFor(SDL_JoystickID id);
    unsigned HeldKeys() const;
    void Announce(unsigned nowHeld, std::vector<GamepadKeyChange>& changes);

    std::vector<Pad> pads;
    unsigned held = 0;   // one bit a game key, in the order of the key table
};
