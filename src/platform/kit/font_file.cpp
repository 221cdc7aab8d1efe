// Raster fonts in the version 0x200 font-resource layout (Lucb21.fnt), and drawing text with
// the current one onto the current DC.
//
// The whole file is kept; the loader checks the character table and every glyph's bits against
// the file's real size once, so drawing can never read past the data.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/contract/kit.h"
#include "platform/files/little_endian.h"
#include "platform/contract/saved_state.h"
#include "platform/kit/kit_internal.h"

struct FontRecord {
    struct Glyph {
        int32_t width;        // pixels, 0..255
        const uint8_t* bits;  // ceil(width / 8) column strips of cellHeight bytes each
    };
    uint8_t* file;  // the whole font file (the glyph bits point into it)
    int32_t firstChar;
    int32_t lastChar;
    int32_t defaultChar;  // index into glyphs, 0..lastChar - firstChar
    int32_t cellHeight;   // rows, 1..255
    int32_t ascent;
    Glyph* glyphs;  // lastChar - firstChar + 2 entries; the last is the absolute space
};

namespace {

FontRecord* currentFont = nullptr;
// Every font loaded and not unloaded, in the order loaded: a saved state names the current one by
// its place here.
std::vector<FontRecord*> loadedFonts;

// Largest font file LoadFontFile reads; glyph offsets are 16-bit, so real fonts are far smaller.
constexpr unsigned long kMaxFontFileBytes = 1024ul * 1024ul;

constexpr size_t kHeaderBytes = 118;  // the fixed header before the character table

void SetWhy(char* why, size_t whySize, const char* text) {
    if (why && whySize > 0) std::snprintf(why, whySize, "%s", text);
}

// Characters outside firstChar..lastChar get the default glyph. With a range of 32 to 126, 'A'
// (65) is glyph 33 and 200 is glyphs[defaultChar]. The absolute space entry is never returned.
const FontRecord::Glyph& GlyphFor(const FontRecord* font, unsigned char c) {
    if (c < font->firstChar || c > font->lastChar) return font->glyphs[font->defaultChar];
    return font->glyphs[c - font->firstChar];
}

// DecodeFont's work; outOfMemory tells a failed allocation apart from a damaged file.
FontRecord* Decode(const uint8_t* data, size_t size, char* why, size_t whySize, bool* outOfMemory) {
    *outOfMemory = false;
    char text[128];
    if (!data || size < 2) {
        SetWhy(why, whySize, "truncated font header");
        return nullptr;
    }
    const uint16_t version = ReadLe16(data);
    if (version != 0x200) {
        std::snprintf(text, sizeof text, "font version 0x%x; only 0x200 is supported", unsigned(version));
        SetWhy(why, whySize, text);
        return nullptr;
    }
    if (size < kHeaderBytes) {
        SetWhy(why, whySize, "truncated font header");
        return nullptr;
    }
    // A file longer than its declared size is accepted; the later checks use the real size.
    const uint32_t declaredSize = ReadLe32(data + 2);
    if (declaredSize > size) {
        std::snprintf(text, sizeof text, "truncated font file (%zu of %u bytes)", size, unsigned(declaredSize));
        SetWhy(why, whySize, text);
        return nullptr;
    }
    if (ReadLe16(data + 66) & 1u) {
        SetWhy(why, whySize, "vector font; only raster fonts are supported");
        return nullptr;
    }
    const uint16_t cellHeight = ReadLe16(data + 88);
    if (cellHeight < 1 || cellHeight > 255) {
        std::snprintf(text, sizeof text, "cell height %u; 1 to 255 needed", unsigned(cellHeight));
        SetWhy(why, whySize, text);
        return nullptr;
    }
    const int firstChar = data[95];
    const int lastChar = data[96];
    if (lastChar < firstChar) {
        std::snprintf(text, sizeof text, "last character %d before first character %d", lastChar, firstChar);
        SetWhy(why, whySize, text);
        return nullptr;
    }
    if (ReadLe32(data + 113) > size) {
        SetWhy(why, whySize, "glyph bits offset past the end of the file");
        return nullptr;
    }
    // Both ends count, plus the absolute space: 32 to 126 gives 95 + 1 = 96 entries, so the table
    // ends at byte 118 + 384 = 502.
    const size_t glyphCount = size_t(lastChar - firstChar) + 2;
    if (kHeaderBytes + glyphCount * 4 > size) {
        SetWhy(why, whySize, "character table past the end of the file");
        return nullptr;
    }
    // Check every character before allocating anything.
    for (size_t i = 0; i < glyphCount; i++) {
        // Each entry is a 16-bit width followed by a 16-bit offset counted from the start of the
        // file.
        const uint8_t* entry = data + kHeaderBytes + i * 4;
        const unsigned width = ReadLe16(entry);
        const size_t offset = ReadLe16(entry + 2);
        const unsigned code = unsigned(firstChar) + unsigned(i);
        if (width > 255) {
            std::snprintf(text, sizeof text, "character %u is %u pixels wide; at most 255", code, width);
            SetWhy(why, whySize, text);
            return nullptr;
        }
        // Widths round up to whole 8-pixel strips: 9 pixels in a cell 21 rows high take 2 strips,
        // 42 bytes.
        const size_t bytes = size_t((width + 7) / 8) * cellHeight;
        // The offset is compared first because size - offset is unsigned and would wrap to a huge
        // number if offset were larger.
        if (offset > size || size - offset < bytes) {
            std::snprintf(text, sizeof text, "bits of character %u past the end of the file", code);
            SetWhy(why, whySize, text);
            return nullptr;
        }
    }

    FontRecord* font = static_cast<FontRecord*>(std::calloc(1, sizeof(FontRecord)));
    uint8_t* file = static_cast<uint8_t*>(std::malloc(size));
    FontRecord::Glyph* glyphs = static_cast<FontRecord::Glyph*>(std::calloc(glyphCount, sizeof(FontRecord::Glyph)));
    // One test covers the three allocations; free accepts null, so whichever succeeded are
    // released.
    if (!font || !file || !glyphs) {
        std::free(font);
        std::free(file);
        std::free(glyphs);
        SetWhy(why, whySize, "out of memory");
        *outOfMemory = true;
        return nullptr;
    }
    std::memcpy(file, data, size);
    for (size_t i = 0; i < glyphCount; i++) {
        // Read from the copy, so that the glyph pointers stay valid after the caller frees data.
        const uint8_t* entry = file + kHeaderBytes + i * 4;
        glyphs[i].width = ReadLe16(entry);
        glyphs[i].bits = file + ReadLe16(entry + 2);
    }
    const int defaultChar = data[97];
    font->file = file;
    font->firstChar = firstChar;
    font->lastChar = lastChar;
    // The stored value is relative to firstChar. For 32 to 126 it may be at most 94; anything
    // larger falls back to glyph 0, which keeps GlyphFor inside the table.
    font->defaultChar = defaultChar <= lastChar - firstChar ? defaultChar : 0;
    font->cellHeight = cellHeight;
    font->ascent = ReadLe16(data + 74);
    font->glyphs = glyphs;
    return font;
}

}  // namespace

// Null means failure, with the reason only in why; a damaged font and a lack of memory are not
// told apart otherwise. The caller releases the result with UnloadFont.
FontRecord* DecodeFont(const uint8_t* data, size_t size, char* why, size_t whySize) {
    bool outOfMemory;
    return Decode(data, size, why, whySize, &outOfMemory);
}

FontRecord* LoadFontFile(const char* name) {
    unsigned char* data = nullptr;
    unsigned long size = 0;
    if (!KitReadArtworkFile(name, "FONTS", kMaxFontFileBytes, &data, &size)) return nullptr;
    char why[128] = "";
    bool outOfMemory;
    FontRecord* font = Decode(data, size, why, sizeof why, &outOfMemory);
    std::free(data);
    if (!font) {
        KitSetLoadError(why);
        KitSetResult(outOfMemory ? kitNoMemory : kitBadFile);
        return nullptr;
    }
    KitSetLoadError("");
    loadedFonts.push_back(font);
    return font;
}

void UnloadFont(FontRecord* font) {
    if (!font) return;
    if (font == currentFont) currentFont = nullptr;
    loadedFonts.erase(std::remove(loadedFonts.begin(), loadedFonts.end(), font), loadedFonts.end());
    std::free(font->glyphs);
    std::free(font->file);
    std::free(font);
}

// Null is refused with 0 and leaves the previous font in use.
int UseFont(FontRecord* font) {
    if (!font) return 0;
    currentFont = font;
    return 1;
}

// x and y are the top left corner of the first cell. Only set bits are written, so the background
// shows through, and a newline is looked up as a glyph like any other character.
void DrawText(int x, int y, const char* text) {
    DeviceContext* dc = CurrentDC();
    if (!currentFont || !text || !dc || !dc->surface || dc->bitsPerPixel != 8) return;
    const uint8_t color = uint8_t(CurrentColor());
    const int64_t rows = currentFont->cellHeight;
    // Only the rows of the cell that lie on the surface are looked at.
    const int64_t firstRow = y < 0 ? -int64_t(y) : 0;
    const int64_t endRow = std::min<int64_t>(rows, int64_t(dc->height) - int64_t(y));
    // 64 bits wide, so adding up widths from an x near the int limit does not overflow.
    int64_t left = x;
    for (const char* c = text; *c; c++) {
        const FontRecord::Glyph& glyph = GlyphFor(currentFont, (unsigned char)*c);
        const int64_t strips = (glyph.width + 7) / 8;
        // A glyph wholly beside the surface draws nothing.
        const bool beside = left >= dc->width || left + glyph.width <= 0;
        for (int64_t strip = 0; !beside && strip < strips; strip++) {
            // Strips are stored one after another, each top to bottom: with 21 rows, strip 1
            // starts at byte 21.
            const uint8_t* column = glyph.bits + strip * rows;
            for (int64_t row = firstRow; row < endRow; row++) {
                const int64_t py = int64_t(y) + row;
                const uint8_t bits = column[row];
                if (bits == 0) continue;
                uint8_t* line = dc->surface + py * dc->bytesPerLine;
                for (int bit = 0; bit < 8; bit++) {
                    const int64_t gx = strip * 8 + bit;
                    // The last strip may be partly padding; a glyph 9 pixels wide uses just one
                    // bit of its second strip.
                    if (gx >= glyph.width) break;
                    const int64_t px = left + gx;
                    // The top bit is the leftmost pixel. The px test clips glyphs that straddle
                    // the left or right edge.
                    if ((bits & (0x80u >> bit)) && px >= 0 && px < dc->width) line[px] = color;
                }
            }
        }
        // Advances even for glyphs that were not drawn, so text starting left of the surface
        // enters it at the right place.
        left += glyph.width;
    }
}

// Sums the same widths DrawText advances by, including the default glyph for characters outside
// the font.
int TextWidth(const char* text) {
    if (!currentFont || !text) return 0;
    int width = 0;
    for (const char* c = text; *c; c++) width += GlyphFor(currentFont, (unsigned char)*c).width;
    return width;
}

int TextHeight() { return currentFont ? currentFont->cellHeight : 0; }

void SaveFontState(StateWriter& out) {
    uint32_t index = 0;  // 0: none; else the place among the loaded fonts, from 1
    for (size_t i = 0; i < loadedFonts.size(); ++i) {
        if (loadedFonts[i] == currentFont) index = uint32_t(i + 1);
    }
    out.Tag("FONT");
    out.Value(index);
}

bool LoadFontState(StateReader& in) {
    uint32_t index = 0;
    if (!in.Tag("FONT") || !in.Index(&index, uint32_t(loadedFonts.size()) + 1, "font")) return false;
    if (in.Applying()) currentFont = index == 0 ? nullptr : loadedFonts[index - 1];
    return true;
}
