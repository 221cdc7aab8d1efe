/*
 * Lays out an 8-bit BMP in memory as file header, info header, palette and pixel rows, then hands
 * the bytes to a WholeFile. EncodeBitmap8 touches no file, and WriteBitmapFile adds the opening,
 * the check on what is being replaced and the commit.
 */
#include "platform/files/bmp_encode.h"
#include "platform/files/little_endian.h"

#include <cstdio>

#include "platform/files/picture_file.h"
#include "platform/os/os.h"
#include "platform/os/whole_file.h"

std::vector<uint8_t> EncodeBitmap8(int width, int height, const uint8_t* pixels, const PaletteEntry* palette) {
    // BMP rows are padded to a multiple of four bytes: width 5 gives 8, width 8 stays 8.
    const uint32_t rowBytes = (uint32_t(width) + 3u) & ~3u;
    // 14 + 40 + 1024 = 1078, which is also the offset where the pixels start.
    const uint32_t headerBytes = 14 + 40 + 256 * 4;
    const uint32_t fileBytes = headerBytes + rowBytes * uint32_t(height);
    std::vector<uint8_t> out;
    out.reserve(fileBytes);
    // File header.
    out.push_back('B');
    out.push_back('M');
    AppendLe32(out, fileBytes);
    AppendLe32(out, 0);
    AppendLe32(out, headerBytes);
    // Info header.
    AppendLe32(out, 40);
    AppendLe32(out, uint32_t(width));
    AppendLe32(out, uint32_t(height));  // positive: bottom-up rows
    AppendLe16(out, 1);
    AppendLe16(out, 8);
    AppendLe32(out, 0);  // no compression
    AppendLe32(out, rowBytes * uint32_t(height));
    AppendLe32(out, 2835);
    AppendLe32(out, 2835);
    AppendLe32(out, 256);
    AppendLe32(out, 0);
    // An entry is stored blue, green, red and a zero byte. Without a palette all 256 entries are
    // black.
    for (int i = 0; i < 256; i++) {
        PaletteEntry e = palette ? palette[i] : PaletteEntry{0, 0, 0, 0};
        out.push_back(e.blue);
        out.push_back(e.green);
        out.push_back(e.red);
        out.push_back(0);
    }
    // The positive height in the header promises the bottom row first, so the top-first input is
    // walked backwards.
    for (int row = height - 1; row >= 0; row--) {
        const uint8_t* src = pixels + size_t(row) * size_t(width);
        out.insert(out.end(), src, src + width);
        for (uint32_t pad = uint32_t(width); pad < rowBytes; pad++) out.push_back(0);
    }
    return out;
}

bool WriteBitmapFile(const char* path, int width, int height, const uint8_t* pixels, const PaletteEntry* palette,
                     std::string* why) {
    std::vector<uint8_t> bytes = EncodeBitmap8(width, height, pixels, palette);
    WholeFile file;
    if (file.Open(path, NotAPicture)) {
        WriteAll(file.File(), bytes.data(), bytes.size());
        if (file.Commit()) return true;
    }
    if (why != nullptr) *why = file.Error();
    return false;
}
