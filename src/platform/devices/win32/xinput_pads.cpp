/*
 * Turns controller states into key changes: Poll reads each slot, converts its state to
 * PadControls and passes it to map, which is given changes to append to. Between polls, connected
 * holds which slots last answered and looks paces the queries to empty ones.
 */
#include "platform/devices/win32/xinput_pads.h"

namespace {

struct ButtonBit {
    uint16_t bit;
    PadButton pad;
};

// clang-format off
const ButtonBit buttons[] = {
    {xinputDpadLeft, PadButton::dpadLeft},         {xinputDpadRight, PadButton::dpadRight},
    {xinputLeftShoulder, PadButton::leftShoulder}, {xinputRightShoulder, PadButton::rightShoulder},
    {xinputA, PadButton::south},                   {xinputBack, PadButton::back},
};
// clang-format on

// A trigger's 0 to 255 on the axes' scale, 0 to 32767.
int TriggerAxis(uint8_t value) { return int(value) * 32767 / 255; }

}  // namespace

void XInputPads::Poll(std::vector<GamepadKeyChange>& changes) {
    if (read == nullptr) return;
    const bool lookAtEmptySlots = looks % emptySlotInterval == 0;
    ++looks;
    for (unsigned slot = 0; slot < xinputSlots; ++slot) {
        if (!connected[slot] && !lookAtEmptySlots) continue;
        XInputReading state;
        if (!read(slot, &state)) {
            // Runs once per disconnection, since connected is cleared right after.
            if (connected[slot]) map.Remove(int(slot), changes);
            connected[slot] = false;
            continue;
        }
        connected[slot] = true;
        PadControls controls;
        for (const ButtonBit& b : buttons) controls.buttons[int(b.pad)] = (state.buttons & b.bit) != 0;
        controls.leftStickX = state.thumbLX;
        controls.leftTrigger = TriggerAxis(state.leftTrigger);
        controls.rightTrigger = TriggerAxis(state.rightTrigger);
        map.SetAll(int(slot), controls, changes);
    }
}

void XInputPads::ReleaseAll(std::vector<GamepadKeyChange>& changes) {
    map.ReleaseAll(changes);
    for (bool& slot : connected) slot = false;
    // Needed along with clearing connected: were looks left at 61, the next 59 polls would skip
    // every slot, and a controller still plugged in would seem dead.
    looks = 0;
}
