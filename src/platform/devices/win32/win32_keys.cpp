#include "platform/devices/win32/win32_keys.h"

#include "platform/contract/keys.h"

namespace {

// Virtual-key codes as Windows numbers them (the letters and digits are their own ASCII).
constexpr uint32_t vkBack = 0x08;
constexpr uint32_t vkTab = 0x09;
constexpr uint32_t vkReturn = 0x0D;
constexpr uint32_t vkEscape = 0x1B;
constexpr uint32_t vkSpace = 0x20;
constexpr uint32_t extendedKeyBit = 1u << 24;  // in lParam: the keypad's Enter, the arrows' own keys

}  // namespace

uint8_t ScanCodeFromKeyMessage(uint32_t lParam) { return uint8_t((lParam >> 16) & 0xFF); }

uint8_t AsciiFromKeyMessage(uint32_t virtualKey, uint32_t lParam, bool shifted, bool capsLock) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        return uint8_t(shifted != capsLock ? virtualKey : virtualKey - 'A' + 'a');
    }
    if (virtualKey >= '0' && virtualKey <= '9') return uint8_t(virtualKey);
    switch (virtualKey) {
        case vkSpace: return asciiSpace;
        case vkEscape: return asciiEscape;
        case vkReturn: return (lParam & extendedKeyBit) != 0 ? asciiNone : asciiEnter;  // keypad Enter: 0
        case vkBack: return asciiBackspace;
        case vkTab: return asciiTab;
        default: return asciiNone;
    }
}
