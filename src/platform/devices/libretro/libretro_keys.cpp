#include "platform/devices/libretro/libretro_keys.h"

#include <libretro.h>

#include <vector>

#include "platform/contract/keys.h"

namespace {

struct Place {
    unsigned keycode;
    uint8_t scanCode;
};

// Every key other than the letters and the digits, which are counted. The keypad shares its
// codes with the arrows and editing keys, as on the PC. The function keys are left to the front
// end: the game reads none, and the front end has its own volume, mute, full screen and
// screenshots for what the window's do.
const Place places[] = {
    {RETROK_ESCAPE, scanEscape},     {RETROK_MINUS, scanMinus},
    {RETROK_EQUALS, scanEquals},     {RETROK_BACKSPACE, scanBackspace},
    {RETROK_TAB, scanTab},           {RETROK_LEFTBRACKET, scanLeftBracket},
    {RETROK_RIGHTBRACKET, scanRightBracket}, {RETROK_RETURN, scanEnter},
    {RETROK_KP_ENTER, scanEnter},    {RETROK_LCTRL, scanControl},
    {RETROK_RCTRL, scanControl},     {RETROK_SEMICOLON, scanSemicolon},
    {RETROK_QUOTE, scanApostrophe},  {RETROK_BACKQUOTE, scanGrave},
    {RETROK_LSHIFT, scanLeftShift},  {RETROK_BACKSLASH, scanBackslash},
    {RETROK_COMMA, scanComma},       {RETROK_PERIOD, scanPeriod},
    {RETROK_SLASH, scanSlash},       {RETROK_KP_DIVIDE, scanSlash},
    {RETROK_RSHIFT, scanRightShift}, {RETROK_KP_MULTIPLY, scanKeypadMultiply},
    {RETROK_LALT, scanAlt},          {RETROK_RALT, scanAlt},
    {RETROK_SPACE, scanSpace},       {RETROK_CAPSLOCK, scanCapsLock},
    {RETROK_NUMLOCK, scanNumLock},   {RETROK_SCROLLOCK, scanScrollLock},
    {RETROK_KP7, scanKeypad7},       {RETROK_HOME, scanKeypad7},
    {RETROK_KP8, scanKeypad8},       {RETROK_UP, scanKeypad8},
    {RETROK_KP9, scanKeypad9},       {RETROK_PAGEUP, scanKeypad9},
    {RETROK_KP_MINUS, scanKeypadMinus}, {RETROK_KP4, scanLeft},
    {RETROK_LEFT, scanLeft},         {RETROK_KP5, scanKeypad5},
    {RETROK_KP6, scanRight},         {RETROK_RIGHT, scanRight},
    {RETROK_KP_PLUS, scanKeypadPlus}, {RETROK_KP1, scanKeypad1},
    {RETROK_END, scanKeypad1},       {RETROK_KP2, scanKeypad2},
    {RETROK_DOWN, scanKeypad2},      {RETROK_KP3, scanKeypad3},
    {RETROK_PAGEDOWN, scanKeypad3},  {RETROK_KP0, scanKeypad0},
    {RETROK_INSERT, scanKeypad0},    {RETROK_KP_PERIOD, scanKeypadPeriod},
    {RETROK_DELETE, scanKeypadPeriod},
};

}  // namespace

uint8_t ScanCodeOfRetroKey(unsigned keycode) {
    if (keycode >= RETROK_a && keycode <= RETROK_z) return LetterScanCode(char('a' + (keycode - RETROK_a)));
    if (keycode >= RETROK_1 && keycode <= RETROK_9) return uint8_t(scanOne + (keycode - RETROK_1));
    if (keycode == RETROK_0) return scanZero;
    for (const Place& place : places) {
        if (place.keycode == keycode) return place.scanCode;
    }
    return scanNone;
}

uint8_t AsciiOfRetroKey(unsigned keycode, bool shifted) {
    if (keycode >= RETROK_a && keycode <= RETROK_z) return uint8_t((shifted ? 'A' : 'a') + (keycode - RETROK_a));
    if ((keycode >= RETROK_0 && keycode <= RETROK_9) || keycode == RETROK_SPACE) return uint8_t(keycode);
    switch (keycode) {
        case RETROK_ESCAPE: return asciiEscape;
        case RETROK_RETURN: return asciiEnter;
        case RETROK_BACKSPACE: return asciiBackspace;
        case RETROK_TAB: return asciiTab;
        default: return asciiNone;
    }
}

const unsigned* GameKeyCodes(size_t* count) {
    static std::vector<unsigned> codes;
    if (codes.empty()) {
        for (unsigned keycode = 0; keycode < RETROK_LAST; ++keycode) {
            if (ScanCodeOfRetroKey(keycode) != scanNone) codes.push_back(keycode);
        }
    }
    *count = codes.size();
    return codes.data();
}
