// Translating Windows key messages into the game's keys: the scan code comes straight from the
// message (bits 16 to 23 of lParam are PC set-1 codes already), the ASCII byte from the key's
// virtual-key code and the Shift and Caps Lock state.
#pragma once

#include <cstdint>

// The PC set-1 scan code in a WM_KEYDOWN / WM_KEYUP lParam. The extended arrows carry the same
// codes as keypad 4 and 6, as the game expects.
uint8_t ScanCodeFromKeyMessage(uint32_t lParam);

// The character a key types, from the message's virtual-key code and lParam: letters (capitals
// when exactly one of Shift and Caps Lock is on), digits, Space, Escape, Enter, Backspace and Tab;
// 0 for every other key (arrows, Shift, the keypad and its Enter).
uint8_t AsciiFromKeyMessage(uint32_t virtualKey, uint32_t lParam, bool shifted, bool capsLock);
