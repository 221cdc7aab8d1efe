// The keys as the game sees them: PC set-1 scan codes (the key-state table and the scan-code byte
// of a key event) and the ASCII byte a key types. Every device translates its own key codes into
// these, and replay scripts name keys from the same table.
#pragma once

#include <cstdint>

// Scan codes of the keys the game and the devices name. The arrows share their codes with
// keypad 4 and 6 (and the other arrows and editing keys with the rest of the keypad).
enum ScanCode : uint8_t {
    scanNone = 0,
    scanEscape = 1,
    scanOne = 2,  // 1 to 9 are 2 to 10
    scanZero = 11,
    scanMinus = 12,
    scanEquals = 13,
    scanBackspace = 14,
    scanTab = 15,
    scanLeftBracket = 26,
    scanRightBracket = 27,
    scanEnter = 28,
    scanControl = 29,
    scanSemicolon = 39,
    scanApostrophe = 40,
    scanGrave = 41,
    scanLeftShift = 42,
    scanBackslash = 43,
    scanComma = 51,
    scanPeriod = 52,
    scanSlash = 53,
    scanRightShift = 54,
    scanKeypadMultiply = 55,
    scanAlt = 56,
    scanSpace = 57,
    scanCapsLock = 58,
    scanF1 = 59,  // F1 to F10 are 59 to 68; F7 to F10 are the host's own (player_settings.h)
    scanF7 = 65,
    scanF8 = 66,
    scanF9 = 67,
    scanF10 = 68,
    scanNumLock = 69,
    scanScrollLock = 70,
    scanKeypad7 = 71,  // also Home
    scanKeypad8 = 72,  // also Up
    scanKeypad9 = 73,  // also Page Up
    scanKeypadMinus = 74,
    scanLeft = 75,  // also keypad 4
    scanKeypad5 = 76,
    scanRight = 77,  // also keypad 6
    scanKeypadPlus = 78,
    scanKeypad1 = 79,       // also End
    scanKeypad2 = 80,       // also Down
    scanKeypad3 = 81,       // also Page Down
    scanKeypad0 = 82,       // also Insert
    scanKeypadPeriod = 83,  // also Delete
    scanF11 = 87,
    scanF12 = 88,
};

// ASCII bytes the game reads from key events.
enum AsciiCode : uint8_t {
    asciiNone = 0,
    asciiBackspace = 8,
    asciiTab = 9,
    asciiEnter = 13,
    asciiEscape = 27,
    asciiSpace = 32,
};

// The scan code of a letter key, 'a' to 'z' or 'A' to 'Z'; scanNone for anything else.
uint8_t LetterScanCode(char letter);

// A key as a replay script names it: its scan code and the ASCII byte its events carry.
struct NamedKey {
    const char* name;
    uint8_t scanCode;
    uint8_t ascii;
};

// The named keys other than the letters: space, left, right, kp4, kp6, lshift, rshift, escape,
// enter. The keypad and Shift keys carry ASCII 0.
extern const NamedKey namedKeys[];
extern const int namedKeyCount;

// Looks up a script key name: the named keys, a to z (their own ASCII) and A to Z (the capital's
// ASCII with the letter's scan code, no Shift). False for an unknown name.
bool FindNamedKey(const char* name, NamedKey* key);
