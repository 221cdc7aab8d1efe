/*
 * Reads two uncompressed picture formats into the same form: one colour triple a pixel, top row
 * first. Each reader loads the whole file into memory, takes its header fields from fixed offsets,
 * and checks them before it writes to picture, so a refused file leaves the caller's picture as it
 * was and puts the reason in why. The size checks have to stay ahead of the pixel loops, because
 * the loops index the bytes without checks of their own.
 */
#include "picture_files.h"

#include <fstream>
#include <iterator>

namespace {

// False means only that the file would not open; an empty file gives true with no bytes, and the
// readers' length checks turn it down.
bool ReadWholeFile(const char* path, std::vector<uint8_t>& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

// The caller makes sure that at + 3 is inside the buffer. Bytes are widened to 32 unsigned bits
// before the shift, since a byte of 128 or more shifted by 24 would not fit a signed int.
uint32_t BigEndian32(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}
uint32_t LittleEndian32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) | (uint32_t(b[at + 3]) << 24);
}
uint16_t LittleEndian16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }

// The value of one colour channel scaled to 0..255 from its bit mask.
int Channel(uint32_t pixel, uint32_t mask) {
    if (mask == 0) return 0;
    // The shift drops the zero bits below the mask, and what is left of the mask is the channel's
    // highest value. Mask 0x3FF00000 gives shift 20 and maximum 1023, so a raw 512 becomes 512 *
    // 255 / 1023 = 127. The zero mask has to leave earlier, or the search for a set bit would not
    // end.
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) ++shift;
    uint32_t maximum = mask >> shift;
    return int(((pixel & mask) >> shift) * 255u / maximum);
}

}  // namespace

// X window dump, version 7: a header of big-endian 32-bit fields, the window name, the colour
// map, then the image. Only true-colour ZPixmap dumps of 24 or 32 bits per pixel are read.
bool ReadWindowDump(const char* path, Picture& picture, std::string& why) {
    std::vector<uint8_t> b;
    if (!ReadWholeFile(path, b)) {
        why = "cannot open";
        return false;
    }
    // The last field read below ends at byte 80, so this one check covers all the header reads.
    if (b.size() < 100) {
        why = "shorter than its header";
        return false;
    }
    uint32_t headerSize = BigEndian32(b, 0);
    uint32_t version = BigEndian32(b, 4);
    uint32_t format = BigEndian32(b, 8);
    uint32_t width = BigEndian32(b, 16);
    uint32_t height = BigEndian32(b, 20);
    uint32_t byteOrder = BigEndian32(b, 28);
    uint32_t bitsPerPixel = BigEndian32(b, 44);
    uint32_t bytesPerLine = BigEndian32(b, 48);
    uint32_t redMask = BigEndian32(b, 56), greenMask = BigEndian32(b, 60), blueMask = BigEndian32(b, 64);
    uint32_t colourCount = BigEndian32(b, 76);
    if (version != 7) {
        why = "not a version 7 window dump";
        return false;
    }
    if (format != 2) {
        why = "not a ZPixmap dump";
        return false;
    }
    if (bitsPerPixel != 24 && bitsPerPixel != 32) {
        why = std::to_string(bitsPerPixel) + " bits per pixel";
        return false;
    }
    if (width == 0 || height == 0 || width > 16384 || height > 16384) {
        why = "odd size";
        return false;
    }
    // The image follows the header and the colour map, whose entries take 12 bytes each. The sums
    // are made in 64 bits so that large header values cannot wrap round and pass the check below.
    uint64_t imageStart = uint64_t(headerSize) + uint64_t(colourCount) * 12u;
    // A line may be longer than its pixels, for padding, but not shorter: 3 pixels of 24 bits need
    // 72 bits, and a line of 12 bytes offers 96.
    if (uint64_t(bytesPerLine) * 8u < uint64_t(width) * bitsPerPixel ||
        imageStart + uint64_t(bytesPerLine) * height > b.size()) {
        why = "truncated image";
        return false;
    }
    picture.width = int(width);
    picture.height = int(height);
    picture.pixels.resize(size_t(width) * height);
    size_t bytesPerPixel = bitsPerPixel / 8;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            size_t at = size_t(imageStart) + size_t(y) * bytesPerLine + size_t(x) * bytesPerPixel;
            uint32_t pixel = 0;
            for (size_t i = 0; i < bytesPerPixel; ++i) {
                // The most significant byte goes in first whatever the file's order. With the
                // least significant first, bytes 10 20 30 (hex) are taken from the last to the
                // first and give 0x302010.
                size_t byteIndex = byteOrder == 0 ? at + bytesPerPixel - 1 - i : at + i;  // 0: least significant first
                pixel = (pixel << 8) | b[byteIndex];
            }
            picture.pixels[size_t(y) * width + x] = {Channel(pixel, redMask), Channel(pixel, greenMask),
                                                     Channel(pixel, blueMask)};
        }
    }
    return true;
}

// Uncompressed 8-bit Windows BMP with a palette; rows bottom-up or top-down.
bool ReadBitmap(const char* path, Picture& picture, std::string& why) {
    std::vector<uint8_t> b;
    if (!ReadWholeFile(path, b)) {
        why = "cannot open";
        return false;
    }
    // The length is tested first, so the two signature bytes and the fields up to byte 50 exist
    // when they are read.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') {
        why = "not a BMP file";
        return false;
    }
    uint32_t pixelStart = LittleEndian32(b, 10);
    uint32_t infoSize = LittleEndian32(b, 14);
    int32_t width = int32_t(LittleEndian32(b, 18));
    int32_t height = int32_t(LittleEndian32(b, 22));
    uint16_t bits = LittleEndian16(b, 28);
    uint32_t compression = LittleEndian32(b, 30);
    uint32_t coloursUsed = LittleEndian32(b, 46);
    if (bits != 8) {
        why = std::to_string(bits) + " bits per pixel; 8 needed";
        return false;
    }
    if (compression != 0) {
        why = "compressed";
        return false;
    }
    bool topDown = height < 0;
    if (topDown) height = -height;
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        why = "odd size";
        return false;
    }
    // Zero in this field stands for the full 256 colours, and an 8-bit index cannot reach beyond
    // 256 entries.
    if (coloursUsed == 0 || coloursUsed > 256) coloursUsed = 256;
    size_t paletteStart = 14 + size_t(infoSize);
    // BMP rows are padded to a multiple of four bytes: a width of 5 gives (5 + 3) & ~3 = 8.
    size_t stride = (size_t(width) + 3) & ~size_t(3);
    if (paletteStart + coloursUsed * 4 > b.size() || size_t(pixelStart) + stride * size_t(height) > b.size()) {
        why = "truncated";
        return false;
    }
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y) {
        // Bottom-up files keep the top row last, so with a height of 3 output row 0 comes from
        // stored row 2.
        size_t row = pixelStart + stride * size_t(topDown ? y : height - 1 - y);
        for (int32_t x = 0; x < width; ++x) {
            uint32_t index = b[row + size_t(x)];
            Rgb colour = {0, 0, 0};
            // An index past a short palette becomes black instead of reading whatever bytes follow
            // the palette.
            if (index < coloursUsed) {
                size_t entry = paletteStart + index * 4;
                // A palette entry is stored blue, green, red and a spare byte, hence the reversed
                // offsets.
                colour = {b[entry + 2], b[entry + 1], b[entry]};
            }
            picture.pixels[size_t(y) * size_t(width) + size_t(x)] = colour;
        }
    }
    return true;
}
