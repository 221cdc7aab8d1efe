// Translating SDL's keys into the game's: a key's position (SDL scan code) gives its PC set-1 scan
// code, its meaning in the current layout (SDL key code) and the modifiers give the ASCII byte.
#pragma once

#include <SDL.h>

#include <cstdint>

// The PC set-1 scan code of a key by its position on the keyboard; scanNone for keys the kit does
// not know.
uint8_t PcScanCode(SDL_Scancode code);

// The character a key types, from the key's meaning in the current layout and the Shift and Caps
// Lock state; 0 for keys that type nothing the game reads (arrows, Shift, the keypad).
uint8_t AsciiCode(SDL_Keycode key, Uint16 modifiers);
