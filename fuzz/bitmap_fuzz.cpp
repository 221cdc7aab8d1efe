// Feeds bytes to the BMP reader as the game's pictures and textures would come: with and without
// the palette. A picture that is accepted must be whole: every pixel readable, the palette there
// when asked for, and the reason buffer left alone; one that is refused must say why.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/contract/kit.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void DecodeOnce(const uint8_t* data, size_t size, int loadPalette) {
    char why[96];
    std::memset(why, 0, sizeof why);
    BitmapRecord* bitmap = DecodeBitmap(data, size, loadPalette, why, sizeof why);
    if (!bitmap) {
        Check(why[0] != '\0');
        Check(std::memchr(why, '\0', sizeof why) != nullptr);
        return;
    }
    Check(bitmap->width > 0 && bitmap->height > 0);
    Check(bitmap->bitsPerPixel == 8 && bitmap->bytesPerLine == bitmap->width);
    Check(bitmap->surface != nullptr);
    Check((bitmap->palette != nullptr) == (loadPalette != 0));
    // Touch every pixel and palette entry, so that the sanitizers see any short allocation.
    unsigned sum = 0;
    size_t pixels = size_t(bitmap->width) * size_t(bitmap->height);
    for (size_t i = 0; i < pixels; ++i) sum += bitmap->surface[i];
    if (bitmap->palette)
        for (int i = 0; i < 256; ++i)
            sum += bitmap->palette[i].red + bitmap->palette[i].green + bitmap->palette[i].blue;
    volatile unsigned keep = sum;
    (void)keep;
    UnloadBitmap(bitmap);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The reader gets its own copy, exactly size bytes long, so a read past the end is caught.
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(copy, data, size);
    DecodeOnce(size ? copy : nullptr, size, 1);
    DecodeOnce(size ? copy : nullptr, size, 0);
    std::free(copy);
    return 0;
}
