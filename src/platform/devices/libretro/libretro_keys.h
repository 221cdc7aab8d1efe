// Translating a libretro front end's keys into the game's: the front end's key code (RETROK_*)
// gives the PC set-1 scan code and the ASCII byte it types. The front end's own keys for what the
// window's host keys do (volume, mute, full screen, screenshots) stay the front end's.
#pragma once

#include <cstddef>
#include <cstdint>

// The scan code of a front end's key code; scanNone for keys the game does not know.
uint8_t ScanCodeOfRetroKey(unsigned keycode);
// The ASCII byte of what a key types: a letter (a capital with Shift held), a digit, Space,
// Escape, Enter, Backspace and Tab; 0 for everything else (the keypad types nothing the game reads).
uint8_t AsciiOfRetroKey(unsigned keycode, bool shifted);
// Every key code the game has a scan code for, once.
const unsigned* GameKeyCodes(size_t* count);
