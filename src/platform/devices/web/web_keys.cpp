/*
 * Turns the browser's two names for a key press into the bytes the game reads, one function for
 * the key's place and one for the character it types. A place is tried as a letter, then a digit,
 * then F1 to F10, and last against a table searched from the top; the first match wins. Neither
 * function keeps state, and a null or unknown name gives the none value.
 */
#include "platform/devices/web/web_keys.h"

#include <cstring>

#include "platform/contract/keys.h"

namespace {

// Codes are compared whole and with case. Several may share one scan code, so a scan code does not
// lead back to a single key.
struct Place {
    const char* code;
    uint8_t scanCode;
};

// Every key other than the letters, digits and F1 to F10, which are counted. The keypad
// shares its codes with the arrows and editing keys, as on the PC.
const Place places[] = {
    {"Escape", scanEscape},
    {"Minus", scanMinus},
    {"Equal", scanEquals},
    {"Backspace", scanBackspace},
    {"Tab", scanTab},
    {"BracketLeft", scanLeftBracket},
    {"BracketRight", scanRightBracket},
    {"Enter", scanEnter},
    {"NumpadEnter", scanEnter},
    {"ControlLeft", scanControl},
    {"ControlRight", scanControl},
    {"Semicolon", scanSemicolon},
    {"Quote", scanApostrophe},
    {"Backquote", scanGrave},
    {"ShiftLeft", scanLeftShift},
    {"Backslash", scanBackslash},
    {"Comma", scanComma},
    {"Period", scanPeriod},
    {"Slash", scanSlash},
    {"NumpadDivide", scanSlash},
    {"ShiftRight", scanRightShift},
    {"NumpadMultiply", scanKeypadMultiply},
    {"AltLeft", scanAlt},
    {"AltRight", scanAlt},
    {"Space", scanSpace},
    {"CapsLock", scanCapsLock},
    {"NumLock", scanNumLock},
    {"ScrollLock", scanScrollLock},
    {"Numpad7", scanKeypad7},
    {"Home", scanKeypad7},
    {"Numpad8", scanKeypad8},
    {"ArrowUp", scanKeypad8},
    {"Numpad9", scanKeypad9},
    {"PageUp", scanKeypad9},
    {"NumpadSubtract", scanKeypadMinus},
    {"Numpad4", scanLeft},
    {"ArrowLeft", scanLeft},
    {"Numpad5", scanKeypad5},
    {"Numpad6", scanRight},
    {"ArrowRight", scanRight},
    {"NumpadAdd", scanKeypadPlus},
    {"Numpad1", scanKeypad1},
    {"End", scanKeypad1},
    {"Numpad2", scanKeypad2},
    {"ArrowDown", scanKeypad2},
    {"Numpad3", scanKeypad3},
    {"PageDown", scanKeypad3},
    {"Numpad0", scanKeypad0},
    {"Insert", scanKeypad0},
    {"NumpadDecimal", scanKeypadPeriod},
    {"Delete", scanKeypadPeriod},
    {"F11", scanF11},
    {"F12", scanF12},
};

// The index is added to scanF1, so the order here must follow the scan codes.
const char* const functionKeys[10] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"};

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// "KeyA" to "KeyZ", "Digit0" to "Digit9": the one character after the prefix, or 0.
char Suffix(const char* code, const char* prefix) {
    if (!StartsWith(code, prefix)) return '\0';
    const char* rest = code + std::strlen(prefix);
    // Exactly one character may follow: "KeyM" gives 'M', while "Key" alone or a longer name gives
    // 0 and the search goes on.
    return rest[0] != '\0' && rest[1] == '\0' ? rest[0] : '\0';
}

}  // namespace

uint8_t PcScanCodeOfPlace(const char* code) {
    if (code == nullptr) return scanNone;
    char letter = Suffix(code, "Key");
    if (letter >= 'A' && letter <= 'Z') return LetterScanCode(letter);
    char digit = Suffix(code, "Digit");
    // "Digit3" gives scanOne + 2. Zero is handled apart, since '0' lies below '1' and would land
    // one under scanOne.
    if (digit >= '1' && digit <= '9') return uint8_t(scanOne + (digit - '1'));
    if (digit == '0') return scanZero;
    for (int i = 0; i < 10; ++i) {
        if (std::strcmp(code, functionKeys[i]) == 0) return uint8_t(scanF1 + i);
    }
    for (const Place& place : places) {
        if (std::strcmp(code, place.code) == 0) return place.scanCode;
    }
    return scanNone;
}

uint8_t AsciiCodeOfKey(const char* key, const char* code) {
    if (key == nullptr || code == nullptr) return asciiNone;
    // The keypad types nothing the game reads, its Enter and digits included.
    if (StartsWith(code, "Numpad")) return asciiNone;
    // A one-byte key is the typed character itself, its case kept. Named keys such as "Enter", and
    // characters that take several bytes, go on to the comparisons below.
    if (key[0] != '\0' && key[1] == '\0') {
        char c = key[0];
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return uint8_t(c);
        if (c == ' ') return asciiSpace;
        return asciiNone;
    }
    if (std::strcmp(key, "Escape") == 0) return asciiEscape;
    if (std::strcmp(key, "Enter") == 0) return asciiEnter;
    if (std::strcmp(key, "Backspace") == 0) return asciiBackspace;
    if (std::strcmp(key, "Tab") == 0) return asciiTab;
    return asciiNone;
}
