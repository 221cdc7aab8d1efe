#include "platform/devices/libretro/libretro_input.h"

#include <cstring>
#include <vector>

#include <libretro.h>

#include "platform/contract/kit.h"
#include "platform/devices/libretro/libretro_keys.h"
#include "platform/host/saved_state.h"

namespace libretro {
namespace {

// Per scan code: whether a key holds it down, and the ASCII byte its key-down carried (its key-up
// carries the same).
struct HeldKey {
    uint8_t ascii;
    bool held;
};
HeldKey keyboard[256];
GamepadMap pads;

}  // namespace

TurnInput TakeInput(bool (*isHeld)(unsigned keycode), const PadControls (&controls)[padPorts]) {
    // A scan code is down while any of its keys is (the arrows and the keypad's share theirs).
    HeldKey now[256] = {};
    if (isHeld != nullptr) {
        const bool shifted = isHeld(RETROK_LSHIFT) || isHeld(RETROK_RSHIFT);
        size_t count = 0;
        const unsigned* keycodes = GameKeyCodes(&count);
        for (size_t i = 0; i < count; ++i) {
            const uint8_t scanCode = ScanCodeOfRetroKey(keycodes[i]);
            if (now[scanCode].held || !isHeld(keycodes[i])) continue;
            now[scanCode] = HeldKey{AsciiOfRetroKey(keycodes[i], shifted), true};
        }
    }
    TurnInput turn;
    for (int scanCode = 1; scanCode < 256; ++scanCode) {
        if (keyboard[scanCode].held && !now[scanCode].held) {
            turn.push_back({uint16_t(EVT_KEYUP), uint8_t(scanCode), keyboard[scanCode].ascii});
            keyboard[scanCode].held = false;
        }
    }
    for (int scanCode = 1; scanCode < 256; ++scanCode) {
        if (now[scanCode].held && !keyboard[scanCode].held) {
            turn.push_back({uint16_t(EVT_KEYDOWN), uint8_t(scanCode), now[scanCode].ascii});
            keyboard[scanCode] = now[scanCode];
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
    pads = GamepadMap();
}

void SaveControlsState(StateWriter& out) {
    out.Tag("CTRL");
    for (const HeldKey& key : keyboard) {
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
        if (!in.Value(&key.ascii) || !in.Value(&flag) || !in.Check(flag <= 1, "a key neither up nor down")) {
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
    pads.Restore(readPads, held);
    return true;
}

}  // namespace libretro
