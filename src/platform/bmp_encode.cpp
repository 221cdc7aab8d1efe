/*
 * Builds an 8-bit palette BMP in memory and, on request, writes it to disk. The encoder appends
 * headers, palette and pixel rows strictly in file order, so the sizes and offsets are worked out
 * before the first byte. The file writer encodes everything before it opens the file.
 */
#include "platform/bmp_encode.h"

#include <cstdio>

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

std::vector<uint8_t> EncodeBitmap8(int width, int height, const uint8_t* pixels, const PaletteEntry* palette) {
    // Rows are padded to a multiple of four bytes: width 5 gives 8, width 8 stays 8.
    const uint32_t rowBytes = (uint32_t(width) + 3u) & ~3u;
    const uint32_t headerBytes = 14 + 40 + 256 * 4;
    const uint32_t fileBytes = headerBytes + rowBytes * uint32_t(height);
    std::vector<uint8_t> out;
    out.reserve(fileBytes);
    // File header.
    out.push_back('B');
    out.push_back('M');
    Put32(out, fileBytes);
    Put32(out, 0);
    Put32(out, headerBytes);
    // Info header.
    Put32(out, 40);
    Put32(out, uint32_t(width));
    Put32(out, uint32_t(height));  // positive: bottom-up rows
    Put16(out, 1);
    Put16(out, 8);
    Put32(out, 0);  // no compression
    Put32(out, rowBytes * uint32_t(height));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 256);
    Put32(out, 0);
    for (int i = 0; i < 256; i++) {
        // A null palette gives 256 black entries.
        PaletteEntry e = palette ? palette[i] : PaletteEntry{0, 0, 0, 0};
        out.push_back(e.blue);
        out.push_back(e.green);
        out.push_back(e.red);
        out.push_back(0);
    }
    // The source rows are unpadded and the last one goes out first, matching the positive height.
    for (int row = height - 1; row >= 0; row--) {
        const uint8_t* src = pixels + size_t(row) * size_t(width);
        out.insert(out.end(), src, src + width);
        for (uint32_t pad = uint32_t(width); pad < rowBytes; pad++) out.push_back(0);
    }
    return out;
}

bool WriteBitmapFile(const char* path, int width, int height, const uint8_t* pixels, const PaletteEntry* palette) {
    std::vector<uint8_t> bytes = EncodeBitmap8(width, height, pixels, palette);
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The close is evaluated first, so the file is closed even after a short write, and a failure
    // while closing also counts.
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}
