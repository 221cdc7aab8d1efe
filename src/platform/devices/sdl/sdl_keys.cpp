/*
 * Two independent lookups describe one key press: PcScanCode goes by where the key sits, AsciiCode
 * by what the layout makes of it. On a French layout the key in the Q position gives the scan code
 * of q but the character a. Neither keeps state, so the caller passes the modifiers in, and
 * unlisted keys come back as scanNone or asciiNone.
 */
#include "platform/devices/sdl/sdl_keys.h"

#include "platform/contract/keys.h"

uint8_t PcScanCode(SDL_Scancode code) {
    // SDL numbers the letters alphabetically while PC set-1 codes follow the keyboard rows, so an
    // offset alone will not do: SDL_SCANCODE_C becomes 'c', which LetterScanCode looks up.
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return LetterScanCode(char('a' + (code - SDL_SCANCODE_A)));
    // Both numberings run in step from 1 to 9, so key 5 is scanOne + 4. SDL places 0 after 9, and
    // it has its own case below.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return uint8_t(scanOne + (code - SDL_SCANCODE_1));
    // The run stops at F10 because set 1 puts F11 and F12 elsewhere, out of sequence.
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F10) return uint8_t(scanF1 + (code - SDL_SCANCODE_F1));
    switch (code) {
        case SDL_SCANCODE_0: return scanZero;
        case SDL_SCANCODE_ESCAPE: return scanEscape;
        case SDL_SCANCODE_MINUS: return scanMinus;
        case SDL_SCANCODE_EQUALS: return scanEquals;
        case SDL_SCANCODE_BACKSPACE: return scanBackspace;
        case SDL_SCANCODE_TAB: return scanTab;
        case SDL_SCANCODE_LEFTBRACKET: return scanLeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET: return scanRightBracket;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return scanEnter;
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL: return scanControl;
        case SDL_SCANCODE_SEMICOLON: return scanSemicolon;
        case SDL_SCANCODE_APOSTROPHE: return scanApostrophe;
        case SDL_SCANCODE_GRAVE: return scanGrave;
        case SDL_SCANCODE_LSHIFT: return scanLeftShift;
        case SDL_SCANCODE_BACKSLASH: return scanBackslash;
        case SDL_SCANCODE_COMMA: return scanComma;
        case SDL_SCANCODE_PERIOD: return scanPeriod;
        case SDL_SCANCODE_SLASH:
        case SDL_SCANCODE_KP_DIVIDE: return scanSlash;
        case SDL_SCANCODE_RSHIFT: return scanRightShift;
        case SDL_SCANCODE_KP_MULTIPLY: return scanKeypadMultiply;
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_RALT: return scanAlt;
        case SDL_SCANCODE_SPACE: return scanSpace;
        case SDL_SCANCODE_CAPSLOCK: return scanCapsLock;
        case SDL_SCANCODE_NUMLOCKCLEAR: return scanNumLock;
        case SDL_SCANCODE_SCROLLLOCK: return scanScrollLock;
        // In set 1 the navigation keys differ from their keypad twins only by a prefix byte. A
        // single returned byte has no room for it, so both keys of a pair give the same code and
        // the caller cannot tell them apart.
        case SDL_SCANCODE_KP_7:
        case SDL_SCANCODE_HOME: return scanKeypad7;
        case SDL_SCANCODE_KP_8:
        case SDL_SCANCODE_UP: return scanKeypad8;
        case SDL_SCANCODE_KP_9:
        case SDL_SCANCODE_PAGEUP: return scanKeypad9;
        case SDL_SCANCODE_KP_MINUS: return scanKeypadMinus;
        case SDL_SCANCODE_KP_4:
        case SDL_SCANCODE_LEFT: return scanLeft;
        case SDL_SCANCODE_KP_5: return scanKeypad5;
        case SDL_SCANCODE_KP_6:
        case SDL_SCANCODE_RIGHT: return scanRight;
        case SDL_SCANCODE_KP_PLUS: return scanKeypadPlus;
        case SDL_SCANCODE_KP_1:
        case SDL_SCANCODE_END: return scanKeypad1;
        case SDL_SCANCODE_KP_2:
        case SDL_SCANCODE_DOWN: return scanKeypad2;
        case SDL_SCANCODE_KP_3:
        case SDL_SCANCODE_PAGEDOWN: return scanKeypad3;
        case SDL_SCANCODE_KP_0:
        case SDL_SCANCODE_INSERT: return scanKeypad0;
        case SDL_SCANCODE_KP_PERIOD:
        case SDL_SCANCODE_DELETE: return scanKeypadPeriod;
        case SDL_SCANCODE_F11: return scanF11;
        case SDL_SCANCODE_F12: return scanF12;
        default: return scanNone;
    }
}

uint8_t AsciiCode(SDL_Keycode key, Uint16 modifiers) {
    if (key >= SDLK_a && key <= SDLK_z) {
        bool shifted = (modifiers & KMOD_SHIFT) != 0;
        bool capsLock = (modifiers & KMOD_CAPS) != 0;
        // Shift and Caps Lock cancel each other out. For the d key the offset is 3: either one
        // alone gives 'A' + 3, 'D', while both or neither give 'd'.
        return uint8_t(shifted != capsLock ? 'A' + (key - SDLK_a) : 'a' + (key - SDLK_a));
    }
    // Modifiers are ignored for digits, so Shift with 5 still gives '5'.
    if (key >= SDLK_0 && key <= SDLK_9) return uint8_t('0' + (key - SDLK_0));
    switch (key) {
        case SDLK_SPACE: return asciiSpace;
        case SDLK_ESCAPE: return asciiEscape;
        case SDLK_RETURN: return asciiEnter;
        case SDLK_BACKSPACE: return asciiBackspace;
        case SDLK_TAB: return asciiTab;
        default: return asciiNone;
    }
}
