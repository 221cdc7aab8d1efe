#include "platform/host/colours.h"

#include <cstring>

void BuildColourTable(const PaletteEntry* palette, ColourOrder order, uint32_t* colours) {
    for (int i = 0; i < 256; ++i) {
        const uint8_t red = palette ? palette[i].red : uint8_t(i);
        const uint8_t green = palette ? palette[i].green : uint8_t(i);
        const uint8_t blue = palette ? palette[i].blue : uint8_t(i);
        uint8_t bytes[4];
        switch (order) {
            case ColourOrder::Argb:
                colours[i] = 0xFF000000u | (uint32_t(red) << 16) | (uint32_t(green) << 8) | blue;
                continue;
            case ColourOrder::Rgba: bytes[0] = red, bytes[1] = green, bytes[2] = blue, bytes[3] = 0xFF; break;
            case ColourOrder::Bgrx:
            default: bytes[0] = blue, bytes[1] = green, bytes[2] = red, bytes[3] = 0; break;
        }
        std::memcpy(&colours[i], bytes, 4);
    }
}

// Eight pixels a step, read in one load (the step's lowest byte is its first pixel on every
// machine the game is built for): half the loads of a pixel at a time, which the browsers'
// WebAssembly compilers do not find for themselves.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "ExpandFrame reads eight pixels a load, first pixel lowest");

void ExpandFrame(const uint8_t* pixels, int width, int height, const uint32_t* colours, void* target, size_t pitch) {
    for (int y = 0; y < height; ++y) {
        const uint8_t* source = pixels + size_t(y) * size_t(width);
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target) + size_t(y) * pitch);
        int x = 0;
        for (; x + 8 <= width; x += 8) {
            uint64_t eight;
            std::memcpy(&eight, source + x, sizeof eight);
            row[x] = colours[eight & 0xFF];
            row[x + 1] = colours[(eight >> 8) & 0xFF];
            row[x + 2] = colours[(eight >> 16) & 0xFF];
            row[x + 3] = colours[(eight >> 24) & 0xFF];
            row[x + 4] = colours[(eight >> 32) & 0xFF];
            row[x + 5] = colours[(eight >> 40) & 0xFF];
            row[x + 6] = colours[(eight >> 48) & 0xFF];
            row[x + 7] = colours[eight >> 56];
        }
        for (; x < width; ++x) row[x] = colours[source[x]];
    }
}
