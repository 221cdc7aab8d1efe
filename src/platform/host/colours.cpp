/*
 * Turns a 256-entry palette into 32-bit values in the device's layout, then draws whole frames
 * through that table, so each pixel costs a single lookup.
 */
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
                // Built as a number, so its byte order in memory follows the machine: red 0x12,
                // green 0x34, blue 0x56 give 0xFF123456. The continue skips the memcpy below,
                // since bytes is not filled here.
                colours[i] = 0xFF000000u | (uint32_t(red) << 16) | (uint32_t(green) << 8) | blue;
                continue;
            case ColourOrder::Rgba:
                bytes[0] = red, bytes[1] = green, bytes[2] = blue, bytes[3] = 0xFF;
                break;
            case ColourOrder::Bgrx:
            default:
                bytes[0] = blue, bytes[1] = green, bytes[2] = red, bytes[3] = 0;
                break;
        }
        std::memcpy(&colours[i], bytes, 4);
    }
}

void ExpandFrame(const uint8_t* pixels, int width, int height, const uint32_t* colours, void* target, size_t pitch) {
    for (int y = 0; y < height; ++y) {
        const uint8_t* source = pixels + size_t(y) * size_t(width);
        // pitch counts bytes, so the row is found before the cast to 32-bit pixels.
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target) + size_t(y) * pitch);
        for (int x = 0; x < width; ++x) row[x] = colours[source[x]];
    }
}
