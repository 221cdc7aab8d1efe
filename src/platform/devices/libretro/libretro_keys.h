// Translating a libretro front end's keys into the game's: the front end's key code (RETROK_*)
// gives the PC set-1 scan code, the character it reports gives the ASCII byte. The front end's own
// keys for what the window's host keys do (full screen, mute, screenshots) stay the front end's.
#pragma once

#include <cstdint>

// The scan code of a front end's key code; scanNone for keys the game does not know.
uint8_t ScanCodeOfRetroKey(unsigned keycode);
// The ASCII byte of what a key types: letters, digits and Space as they come, Escape, Enter,
// Backspace and Tab as theirs; 0 for everything else (the keypad types nothing the game reads).
uint8_t AsciiOfRetroKey(unsigned keycode, uint32_t character);
