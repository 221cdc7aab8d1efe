// The Win32 device's key translation: a WM_KEYDOWN's virtual-key code and lParam (scan code in
// bits 16 to 23, the extended-key bit 24) with Shift and Caps Lock in, the PC set-1 scan code and
// ASCII byte of the game's key events out. The keys a replay script can name must come out exactly
// as the script names them, as they do from the SDL2 device.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/contract/keys.h"
#include "platform/devices/win32/win32_keys.h"

namespace {

struct KeyCase {
    const char* what;
    uint32_t virtualKey;
    uint32_t scanInMessage;
    bool extended;
    bool shifted;
    bool capsLock;
    uint8_t scanCode;
    uint8_t ascii;
    const char* scriptName;  // the replay script's name for the same key, or null
};

// Virtual-key codes as Windows numbers them.
constexpr uint32_t vkReturn = 0x0D, vkShift = 0x10, vkEscape = 0x1B, vkSpace = 0x20, vkLeft = 0x25, vkUp = 0x26,
                   vkRight = 0x27, vkNumpad4 = 0x64, vkNumpad6 = 0x66, vkF1 = 0x70, vkF12 = 0x7B;

const KeyCase keyCases[] = {
    {"space", vkSpace, 0x39, false, false, false, 57, 32, "space"},
    {"left arrow", vkLeft, 0x4B, true, false, false, 75, 0, "left"},
    {"right arrow", vkRight, 0x4D, true, false, false, 77, 0, "right"},
    {"keypad 4 without Num Lock", vkLeft, 0x4B, false, false, false, 75, 0, "kp4"},
    {"keypad 6 without Num Lock", vkRight, 0x4D, false, false, false, 77, 0, "kp6"},
    {"keypad 4 with Num Lock", vkNumpad4, 0x4B, false, false, false, 75, 0, nullptr},
    {"keypad 6 with Num Lock", vkNumpad6, 0x4D, false, false, false, 77, 0, nullptr},
    {"left Shift", vkShift, 0x2A, false, true, false, 42, 0, "lshift"},
    {"right Shift", vkShift, 0x36, false, true, false, 54, 0, "rshift"},
    {"Escape", vkEscape, 0x01, false, false, false, 1, 27, "escape"},
    {"Enter", vkReturn, 0x1C, false, false, false, 28, 13, "enter"},
    {"keypad Enter", vkReturn, 0x1C, true, false, false, 28, 0, nullptr},
    {"m", 'M', 0x32, false, false, false, 50, 'm', "m"},
    {"q", 'Q', 0x10, false, false, false, 16, 'q', "q"},
    {"Shift+m", 'M', 0x32, false, true, false, 50, 'M', "M"},
    {"Caps Lock m", 'M', 0x32, false, false, true, 50, 'M', nullptr},
    {"Shift and Caps Lock m", 'M', 0x32, false, true, true, 50, 'm', nullptr},
    {"the key at q's place typing a (another layout)", 'A', 0x10, false, false, false, 16, 'a', nullptr},
    {"1", '1', 0x02, false, false, false, 2, '1', nullptr},
    {"0", '0', 0x0B, false, false, false, 11, '0', nullptr},
    {"up arrow", vkUp, 0x48, true, false, false, 72, 0, nullptr},
    {"F1", vkF1, 0x3B, false, false, false, 59, 0, nullptr},
    {"F12", vkF12, 0x58, false, false, false, 88, 0, nullptr},
};

uint32_t KeyMessage(const KeyCase& c) { return 1u | (c.scanInMessage << 16) | (c.extended ? 1u << 24 : 0u); }

TEST(Win32Keys, ScanCodeFromTheMessageAsciiFromTheVirtualKey) {
    for (const KeyCase& c : keyCases) {
        EXPECT_EQ(ScanCodeFromKeyMessage(KeyMessage(c)), c.scanCode) << c.what;
        EXPECT_EQ(AsciiFromKeyMessage(c.virtualKey, KeyMessage(c), c.shifted, c.capsLock), c.ascii) << c.what;
    }
}

TEST(Win32Keys, EveryScriptKeyComesOutAsTheScriptNamesIt) {
    std::set<std::string> covered;
    for (const KeyCase& c : keyCases) {
        if (c.scriptName == nullptr) continue;
        NamedKey named;
        ASSERT_TRUE(FindNamedKey(c.scriptName, &named)) << c.scriptName;
        EXPECT_EQ(named.scanCode, ScanCodeFromKeyMessage(KeyMessage(c))) << c.what;
        EXPECT_EQ(named.ascii, AsciiFromKeyMessage(c.virtualKey, KeyMessage(c), c.shifted, c.capsLock)) << c.what;
        covered.insert(c.scriptName);
    }
    for (int i = 0; i < namedKeyCount; ++i) EXPECT_EQ(covered.count(namedKeys[i].name), 1u) << namedKeys[i].name;
}

}  // namespace
