// Translating a page's keys into the game's: the key's place on the keyboard (the DOM event's
// `code`, such as "KeyM" or "ArrowLeft") gives its PC set-1 scan code, and what it types in the
// current layout (the event's `key`, such as "m", "M" or "Escape") gives the ASCII byte. Plain C++,
// so that the table is tested natively.
#pragma once

#include <cstdint>

// The PC set-1 scan code of a key by its place; scanNone for keys the kit does not know.
uint8_t PcScanCodeOfPlace(const char* code);

// The character a key types, from its `key` and its `code`; 0 for keys that type nothing the game
// reads (arrows, Shift, the whole keypad, punctuation).
uint8_t AsciiCodeOfKey(const char* key, const char* code);
