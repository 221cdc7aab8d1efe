/*
 * Turns controller state into key changes in two stages. Each setter first stores the raw input in
 * that controller's record, with sticks and triggers reduced to flags; HeldKeys then merges all
 * records into one bit mask. Announce compares that mask with the previous one in held and appends
 * the differences, so repeated input that changes no key appends nothing.
 */
#include "platform/contract/gamepad_map.h"

#include <cstddef>

#include "platform/contract/keys.h"

namespace {

// The keys a controller can press, one bit each in this order.
enum GameKeyBit : unsigned {
    // Held hands these bits out and Restore takes them back, so renumbering them changes what a
    // saved mask means.
    turnLeftBit = 1u << 0,
    turnRightBit = 1u << 1,
    turnFastBit = 1u << 2,
    fireBit = 1u << 3,
    quitBit = 1u << 4,
};

struct GameKey {
    unsigned bit;
    uint8_t scanCode;
    uint8_t ascii;
};

// clang-format off
const GameKey gameKeys[] = {
    {turnLeftBit, scanLeft, asciiNone},
    {turnRightBit, scanRight, asciiNone},
    {turnFastBit, scanLeftShift, asciiNone},
    {fireBit, scanSpace, asciiSpace},
    {quitBit, scanEscape, asciiEscape},
};
// clang-format on

// A key goes down past the first mark and up again only below the second, so a stick resting near
// the edge does not chatter.
const int pressBeyond = 12000;
const int releaseBelow = 8000;

// The earlier answer picks the mark: a reading of 9000 stays false on the way up, but stays true
// after 12000 has been reached, until the value drops to 7999 or less.
bool PastMark(bool wasPast, int value) { return wasPast ? value >= releaseBelow : value >= pressBeyond; }

bool Holds(const bool* buttons, PadButton button) { return buttons[int(button)]; }

}  // namespace

// An unknown id gets a new record with everything released. The reference lasts only until pads
// next grows or shrinks, so use it before another lookup.
GamepadMap::Pad& GamepadMap::PadFor(int id) {
    for (Pad& pad : pads)
        if (pad.id == id) return pad;
    pads.push_back(Pad{});
    pads.back().id = id;
    return pads.back();
}

// Rebuilt from every record, so letting go of the D-pad keeps the turn bit while a stick still
// holds it.
unsigned GamepadMap::HeldKeys() const {
    unsigned keys = 0;
    for (const Pad& pad : pads) {
        if (Holds(pad.buttons, PadButton::dpadLeft) || pad.stickLeft) keys |= turnLeftBit;
        if (Holds(pad.buttons, PadButton::dpadRight) || pad.stickRight) keys |= turnRightBit;
        if (Holds(pad.buttons, PadButton::leftShoulder) || Holds(pad.buttons, PadButton::rightShoulder) ||
            pad.triggerLeft)
            keys |= turnFastBit;
        if (Holds(pad.buttons, PadButton::south) || pad.triggerRight) keys |= fireBit;
        if (Holds(pad.buttons, PadButton::back)) keys |= quitBit;
    }
    return keys;
}

// Both loops need the old mask, so held is replaced last. Going from mask 1 to mask 2 appends left
// up, then right down.
void GamepadMap::Announce(unsigned nowHeld, std::vector<GamepadKeyChange>& changes) {
    for (const GameKey& key : gameKeys)
        if ((held & key.bit) && !(nowHeld & key.bit)) changes.push_back({key.scanCode, key.ascii, false});
    for (const GameKey& key : gameKeys)
        if (!(held & key.bit) && (nowHeld & key.bit)) changes.push_back({key.scanCode, key.ascii, true});
    held = nowHeld;
}

void GamepadMap::SetButton(int pad, PadButton button, bool down, std::vector<GamepadKeyChange>& changes) {
    PadFor(pad).buttons[int(button)] = down;
    Announce(HeldKeys(), changes);
}

void GamepadMap::MoveAxis(Pad& p, PadAxis axis, int value) {
    switch (axis) {
        case PadAxis::leftStickX:
            // Negating the value lets one positive test serve both directions: -15000 sets
            // stickLeft and clears stickRight.
            p.stickLeft = PastMark(p.stickLeft, -value);
            p.stickRight = PastMark(p.stickRight, value);
            break;
        case PadAxis::leftTrigger: p.triggerLeft = PastMark(p.triggerLeft, value); break;
        case PadAxis::rightTrigger: p.triggerRight = PastMark(p.triggerRight, value); break;
    }
}

void GamepadMap::SetAxis(int pad, PadAxis axis, int value, std::vector<GamepadKeyChange>& changes) {
    MoveAxis(PadFor(pad), axis, value);
    Announce(HeldKeys(), changes);
}

void GamepadMap::SetAll(int pad, const PadControls& controls, std::vector<GamepadKeyChange>& changes) {
    Pad& p = PadFor(pad);
    for (int i = 0; i < padButtonCount; ++i) p.buttons[i] = controls.buttons[i];
    MoveAxis(p, PadAxis::leftStickX, controls.leftStickX);
    MoveAxis(p, PadAxis::leftTrigger, controls.leftTrigger);
    MoveAxis(p, PadAxis::rightTrigger, controls.rightTrigger);
    Announce(HeldKeys(), changes);
}

void GamepadMap::Remove(int pad, std::vector<GamepadKeyChange>& changes) {
    for (size_t i = 0; i < pads.size(); ++i)
        if (pads[i].id == pad) {
            pads.erase(pads.begin() + long(i));
            break;
        }
    // Recomputing keeps down any key that another controller still holds.
    Announce(HeldKeys(), changes);
}

void GamepadMap::ReleaseAll(std::vector<GamepadKeyChange>& changes) {
    pads.clear();
    Announce(0, changes);
}
