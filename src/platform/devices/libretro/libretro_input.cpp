#include "platform/devices/libretro/libretro_input.h"

#include <cstring>
#include <vector>

#include "platform/contract/gamepad_map.h"
#include "platform/contract/keys.h"
#include "platform/contract/records.h"
#include "platform/devices/libretro/libretro_keys.h"
#include "platform/contract/saved_state.h"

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

// The RetroPad's buttons the game reads, one bit each as in the front end's bitmask.
constexpr unsigned padButtonIds[] = {
    RETRO_DEVICE_ID_JOYPAD_LEFT, RETRO_DEVICE_ID_JOYPAD_RIGHT, RETRO_DEVICE_ID_JOYPAD_L,  RETRO_DEVICE_ID_JOYPAD_R,
    RETRO_DEVICE_ID_JOYPAD_B,    RETRO_DEVICE_ID_JOYPAD_A,     RETRO_DEVICE_ID_JOYPAD_L2, RETRO_DEVICE_ID_JOYPAD_R2,
};

bool Has(unsigned buttons, unsigned id) { return (buttons & (1u << id)) != 0; }

// A trigger's pull: the analogue one where the front end has it, else all or nothing.
int Trigger(int pull, bool pressed) { return pull > 0 ? pull : pressed ? 32767 : 0; }

PadControls AskForPad(retro_input_state_t ask, bool bitmasks, unsigned port) {
    unsigned buttons = 0;
    if (bitmasks) {
        buttons = uint16_t(ask(port, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_MASK));
    } else {
        for (unsigned id : padButtonIds) buttons |= ask(port, RETRO_DEVICE_JOYPAD, 0, id) != 0 ? 1u << id : 0u;
    }
    const int stickX = ask(port, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT, RETRO_DEVICE_ID_ANALOG_X);
    const int pullL2 = ask(port, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_BUTTON, RETRO_DEVICE_ID_JOYPAD_L2);
    const int pullR2 = ask(port, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_BUTTON, RETRO_DEVICE_ID_JOYPAD_R2);
    PadControls pad;
    pad.buttons[int(PadButton::dpadLeft)] = Has(buttons, RETRO_DEVICE_ID_JOYPAD_LEFT);
    pad.buttons[int(PadButton::dpadRight)] = Has(buttons, RETRO_DEVICE_ID_JOYPAD_RIGHT);
    pad.buttons[int(PadButton::leftShoulder)] = Has(buttons, RETRO_DEVICE_ID_JOYPAD_L);
    pad.buttons[int(PadButton::rightShoulder)] = Has(buttons, RETRO_DEVICE_ID_JOYPAD_R);
    // The RetroPad's B is the bottom face button; its A, to its right, fires as well. Select is
    // not the window's Back: leaving the game is the front end's (its menu and its own keys), and
    // RetroArch puts right Shift on it, which would end a keyboard player's flight.
    pad.buttons[int(PadButton::south)] = Has(buttons, RETRO_DEVICE_ID_JOYPAD_B) ||
                                         Has(buttons, RETRO_DEVICE_ID_JOYPAD_A);
    pad.leftStickX = stickX;
    pad.leftTrigger = Trigger(pullL2, Has(buttons, RETRO_DEVICE_ID_JOYPAD_L2));
    pad.rightTrigger = Trigger(pullR2, Has(buttons, RETRO_DEVICE_ID_JOYPAD_R2));
    return pad;
}

}  // namespace

TurnInput AskForInput(retro_input_state_t ask, bool bitmasks) {
    // Every question first, then what the answers mean.
    std::vector<bool> down(askedKeyCount, false);
    PadControls controls[padPorts];
    if (ask != nullptr) {
        for (size_t i = 0; i < askedKeyCount; ++i)
            down[i] = ask(0, RETRO_DEVICE_KEYBOARD, 0, askedKeys[i].keycode) != 0;
        for (int port = 0; port < padPorts; ++port) controls[port] = AskForPad(ask, bitmasks, unsigned(port));
    }
    bool shifted = false;
    for (size_t i = 0; i < askedKeyCount; ++i) {
        const uint8_t scanCode = askedKeys[i].scanCode;
        shifted = shifted || (down[i] && (scanCode == scanLeftShift || scanCode == scanRightShift));
    }
    // A scan code is down while any of its keys is (the arrows and the keypad's share theirs).
    HeldKey now[256] = {};
    for (size_t i = 0; i < askedKeyCount; ++i) {
        const AskedKey& key = askedKeys[i];
        if (down[i] && !now[key.scanCode].held)
            now[key.scanCode] = HeldKey{shifted ? key.shiftedAscii : key.ascii, true};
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
