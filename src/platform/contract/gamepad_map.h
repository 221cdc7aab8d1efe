// Game controllers as the keyboard keys the game already reads, the same on every device: the
// left stick's x axis and the D-pad turn (the arrows), a shoulder button or the left trigger turns
// fast (left Shift), the south face button (A) or the right trigger fires and goes on from a
// picture (Space), Back quits (Escape). A device tells the map what each controller's buttons and
// axes do; the map says which game keys go down and up. A game key is held while any controller
// holds it; a controller that goes away lets go of what it held.
#pragma once

#include <cstdint>
#include <vector>

// A game key a controller pressed or let go: its scan code and the ASCII byte its event carries
// (what the keyboard's key gives).
struct GamepadKeyChange {
    uint8_t scanCode;
    uint8_t ascii;
    bool down;
};

// The controls the game uses, by where they sit on a controller.
enum class PadButton { dpadLeft, dpadRight, leftShoulder, rightShoulder, south, back };
constexpr int padButtonCount = 6;
// Axes run from -32768 to 32767, the triggers from 0 to 32767.
enum class PadAxis { leftStickX, leftTrigger, rightTrigger };

// Everything of one controller at once, for a device that reads a controller's whole state.
struct PadControls {
    bool buttons[padButtonCount] = {};  // indexed by PadButton
    int leftStickX = 0, leftTrigger = 0, rightTrigger = 0;
};

class GamepadMap {
public:
    // pad is the device's own name for one controller. Each call appends what it changes
    // (releases before presses) to changes.
    void SetButton(int pad, PadButton button, bool down, std::vector<GamepadKeyChange>& changes);
    void SetAxis(int pad, PadAxis axis, int value, std::vector<GamepadKeyChange>& changes);
    // The whole state in one step: a key one control lets go as another takes it is held on.
    void SetAll(int pad, const PadControls& controls, std::vector<GamepadKeyChange>& changes);
    void Remove(int pad, std::vector<GamepadKeyChange>& changes);
    // Lets go of every controller, appending the releases of the keys still held.
    void ReleaseAll(std::vector<GamepadKeyChange>& changes);

    // What the map holds of one controller; with the keys held, everything a saved state keeps.
    struct Pad {
        int id;
        bool buttons[padButtonCount];
        bool stickLeft, stickRight;      // the left stick's x axis past its dead zone
        bool triggerLeft, triggerRight;  // the triggers pulled past half-way-ish
    };
    const std::vector<Pad>& Pads() const { return pads; }
    unsigned Held() const { return held; }
    // Puts back what Pads and Held gave, saying nothing of what changes.
    void Restore(const std::vector<Pad>& savedPads, unsigned savedHeld) {
        pads = savedPads;
        held = savedHeld;
    }

private:
    Pad& PadFor(int id);
    static void MoveAxis(Pad& pad, PadAxis axis, int value);
    unsigned HeldKeys() const;
    void Announce(unsigned nowHeld, std::vector<GamepadKeyChange>& changes);

    std::vector<Pad> pads;
    unsigned held = 0;  // one bit a game key, in the order of the key table
};
