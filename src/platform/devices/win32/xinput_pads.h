// Controllers on Windows through XInput, mapped by the table every device shares
// (platform/contract/gamepad_map.h). XInput is asked for the state of each of its four slots;
// what changed since the last look becomes game keys. A controller plugged in while the game runs
// is taken up within a second; one pulled out lets go of what it held. This part makes no system
// call, so that it can be tested with a stand-in for XInput; xinput_library.h loads the real one.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/contract/gamepad_map.h"

// One controller's state as XInput reports it (its gamepad record).
struct XInputReading {
    uint16_t buttons = 0;
    uint8_t leftTrigger = 0, rightTrigger = 0;  // 0 to 255
    int16_t thumbLX = 0, thumbLY = 0, thumbRX = 0, thumbRY = 0;
};

// XInput's button bits.
constexpr uint16_t xinputDpadLeft = 0x0004;
constexpr uint16_t xinputDpadRight = 0x0008;
constexpr uint16_t xinputBack = 0x0020;
constexpr uint16_t xinputLeftShoulder = 0x0100;
constexpr uint16_t xinputRightShoulder = 0x0200;
constexpr uint16_t xinputA = 0x1000;

constexpr unsigned xinputSlots = 4;
// Asking after an empty slot is slow (the system looks for a new device each time), so an empty
// slot is asked after only once in this many looks: once a second at 60 a second.
constexpr unsigned emptySlotInterval = 60;

// Fills reading with the state of the controller in slot (0 to 3); false when there is none.
typedef bool (*XInputRead)(unsigned slot, XInputReading* reading);

class XInputPads {
public:
    explicit XInputPads(XInputRead reader) : read(reader) {}
    // One look at the controllers: appends the key changes since the last (releases before
    // presses). Nothing when read is null (no XInput on this system).
    void Poll(std::vector<GamepadKeyChange>& changes);
    // Lets go of every controller (the focus went elsewhere, the game ends), appending the releases
    // of the keys still held; the next look takes up what is still held afresh.
    void ReleaseAll(std::vector<GamepadKeyChange>& changes);

private:
    XInputRead read;
    GamepadMap map;
    bool connected[xinputSlots] = {};
    unsigned long looks = 0;
};
