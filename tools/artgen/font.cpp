// The HUD font file: characters 32..126 rendered monochrome in a 21-pixel cell, variable pitch,
// each glyph in its cell by its bearings, stored as column strips. The spacing is a pixel tighter
// than the face's own so that the "Energy" label ends clear of the energy bar at x 500.
#include "font.h"
#include "platform/files/little_endian.h"

#include <algorithm>
#include <cstring>

namespace {

// Renders a range of characters through FreeType and packs them into one raster font file held in
// memory. Work runs in a fixed order: find a pixel size whose height fits, copy each glyph into
// its own cell, add up the layout, then write the header, character table and bits. The layout sum
// and the later writing must agree byte for byte, because the buffer is sized once and then filled
// by index.
void Put8(std::vector<uint8_t>& out, size_t at, uint32_t v) { out[at] = uint8_t(v); }

struct Glyph {
    int width = 0;
    std::vector<uint8_t> cell;  // width * height, 1 where the pixel is set
};

constexpr size_t kHeaderBytes = 118;
constexpr const char* kFaceName = "Brindlemoor HUD";
constexpr const char* kCopyright = "Rendered from DejaVu Sans Bold (Bitstream Vera licence)";

}  // namespace

// The output vector is first touched after the last check, so a failed call leaves it as it was.
// The face stays set to the size chosen here.
bool BuildRasterFont(FT_Face face, std::vector<uint8_t>& file, std::string& error) {
    // The largest size whose ascent and descent fit the 21-pixel cell.
    int ascent = 0, descent = 0;
    for (int size = kFontPixelSize; size > 0; size--) {
        if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(size)) != 0) {
            error = "cannot size the font to " + std::to_string(size) + " pixels";
            return false;
        }
        const FT_Size_Metrics& sm = face->size->metrics;
        // Metrics are in 1/64 pixel; adding 63 rounds up, so an ascender of 1250 (19.53 pixels)
        // takes 20 rows.
        ascent = int((sm.ascender + 63) >> 6);
        descent = int((-sm.descender + 63) >> 6);
        if (ascent + descent <= kFontPixelSize) break;
    }
    const FT_Size_Metrics& m = face->size->metrics;
    const int height = ascent + descent;
    if (height < 1 || height > 255) {
        error = "font cell height out of range";
        return false;
    }

    const int count = kFontLastChar - kFontFirstChar + 1;
    std::vector<Glyph> glyphs(count);
    for (int i = 0; i < count; i++) {
        int ch = kFontFirstChar + i;
        if (FT_Load_Char(face, FT_ULong(ch), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) {
            error = "cannot render character " + std::to_string(ch);
            return false;
        }
        // FreeType reuses this one slot for the next character, so the pixels are copied into the
        // cell before the loop moves on.
        FT_GlyphSlot slot = face->glyph;
        Glyph& g = glyphs[i];
        const FT_Bitmap& bm = slot->bitmap;
        const int advance = int((slot->advance.x + 32) >> 6);
        const int inkRight = bm.width > 0 ? slot->bitmap_left + int(bm.width) : 0;
        // Takes a pixel off the advance but never cuts ink: advance 12 with ink ending at column
        // 12 stays 12, not 11. The space has no ink and keeps its full advance.
        g.width = std::min(255, ch == ' ' ? advance : std::max(advance - 1, inkRight));
        g.cell.assign(size_t(g.width) * height, 0);
        for (unsigned by = 0; by < bm.rows; by++) {
            // The baseline lies at row ascent and bitmap_top counts upward from it: ascent 17 and
            // top 15 put the first bitmap row in row 2.
            int row = ascent - slot->bitmap_top + int(by);
            if (row < 0 || row >= height) continue;
            const unsigned char* line = bm.buffer + int(by) * bm.pitch;
            for (unsigned bx = 0; bx < bm.width; bx++) {
                // Monochrome bitmaps pack eight pixels to a byte, leftmost in the high bit; other
                // modes are read as a byte a pixel and cut at half brightness.
                bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (line[bx >> 3] & (0x80 >> (bx & 7))) != 0
                                                              : line[bx] >= 128;
                int col = slot->bitmap_left + int(bx);
                if (on && col >= 0 && col < g.width) g.cell[size_t(row) * g.width + col] = 1;
            }
        }
    }

    // Layout: header, character table (one extra entry for the absolute space), face name, bits.
    const size_t tableBytes = size_t(count + 1) * 4;
    const size_t faceOffset = kHeaderBytes + tableBytes;
    // With 95 characters the table takes 384 bytes, so the name starts at 502 and the bits at 518,
    // after the name's 15 letters and its zero.
    const size_t bitsOffset = faceOffset + std::strlen(kFaceName) + 1;
    auto glyphBytes = [&](int width) { return size_t((width + 7) / 8) * height; };
    size_t total = bitsOffset;
    int maxWidth = 0, sumWidth = 0;
    for (const Glyph& g : glyphs) {
        total += glyphBytes(g.width);
        maxWidth = std::max(maxWidth, g.width);
        sumWidth += g.width;
    }
    const Glyph& space = glyphs[0];
    // The space is counted a second time because its bits are written twice, the second time for
    // the absolute space.
    total += glyphBytes(space.width);
    if (total > 0xFFFF) {
        error = "font file too large for 16-bit glyph offsets";
        return false;
    }

    file.assign(total, 0);
    PutLe16(file, 0, 0x0200);
    PutLe32(file, 2, uint32_t(total));
    // The field is bytes 6 to 65; copying at most 59 leaves a terminating zero.
    std::memcpy(&file[6], kCopyright, std::min<size_t>(59, std::strlen(kCopyright)));
    PutLe16(file, 66, 0);   // raster
    PutLe16(file, 68, 16);  // points
    PutLe16(file, 70, 96);  // vertical resolution
    PutLe16(file, 72, 96);  // horizontal resolution
    PutLe16(file, 74, uint32_t(ascent));
    PutLe16(file, 76, uint32_t(std::max(0, height - kFontPixelSize)));
    PutLe16(file, 78, uint32_t(std::max<long>(0, (m.height >> 6) - height)));
    Put8(file, 80, 0);
    Put8(file, 81, 0);
    Put8(file, 82, 0);
    PutLe16(file, 83, 700);
    Put8(file, 85, 0);
    PutLe16(file, 86, 0);  // variable pitch
    PutLe16(file, 88, uint32_t(height));
    Put8(file, 90, 0x21);  // variable pitch, sans serif
    PutLe16(file, 91, uint32_t(glyphs['x' - kFontFirstChar].width));
    PutLe16(file, 93, uint32_t(maxWidth));
    Put8(file, 95, kFontFirstChar);
    Put8(file, 96, kFontLastChar);
    // Stored relative to the first character: 63 - 32 = 31.
    Put8(file, 97, '?' - kFontFirstChar);
    Put8(file, 98, 0);
    // Bytes in a row of all glyphs side by side, rounded up to an even number: a sum of 1000
    // pixels gives 126.
    PutLe16(file, 99, uint32_t(((sumWidth + 15) / 16) * 2));
    PutLe32(file, 101, 0);
    PutLe32(file, 105, uint32_t(faceOffset));
    PutLe32(file, 109, 0);
    PutLe32(file, 113, uint32_t(bitsOffset));
    Put8(file, 117, 0);
    std::memcpy(&file[faceOffset], kFaceName, std::strlen(kFaceName));

    size_t at = bitsOffset;
    // Each call records the running offset and then advances it. A glyph is stored as strips eight
    // pixels wide, each from top to bottom: width 9 at height 21 takes two strips, 42 bytes, with
    // the unused low bits of the second left zero.
    auto emit = [&](int entry, const Glyph& g) {
        PutLe16(file, kHeaderBytes + size_t(entry) * 4, uint32_t(g.width));
        PutLe16(file, kHeaderBytes + size_t(entry) * 4 + 2, uint32_t(at));
        for (int strip = 0; strip < (g.width + 7) / 8; strip++) {
            for (int row = 0; row < height; row++) {
                uint8_t byte = 0;
                for (int bit = 0; bit < 8; bit++) {
                    int col = strip * 8 + bit;
                    if (col < g.width && g.cell[size_t(row) * g.width + col]) byte |= uint8_t(0x80 >> bit);
                }
                file[at++] = byte;
            }
        }
    };
    for (int i = 0; i < count; i++) emit(i, glyphs[i]);
    emit(count, space);  // the absolute space
    return true;
}
