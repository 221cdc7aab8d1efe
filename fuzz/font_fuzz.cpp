// Feeds bytes to the font reader, then draws every character with an accepted font onto a small
// surface with guard bytes around it: nothing may be read past the file or written past the
// surface, and a refused font must say why.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/contract/kit.h"
#include "loader_stand_ins.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

constexpr int surfaceWidth = 96;
constexpr int surfaceHeight = 40;
constexpr size_t guardBytes = 64;
constexpr uint8_t guard = 0xA5;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(copy, data, size);
    char why[96];
    std::memset(why, 0, sizeof why);
    FontRecord* font = DecodeFont(size ? copy : nullptr, size, why, sizeof why);
    if (!font) {
        Check(why[0] != '\0');
        std::free(copy);
        return 0;
    }
    // The reader keeps its own copy of the file; the caller's may go at once.
    std::memset(copy, 0xEE, size);
    std::free(copy);

    static uint8_t memory[guardBytes + surfaceWidth * surfaceHeight + guardBytes];
    std::memset(memory, guard, sizeof memory);
    DeviceContext* dc = StandInDC();
    dc->surface = memory + guardBytes;
    dc->bitsPerPixel = 8;
    dc->width = surfaceWidth;
    dc->height = surfaceHeight;
    dc->bytesPerLine = surfaceWidth;
    std::memset(dc->surface, 0, size_t(surfaceWidth) * surfaceHeight);

    Check(UseFont(font) != 0);
    Check(TextHeight() > 0);
    char text[256];
    for (int c = 1; c < 256; ++c) text[c - 1] = char(c);
    text[255] = '\0';
    Check(TextWidth(text) >= 0);
    // Text placed across every edge of the surface, and wholly off it.
    const int places[][2] = {{0, 0}, {-7, -5}, {surfaceWidth - 3, surfaceHeight - 2}, {-100000, 3}, {5, 100000}};
    for (const auto& place : places) DrawText(place[0], place[1], text);
    for (size_t i = 0; i < guardBytes; ++i) {
        Check(memory[i] == guard);
        Check(memory[guardBytes + surfaceWidth * surfaceHeight + i] == guard);
    }
    UnloadFont(font);
    return 0;
}
