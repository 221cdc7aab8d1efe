// The web device's key translation: the DOM event's `code` (the key's place) and `key` (what it
// types) in, the PC set-1 scan code and ASCII byte of the game's key events out. A key must come
// out of the page exactly as it comes out of the window, and as a replay script names it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/contract/keys.h"
#include "platform/devices/sdl/sdl_keys.h"
#include "platform/devices/web/web_keys.h"

namespace {

// Each row feeds both table tests below: the first checks it against the numbers written here, the
// second against the script's entry where the row has a scriptName.
struct WebKeyCase {
    const char* what;
    const char* code;
    const char* key;
    // 0 is expected for a place without a scan code, as for "F13" and "KeyAB".
    uint8_t scanCode;
    // 0 is expected where the press gives no character byte. It does not depend on scanCode:
    // "KeyAB" typing "a" expects scan code 0 and still 'a'.
    uint8_t ascii;
    const char* scriptName;  // the replay script's name for the same key, or null
};

// Several rows differ in one input only, to show which one decides. "KeyM" with "m" and with "M"
// keeps scan code 50 while the byte changes, and "Enter" typed from the main key expects 13 but
// from the keypad 0.
const WebKeyCase webKeyCases[] = {
    {"space", "Space", " ", 57, 32, "space"},
    {"left arrow", "ArrowLeft", "ArrowLeft", 75, 0, "left"},
    {"right arrow", "ArrowRight", "ArrowRight", 77, 0, "right"},
    {"keypad 4", "Numpad4", "ArrowLeft", 75, 0, "kp4"},
    {"keypad 6", "Numpad6", "ArrowRight", 77, 0, "kp6"},
    {"keypad 4 with Num Lock", "Numpad4", "4", 75, 0, nullptr},
    {"left Shift", "ShiftLeft", "Shift", 42, 0, "lshift"},
    {"right Shift", "ShiftRight", "Shift", 54, 0, "rshift"},
    {"Escape", "Escape", "Escape", 1, 27, "escape"},
    {"Enter", "Enter", "Enter", 28, 13, "enter"},
    {"keypad Enter", "NumpadEnter", "Enter", 28, 0, nullptr},
    {"m", "KeyM", "m", 50, 'm', "m"},
    {"q", "KeyQ", "q", 16, 'q', "q"},
    {"Shift+m (or Caps Lock m)", "KeyM", "M", 50, 'M', "M"},
    {"the key at q's place typing a (another layout)", "KeyQ", "a", 16, 'a', nullptr},
    {"a letter key typing something else (another script)", "KeyA", "ф", 30, 0, nullptr},
    {"1", "Digit1", "1", 2, '1', nullptr},
    {"Shift+1 (types a sign, not the digit)", "Digit1", "!", 2, 0, nullptr},
    {"0", "Digit0", "0", 11, '0', nullptr},
    {"up arrow", "ArrowUp", "ArrowUp", 72, 0, nullptr},
    {"F1", "F1", "F1", 59, 0, nullptr},
    {"F10", "F10", "F10", 68, 0, nullptr},
    {"F12", "F12", "F12", 88, 0, nullptr},
    {"Backspace", "Backspace", "Backspace", 14, 8, nullptr},
    {"Tab", "Tab", "Tab", 15, 9, nullptr},
    {"a key the kit does not know", "F13", "F13", 0, 0, nullptr},
    {"a code that only starts like a known one", "KeyAB", "a", 0, 'a', nullptr},
    {"no code at all (an on-screen keyboard)", "", "Unidentified", 0, 0, nullptr},
};

// The checks are EXPECTs, so a failing row is reported by its `what` and the remaining rows still
// run.
TEST(WebKeys, ScanCodeFromThePlaceAsciiFromWhatItTypes) {
    for (const WebKeyCase& c : webKeyCases) {
        EXPECT_EQ(PcScanCodeOfPlace(c.code), c.scanCode) << c.what;
        // The place goes in along with the typed key because the key alone is ambiguous: "4" from
        // Numpad4 must give 0, while "1" from Digit1 must give '1'.
        EXPECT_EQ(AsciiCodeOfKey(c.key, c.code), c.ascii) << c.what;
    }
}

// Checks both directions: each named row must match the script's entry, and each entry of
// namedKeys must have a row.
TEST(WebKeys, EveryScriptKeyComesOutAsTheScriptNamesIt) {
    std::set<std::string> covered;
    for (const WebKeyCase& c : webKeyCases) {
        // Skipped before the name is used, since a null pointer must not reach the std::string
        // made by the insert below.
        if (c.scriptName == nullptr) continue;
        NamedKey named;
        // ASSERT ends the test at an unknown name, so the comparisons below never run on an entry
        // that was not found.
        ASSERT_TRUE(FindNamedKey(c.scriptName, &named)) << c.scriptName;
        EXPECT_EQ(named.scanCode, PcScanCodeOfPlace(c.code)) << c.what;
        EXPECT_EQ(named.ascii, AsciiCodeOfKey(c.key, c.code)) << c.what;
        covered.insert(c.scriptName);
    }
    // A key added to namedKeys fails here until webKeyCases has a row with its name. The set holds
    // a name once at most, so the count is 1 or 0 however many rows share it.
    for (int i = 0; i < namedKeyCount; ++i) EXPECT_EQ(covered.count(namedKeys[i].name), 1u) << namedKeys[i].name;
}

// The same key on the page and in the window: the same scan code, whatever the key.
struct SamePlace {
    const char* code;
    SDL_Scancode place;
};

// No numbers are expected here: the page's and the window's translations are compared with each
// other, and webKeyCases pins actual values. F11 to F13 are listed because the loop in the test
// stops at F10.
const SamePlace samePlaces[] = {
    {"Escape", SDL_SCANCODE_ESCAPE},
    {"Minus", SDL_SCANCODE_MINUS},
    {"Equal", SDL_SCANCODE_EQUALS},
    {"Backspace", SDL_SCANCODE_BACKSPACE},
    {"Tab", SDL_SCANCODE_TAB},
    {"BracketLeft", SDL_SCANCODE_LEFTBRACKET},
    {"BracketRight", SDL_SCANCODE_RIGHTBRACKET},
    {"Enter", SDL_SCANCODE_RETURN},
    {"NumpadEnter", SDL_SCANCODE_KP_ENTER},
    {"ControlLeft", SDL_SCANCODE_LCTRL},
    {"ControlRight", SDL_SCANCODE_RCTRL},
    {"Semicolon", SDL_SCANCODE_SEMICOLON},
    {"Quote", SDL_SCANCODE_APOSTROPHE},
    {"Backquote", SDL_SCANCODE_GRAVE},
    {"ShiftLeft", SDL_SCANCODE_LSHIFT},
    {"Backslash", SDL_SCANCODE_BACKSLASH},
    {"Comma", SDL_SCANCODE_COMMA},
    {"Period", SDL_SCANCODE_PERIOD},
    {"Slash", SDL_SCANCODE_SLASH},
    {"NumpadDivide", SDL_SCANCODE_KP_DIVIDE},
    {"ShiftRight", SDL_SCANCODE_RSHIFT},
    {"NumpadMultiply", SDL_SCANCODE_KP_MULTIPLY},
    {"AltLeft", SDL_SCANCODE_LALT},
    {"AltRight", SDL_SCANCODE_RALT},
    {"Space", SDL_SCANCODE_SPACE},
    {"CapsLock", SDL_SCANCODE_CAPSLOCK},
    {"NumLock", SDL_SCANCODE_NUMLOCKCLEAR},
    {"ScrollLock", SDL_SCANCODE_SCROLLLOCK},
    {"Numpad7", SDL_SCANCODE_KP_7},
    {"Home", SDL_SCANCODE_HOME},
    {"Numpad8", SDL_SCANCODE_KP_8},
    {"ArrowUp", SDL_SCANCODE_UP},
    {"Numpad9", SDL_SCANCODE_KP_9},
    {"PageUp", SDL_SCANCODE_PAGEUP},
    {"NumpadSubtract", SDL_SCANCODE_KP_MINUS},
    {"Numpad4", SDL_SCANCODE_KP_4},
    {"ArrowLeft", SDL_SCANCODE_LEFT},
    {"Numpad5", SDL_SCANCODE_KP_5},
    {"Numpad6", SDL_SCANCODE_KP_6},
    {"ArrowRight", SDL_SCANCODE_RIGHT},
    {"NumpadAdd", SDL_SCANCODE_KP_PLUS},
    {"Numpad1", SDL_SCANCODE_KP_1},
    {"End", SDL_SCANCODE_END},
    {"Numpad2", SDL_SCANCODE_KP_2},
    {"ArrowDown", SDL_SCANCODE_DOWN},
    {"Numpad3", SDL_SCANCODE_KP_3},
    {"PageDown", SDL_SCANCODE_PAGEDOWN},
    {"Numpad0", SDL_SCANCODE_KP_0},
    {"Insert", SDL_SCANCODE_INSERT},
    {"NumpadDecimal", SDL_SCANCODE_KP_PERIOD},
    {"Delete", SDL_SCANCODE_DELETE},
    {"F11", SDL_SCANCODE_F11},
    {"F12", SDL_SCANCODE_F12},
    {"F13", SDL_SCANCODE_F13},
};

// The table supplies the keys whose names follow no pattern; letters, digits and F1 to F10 are
// generated.
TEST(WebKeys, EveryKeyHasTheScanCodeTheWindowGivesIt) {
    for (const SamePlace& same : samePlaces)
        EXPECT_EQ(PcScanCodeOfPlace(same.code), PcScanCode(same.place)) << same.code;
    for (int i = 0; i < 26; ++i) {
        // The std::string must come first: adding a char to the bare literal would move a pointer
        // instead of appending. For i = 12 this gives "KeyM", matched with SDL_SCANCODE_A + 12,
        // which is M.
        const std::string code = std::string("Key") + char('A' + i);
        EXPECT_EQ(PcScanCodeOfPlace(code.c_str()), PcScanCode(SDL_Scancode(SDL_SCANCODE_A + i))) << code;
    }
    for (int i = 0; i < 10; ++i) {
        const std::string code = "Digit" + std::to_string(i);
        // SDL numbers the digit row 1 to 9 and then 0, so 0 needs its own case; i = 9 gives
        // SDL_SCANCODE_1 + 8, the 9 key.
        const SDL_Scancode place = i == 0 ? SDL_SCANCODE_0 : SDL_Scancode(SDL_SCANCODE_1 + (i - 1));
        EXPECT_EQ(PcScanCodeOfPlace(code.c_str()), PcScanCode(place)) << code;
        // The same counter serves the function keys one higher: i = 0 is F1 and i = 9 is F10.
        const std::string function = "F" + std::to_string(i + 1);
        EXPECT_EQ(PcScanCodeOfPlace(function.c_str()), PcScanCode(SDL_Scancode(SDL_SCANCODE_F1 + i))) << function;
    }
}

}  // namespace
