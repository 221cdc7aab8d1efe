// The keyboard keys the core asks a libretro front end about, as the game's keys: the front end's
// key code (RETROK_*), the PC set-1 scan code and the ASCII byte the key types. Only the keys the
// game and the host read are asked about: the arrows (and keypad 4 and 6, which share their scan
// codes), the Shift keys, Space, Escape, m and q. The front end's own keys stand for what the
// window's host keys do (volume, mute, full screen, screenshots).
#pragma once

#include <cstddef>
#include <cstdint>

struct AskedKey {
    unsigned keycode;
    uint8_t scanCode;
    uint8_t ascii;         // what it types, 0 for nothing
    uint8_t shiftedAscii;  // what it types with a Shift key held
};

// Every key asked about, in the order they are asked, each once.
extern const AskedKey askedKeys[];
extern const size_t askedKeyCount;
