#include "platform/devices/libretro/libretro_input.h"

#include <cstring>
#include <vector>

#include "platform/contract/kit.h"
#include "platform/devices/libretro/libretro_keys.h"
#include "platform/host/saved_state.h"

namespace libretro {
namespace {

// Per scan code, the key code and ASCII byte of the keyboard key that holds it down.
struct HeldKey {
    uint16_t keycode;
    uint8_t ascii;
    bool held;
};
HeldKey keyboard[256];
TurnInput keyboardEvents;
GamepadMap pads;

}  // namespace

void KeyboardEvent(bool down, unsigned keycode, uint32_t character) {
    const uint8_t scanCode = ScanCodeOfRetroKey(keycode);
    // A character the front end sends without a key has no place on the keyboard: the key's own
    // event carries what it types.
    if (scanCode == 0) return;
    HeldKey& key = keyboard[scanCode];
    if (down) {
        const uint8_t ascii = AsciiOfRetroKey(keycode, character);
        keyboardEvents.push_back({key.held ? uint16_t(EVT_KEYREPEAT) : uint16_t(EVT_KEYDOWN), scanCode, ascii});
        key = HeldKey{uint16_t(keycode), ascii, true};
    } else if (key.held) {
        keyboardEvents.push_back({uint16_t(EVT_KEYUP), scanCode, key.ascii});
        key.held = false;
    }
}

TurnInput TakeInput(bool (*isHeld)(unsigned keycode), const PadControls (&controls)[padPorts]) {
    TurnInput turn;
    turn.swap(keyboardEvents);
    if (isHeld != nullptr) {
        for (int scanCode = 1; scanCode < 256; ++scanCode) {
            HeldKey& key = keyboard[scanCode];
            if (!key.held || isHeld(key.keycode)) continue;
            turn.push_back({uint16_t(EVT_KEYUP), uint8_t(scanCode), key.ascii});
            key.held = false;
        }
    }
    std::vector<GamepadKeyChange> changes;
    for (int port = 0; port < padPorts; ++port) pads.SetAll(port, controls[port], changes);
    for (const GamepadKeyChange& change : changes) {
        turn.push_back({change.down ? uint16_t(EVT_KEYDOWN) : uint16_t(EVT_KEYUP), change.scanCode, change.ascii});
    }
    return turn;
}

void ResetInput() {
    std::memset(keyboard, 0, sizeof keyboard);
    keyboardEvents.clear();
    pads = GamepadMap();
}

void SaveControlsState(StateWriter& out) {
    out.Tag("CTRL");
    for (const HeldKey& key : keyboard) {
        out.Value(key.keycode);
        out.Value(key.ascii);
        out.Value(uint8_t(key.held));
    }
    out.Value(uint32_t(pads.Pads().size()));
    for (const GamepadMap::Pad& pad : pads.Pads()) {
        out.Value(int32_t(pad.id));
        for (bool button : pad.buttons) out.Value(uint8_t(button));
        for (bool past : {pad.stickLeft, pad.stickRight, pad.triggerLeft, pad.triggerRight}) out.Value(uint8_t(past));
    }
    out.Value(uint32_t(pads.Held()));
}

bool LoadControlsState(StateReader& in) {
    if (!in.Tag("CTRL")) return false;
    HeldKey readKeyboard[256];
    uint8_t flag = 0;
    for (HeldKey& key : readKeyboard) {
        if (!in.Value(&key.keycode) || !in.Value(&key.ascii) || !in.Value(&flag) || !in.Check(flag <= 1, "a key neither up nor down")) {
            return false;
        }
        key.held = flag != 0;
    }
    uint32_t count = 0;
    if (!in.Value(&count) || !in.Check(count <= uint32_t(padPorts), "more controllers than ports")) return false;
    std::vector<GamepadMap::Pad> readPads(count);
    for (GamepadMap::Pad& pad : readPads) {
        int32_t id = 0;
        if (!in.Value(&id) || !in.Check(id >= 0 && id < padPorts, "a controller in no port")) return false;
        pad.id = id;
        bool* flags[padButtonCount + 4];
        for (int i = 0; i < padButtonCount; ++i) flags[i] = &pad.buttons[i];
        flags[padButtonCount] = &pad.stickLeft;
        flags[padButtonCount + 1] = &pad.stickRight;
        flags[padButtonCount + 2] = &pad.triggerLeft;
        flags[padButtonCount + 3] = &pad.triggerRight;
        for (bool* value : flags) {
            if (!in.Value(&flag) || !in.Check(flag <= 1, "a button neither up nor down")) return false;
            *value = flag != 0;
        }
    }
    uint32_t held = 0;
    if (!in.Value(&held) || !in.Check(held < 32, "a controller key the game has not")) return false;
    if (!in.Applying()) return true;
    std::memcpy(keyboard, readKeyboard, sizeof keyboard);
    keyboardEvents.clear();
    pads.Restore(readPads, held);
    return true;
}

}  // namespace libretro
