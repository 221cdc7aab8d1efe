#include "platform/devices/libretro/libretro_keys.h"

#include <libretro.h>

#include "platform/contract/keys.h"

// clang-format off
const AskedKey askedKeys[] = {
    {RETROK_LEFT,   scanLeft,       asciiNone,   asciiNone},
    {RETROK_KP4,    scanLeft,       asciiNone,   asciiNone},
    {RETROK_RIGHT,  scanRight,      asciiNone,   asciiNone},
    {RETROK_KP6,    scanRight,      asciiNone,   asciiNone},
    {RETROK_LSHIFT, scanLeftShift,  asciiNone,   asciiNone},
    {RETROK_RSHIFT, scanRightShift, asciiNone,   asciiNone},
    {RETROK_SPACE,  scanSpace,      asciiSpace,  asciiSpace},
    {RETROK_ESCAPE, scanEscape,     asciiEscape, asciiEscape},
    {RETROK_m,      LetterScanCode('m'), 'm',    'M'},
    {RETROK_q,      LetterScanCode('q'), 'q',    'Q'},
};
// clang-format on
const size_t askedKeyCount = sizeof askedKeys / sizeof askedKeys[0];
