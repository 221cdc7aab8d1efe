/*
 * Turns controller events into key changes by keeping each pad's state and comparing what all pads
 * together hold with what was last announced. Feed updates one pad, HeldKeys folds the pads into a
 * bit mask, and Announce appends the differences and remembers the mask. ReleaseAll ends in the
 * same step with an empty mask.
 */
#include "platform/sdl/sdl_gamepad_map.h"

#include "platform/keys.h"

namespace {

// The keys a controller can press, one bit each in this order.
enum GameKeyBit : unsigned {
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

// Announce walks this table, so a key bit without a row here would never be reported.
const GameKey gameKeys[] = {
    {turnLeftBit, scanLeft, asciiNone},
    {turnRightBit, scanRight, asciiNone},
    {turnFastBit, scanLeftShift, asciiNone},
    {fireBit, scanSpace, asciiSpace},
    {quitBit, scanEscape, asciiEscape},
};

// Axis values run from -32768 to 32767 (triggers from 0). A key goes down past the first mark and
// up again only below the second, so a stick resting near the edge does not chatter.
const int pressBeyond = 12000;
const int releaseBelow = 8000;

// At 10000, between the marks, the answer stays as it was: a held key stays held, a free one stays
// free.
bool PastMark(bool wasPast, int value) { return wasPast ? value >= releaseBelow : value >= pressBeyond; }

}  // namespace

// An unknown id gets a new entry with nothing held. The reference is good only until pads next
// grows or shrinks.
GamepadTranslator::Pad& GamepadTranslator::PadFor(SDL_JoystickID id) {
    for (Pad& pad : pads)
        if (pad.id == id) return pad;
    pads.push_back(Pad{});
    pads.back().id = id;
    return pads.back();
}

unsigned GamepadTranslator::HeldKeys() const {
    unsigned keys = 0;
    for (const Pad& pad : pads) {
        if (pad.buttons[SDL_CONTROLLER_BUTTON_DPAD_LEFT] || pad.stickLeft) keys |= turnLeftBit;
        if (pad.buttons[SDL_CONTROLLER_BUTTON_DPAD_RIGHT] || pad.stickRight) keys |= turnRightBit;
        if (pad.buttons[SDL_CONTROLLER_BUTTON_LEFTSHOULDER] || pad.buttons[SDL_CONTROLLER_BUTTON_RIGHTSHOULDER] ||
            pad.triggerLeft)
            keys |= turnFastBit;
        if (pad.buttons[SDL_CONTROLLER_BUTTON_A] || pad.triggerRight) keys |= fireBit;
        if (pad.buttons[SDL_CONTROLLER_BUTTON_BACK]) keys |= quitBit;
    }
    return keys;
}

// Going from left to right in one event gives left up, then right down. A key held by two pads
// keeps its bit when one lets go, so nothing is appended.
void GamepadTranslator::Announce(unsigned nowHeld, std::vector<GamepadKeyChange>& changes) {
    for (const GameKey& key : gameKeys)
        if ((held & key.bit) && !(nowHeld & key.bit)) changes.push_back({key.scanCode, key.ascii, false});
    for (const GameKey& key : gameKeys)
        if (!(held & key.bit) && (nowHeld & key.bit)) changes.push_back({key.scanCode, key.ascii, true});
    held = nowHeld;
}

void GamepadTranslator::Feed(const SDL_Event& event, std::vector<GamepadKeyChange>& changes) {
    switch (event.type) {
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const SDL_ControllerButtonEvent& b = event.cbutton;
        // The button number indexes a fixed array, so one past its end is dropped.
        if (b.button >= SDL_CONTROLLER_BUTTON_MAX) return;
        PadFor(b.which).buttons[b.button] = b.state == SDL_PRESSED;
        break;
    }
    case SDL_CONTROLLERAXISMOTION: {
        const SDL_ControllerAxisEvent& a = event.caxis;
        Pad& pad = PadFor(a.which);
        // As an int, -32768 negates to 32768 without overflow.
        const int value = a.value;
        if (a.axis == SDL_CONTROLLER_AXIS_LEFTX) {
            pad.stickLeft = PastMark(pad.stickLeft, -value);
            pad.stickRight = PastMark(pad.stickRight, value);
        } else if (a.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) {
            pad.triggerLeft = PastMark(pad.triggerLeft, value);
        } else if (a.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
            pad.triggerRight = PastMark(pad.triggerRight, value);
        } else {
            return;
        }
        break;
    }
    // With the entry gone, keys that only this pad held drop out of HeldKeys and are released
    // below.
    case SDL_CONTROLLERDEVICEREMOVED:
        for (size_t i = 0; i < pads.size(); ++i)
            if (pads[i].id == event.cdevice.which) {
                pads.erase(pads.begin() + long(i));
                break;
            }
        break;
    default:
        return;
    }
    Announce(HeldKeys(), changes);
}

void GamepadTranslator::ReleaseAll(std::vector<GamepadKeyChange>& changes) {
    pads.clear();
    Announce(0, changes);
}
