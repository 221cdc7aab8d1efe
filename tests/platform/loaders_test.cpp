// The BMP and font readers: good files in every layout we accept decode to the right pixels,
// damaged files of every kind are refused with a reason and nothing is read past their end.

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "loaders_fakes.h"
#include "platform/files/little_endian.h"
#include "platform/files/bmp_encode.h"
#include "platform/contract/kit.h"
#include "test_system.h"
#include "platform/kit/kit_internal.h"

namespace {

using Bytes = std::vector<uint8_t>;

// ----- BMP files built in memory ----------------------------------------------------------

PaletteEntry TestColor(int i) { return PaletteEntry{uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), 0}; }

// Describes a BMP file field by field, with defaults for an uncompressed 8-bit file. The header
// claims and the bytes really written are separate members (colorsUsed against paletteEntries,
// pixelOffset against where the data goes), so a test can make them disagree.
struct BmpFile {
    uint32_t headerSize = 40;
    int32_t width = 0;
    int32_t height = 0;  // negative: top-down rows
    uint16_t planes = 1;
    uint16_t bitCount = 8;
    uint32_t compression = 0;
    uint32_t colorsUsed = 0;   // the header field (0: 256)
    int paletteEntries = 256;  // entries actually written
    Bytes pixelData;
    int64_t pixelOffset = -1;  // -1: right after the palette
};

// Lays out the file header, info header, palette and pixel data in that order. With the defaults
// the data starts at 14 + 40 + 256 * 4 = 1078. Nothing is validated here, so impossible values
// reach the decoder as given.
Bytes Build(const BmpFile& f) {
    const size_t offset = 14 + f.headerSize + size_t(f.paletteEntries) * 4;
    // Zero filling matters: the fields of longer headers past byte 40 and the fourth byte of a
    // palette entry are not written later and must read as 0.
    Bytes out(offset, 0);
    out[0] = 'B';
    out[1] = 'M';
    PutLe32(out, 2, uint32_t(offset + f.pixelData.size()));
    // Changes the header field alone. The data still follows the palette, so an explicit
    // pixelOffset makes the header point somewhere else.
    PutLe32(out, 10, f.pixelOffset < 0 ? uint32_t(offset) : uint32_t(f.pixelOffset));
    if (f.headerSize >= 40) {
        PutLe32(out, 14, f.headerSize);
        // The cast keeps the bit pattern, so a width of -4 is stored as 0xFFFFFFFC and reads back
        // as -4. The height below relies on the same for top-down files.
        PutLe32(out, 18, uint32_t(f.width));
        PutLe32(out, 22, uint32_t(f.height));
        PutLe16(out, 26, f.planes);
        PutLe16(out, 28, f.bitCount);
        PutLe32(out, 30, f.compression);
        PutLe32(out, 34, uint32_t(f.pixelData.size()));
        PutLe32(out, 38, 2835);
        PutLe32(out, 42, 2835);
        PutLe32(out, 46, f.colorsUsed);
    } else {
        PutLe32(out, 14, f.headerSize);  // too short to hold the fields
    }
    // Entries are stored blue, green, red, zero, and start after the full headerSize: entry 1 of a
    // file with a 40-byte header begins at byte 58.
    for (int i = 0; i < f.paletteEntries; i++) {
        PaletteEntry e = TestColor(i);
        out[14 + f.headerSize + size_t(i) * 4 + 0] = e.blue;
        out[14 + f.headerSize + size_t(i) * 4 + 1] = e.green;
        out[14 + f.headerSize + size_t(i) * 4 + 2] = e.red;
    }
    out.insert(out.end(), f.pixelData.begin(), f.pixelData.end());
    return out;
}

// A picture whose every pixel differs from its neighbours, top row first.
Bytes TestPicture(int width, int height) {
    // Steps of 3 across and 16 down still differ after wrapping at 256, so a shifted or swapped
    // row changes the result. In the small pictures no value reaches 0, which also makes an
    // unwritten pixel visible.
    Bytes pixels(size_t(width) * size_t(height));
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) pixels[size_t(y) * size_t(width) + size_t(x)] = uint8_t(y * 16 + x * 3 + 1);
    return pixels;
}

// Rows padded to 4 bytes (padding bytes 0xAA, which must never show up), in file order.
Bytes StoredRows(const Bytes& picture, int width, int height, bool topDown) {
    Bytes out;
    for (int i = 0; i < height; i++) {
        // In a bottom-up file the last row comes first: with height 3, i = 0 takes row 2.
        const int row = topDown ? i : height - 1 - i;
        // Earlier rows already end on a multiple of 4, so padding the total size pads just this
        // row: width 5 adds 5 bytes here and then 3 of 0xAA.
        out.insert(out.end(), picture.begin() + row * width, picture.begin() + (row + 1) * width);
        while (out.size() % 4) out.push_back(0xAA);
    }
    return out;
}

// The sign of the height and the order of the stored rows are switched together; changing one
// without the other would give a picture that is upside down.
BmpFile Plain(int width, int height, bool topDown = false) {
    BmpFile f;
    f.width = width;
    f.height = topDown ? -height : height;
    f.pixelData = StoredRows(TestPicture(width, height), width, height, topDown);
    return f;
}

// The stream is stored exactly as passed, without padding or an added end mark, so a test can cut
// it anywhere. The positive height means its first codes describe the bottom row.
BmpFile Rle(int width, int height, Bytes stream) {
    BmpFile f;
    f.width = width;
    f.height = height;
    f.compression = 1;
    f.pixelData = std::move(stream);
    return f;
}

// Runs the decoder and hands the record to the caller, who must pass it to UnloadBitmap. When why
// is given it gets the reason text, which stays empty if the decoder writes none.
BitmapRecord* Decode(const Bytes& bytes, std::string* why = nullptr, int loadPalette = 1) {
    // An exactly-sized heap copy, so a read past the end is caught by the memory checkers.
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
    // Skipped for empty input because the data() of an empty vector may be null, which memcpy must
    // not be given.
    if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
    char text[200] = "";
    // Empty input goes in as a null pointer with size 0, so the decoder has to check the size
    // before it touches the bytes.
    BitmapRecord* bitmap = DecodeBitmap(bytes.empty() ? nullptr : copy, bytes.size(), loadPalette, text, sizeof text);
    // The file bytes are gone before the test looks at the record, so pixels or a palette that
    // still pointed into them would be caught as a use after free.
    std::free(copy);
    if (why) *why = text;
    return bitmap;
}

// Pairs a file with the record it must decode to. The expected pixels are kept top row first
// whatever order the file stores them in.
struct GoodBitmap {
    const char* name;
    BmpFile file;
    int width;
    int height;
    Bytes pixels;       // top row first
    int paletteColors;  // entries that carry TestColor; the rest must be zero
};

std::vector<GoodBitmap> GoodBitmaps() {
    std::vector<GoodBitmap> cases;
    // Widths 1 to 5 give each possible amount of row padding, 3, 2, 1 and 0 bytes, and then 3
    // again in a row longer than one 4-byte unit.
    for (int width = 1; width <= 5; width++) {
        // Indexed by width, so the entry for 0 is a filler that the loop does not reach.
        static const char* names[] = {"",
                                      "bottom-up width 1 (3 pad bytes)",
                                      "bottom-up width 2 (2 pad bytes)",
                                      "bottom-up width 3 (1 pad byte)",
                                      "bottom-up width 4 (no padding)",
                                      "bottom-up width 5 (3 pad bytes)"};
        cases.push_back({names[width], Plain(width, 3), width, 3, TestPicture(width, 3), 256});
    }
    cases.push_back({"top-down width 3", Plain(3, 4, true), 3, 4, TestPicture(3, 4), 256});
    cases.push_back({"top-down width 5", Plain(5, 2, true), 5, 2, TestPicture(5, 2), 256});
    // The largest picture taken: the screen's size, either way up.
    cases.push_back({"the screen's 640 x 480", Plain(640, 480), 640, 480, TestPicture(640, 480), 256});
    cases.push_back({"top-down 640 x 480", Plain(640, 480, true), 640, 480, TestPicture(640, 480), 256});

    // The header count and the written entries must shrink together, which moves the pixel data to
    // 14 + 40 + 64 = 118. The second row of the picture holds 17, 20, 23 and 26, so pixel values
    // beyond the palette count are accepted.
    BmpFile shortPalette = Plain(4, 2);
    shortPalette.colorsUsed = 16;
    shortPalette.paletteEntries = 16;
    cases.push_back({"palette of 16 entries", shortPalette, 4, 2, TestPicture(4, 2), 16});

    // The palette starts after the whole header, so a decoder that assumed 40 bytes would read the
    // colors from the wrong place. The fields after byte 40 are zero in these files.
    const uint32_t headerSizes[] = {52, 56, 108, 124};
    const char* headerNames[] = {"52-byte header", "56-byte header", "V4 header", "V5 header"};
    for (int i = 0; i < 4; i++) {
        // The last case, the V5 header, is also stored top-down, so the row order is tested with a
        // long header too.
        BmpFile f = Plain(3, 2, i == 3);
        f.headerSize = headerSizes[i];
        cases.push_back({headerNames[i], f, 3, 2, TestPicture(3, 2), 256});
    }
    // Combines both shifts of the pixel data: 14 + 124 + 2 * 4 = 146. Entries 2 to 255 must come
    // out as zero.
    BmpFile v5Short = Plain(2, 2);
    v5Short.headerSize = 124;
    v5Short.colorsUsed = 2;
    v5Short.paletteEntries = 2;
    cases.push_back({"V5 header, palette of 2", v5Short, 2, 2, TestPicture(2, 2), 2});

    // Rows from the bottom: a run and an odd literal (padded), an end of line, a delta over
    // a whole row, a run, an end of line, an even literal and a run, the end of the bitmap.
    cases.push_back({"RLE8 runs, literals, delta, end of line",
                     Rle(6, 4, {3, 5, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 2, 1, 2, 9, 0, 0, 0, 4, 7, 8, 9, 10, 2, 11, 0, 1}),
                     6,
                     4,
                     {7, 8, 9, 10, 11, 11,  //
                      0, 0, 9, 9,  0,  0,   //
                      0, 0, 0, 0,  0,  0,   //
                      5, 5, 5, 1,  2,  3},
                     256});
    // The run 2, 4 fills the row and 0, 0 then moves above the top row. That position is legal as
    // long as no pixel is written there before the end mark 0, 1.
    cases.push_back({"RLE8 end of line after the top row", Rle(2, 1, {2, 4, 0, 0, 0, 1}), 2, 1, {4, 4}, 256});
    // Pixel 6 lands at the left of the bottom row, which is index 3 in the top-first result. The
    // five pixels the stream leaves out must be zero rather than leftover memory.
    cases.push_back({"RLE8 ending early leaves zeros", Rle(3, 2, {1, 6, 0, 1}), 3, 2, {0, 0, 0, 6, 0, 0}, 256});
    // The delta 0, 2, 3, 0 moves three right and none up, to column 3 of a 3-wide row. Standing
    // just past the last column is allowed; the end of line then starts the upper row, which the
    // run of three 4s fills.
    cases.push_back(
        {"RLE8 delta to the row end", Rle(3, 2, {0, 2, 3, 0, 0, 0, 3, 4, 0, 1}), 3, 2, {4, 4, 4, 0, 0, 0}, 256});
    return cases;
}

// Compares the whole record: size, depth, pitch, pixels and the full palette of 256 entries.
TEST(DecodeBitmap, GoodFilesGiveTopDownPixelsAndTheirPalette) {
    for (const GoodBitmap& c : GoodBitmaps()) {
        SCOPED_TRACE(c.name);
        std::string why;
        BitmapRecord* bitmap = Decode(Build(c.file), &why);
        ASSERT_NE(bitmap, nullptr) << why;
        EXPECT_EQ(bitmap->width, c.width);
        EXPECT_EQ(bitmap->height, c.height);
        EXPECT_EQ(bitmap->bitsPerPixel, 8);
        // The decoded rows are packed: a file row of width 5 takes 8 bytes, but the record keeps
        // 5. The pixel comparison below depends on this.
        EXPECT_EQ(bitmap->bytesPerLine, c.width);
        EXPECT_EQ(Bytes(bitmap->surface, bitmap->surface + c.width * c.height), c.pixels);
        ASSERT_NE(bitmap->palette, nullptr);
        // Runs over 256 entries even for short palettes, so what lies beyond the stored colors
        // must be zero.
        for (int i = 0; i < 256; i++) {
            const PaletteEntry want = i < c.paletteColors ? TestColor(i) : PaletteEntry{0, 0, 0, 0};
            const PaletteEntry& got = bitmap->palette[i];
            ASSERT_TRUE(got.blue == want.blue && got.green == want.green && got.red == want.red &&
                        got.reserved == want.reserved)
                << "palette entry " << i;
        }
        UnloadBitmap(bitmap);
    }
}

// With loadPalette 0 the palette pointer is null, while the pixels must still be found behind the
// palette that the file contains.
TEST(DecodeBitmap, WithoutPaletteTheRecordHasNone) {
    BitmapRecord* bitmap = Decode(Build(Plain(3, 2)), nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->palette, nullptr);
    EXPECT_EQ(Bytes(bitmap->surface, bitmap->surface + 6), TestPicture(3, 2));
    UnloadBitmap(bitmap);
}

// Round trip through EncodeBitmap8, so the writer and the reader must agree on padding and row
// order. Width 7 needs one pad byte in the file, and the record holds 7 * 5 = 35 bytes.
TEST(DecodeBitmap, ReadsWhatTheFrameDumpWriterWrites) {
    PaletteEntry palette[256];
    for (int i = 0; i < 256; i++) palette[i] = TestColor(i);
    const Bytes picture = TestPicture(7, 5);
    BitmapRecord* bitmap = Decode(EncodeBitmap8(7, 5, picture.data(), palette));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(Bytes(bitmap->surface, bitmap->surface + 35), picture);
    EXPECT_EQ(bitmap->palette[200].red, palette[200].red);
    UnloadBitmap(bitmap);
}

struct BadBitmap {
    const char* name;
    Bytes bytes;
    const char* reason;
};

// Works on its own copy and returns it for Build. The pixel data of the base file is left alone,
// so a file changed to width 641 still has the 8 bytes of a 2 x 2 picture and must be refused for
// its width, not for missing data.
BmpFile With(BmpFile f, void (*change)(BmpFile&)) {
    change(f);
    return f;
}

// The reasons are compared as exact text, so they also fix which check wins when a file is wrong
// in several ways. Changing the order of the decoder's checks can therefore fail cases here.
std::vector<BadBitmap> BadBitmaps() {
    const Bytes good = Build(Plain(5, 3));
    Bytes badSignature = good;
    badSignature[1] = 'A';
    // Keeps 44 bytes: the header size field is readable and says 40, but just 30 bytes of that
    // header are there.
    Bytes shortInfo(good.begin(), good.begin() + 14 + 30);
    // Keeps 16 bytes, which cuts through the 4-byte header size field itself.
    Bytes fileHeaderOnly(good.begin(), good.begin() + 16);
    // The lost byte is padding of the last stored row, since 5 pixels take 8 bytes. The row must
    // be complete even though no pixel is missing.
    Bytes lastByteMissing(good.begin(), good.end() - 1);

    // Some limits to keep: a pixel offset equal to the file size counts as past the end, as in the
    // RLE8 file without data. Offset 54 is the first palette byte, and 1082 leaves 4 of the 8
    // bytes needed. An odd RLE8 literal needs its pad byte, so 0, 3, 1, 2, 3 is cut short. The
    // delta to column 3 followed by a run of 2 would reach column 5 of a 4-wide row. INT_MIN must
    // be reported as 2147483648, a value that a 32-bit int cannot hold.
    return {
        {"empty file", {}, "not a BMP file"},
        {"one byte", {'B'}, "not a BMP file"},
        {"bad signature", badSignature, "not a BMP file"},
        {"file header only", fileHeaderOnly, "truncated header"},
        {"info header cut short", shortInfo, "truncated header"},
        {"12-byte core header", Build(With(Plain(2, 2), [](BmpFile& f) { f.headerSize = 12; })),
         "old 12-byte core header; a 40-byte or later header is needed"},
        {"30-byte header", Build(With(Plain(2, 2), [](BmpFile& f) { f.headerSize = 30; })),
         "malformed header (30 bytes)"},
        {"64-byte header", Build(With(Plain(2, 2), [](BmpFile& f) { f.headerSize = 64; })),
         "unknown header of 64 bytes"},
        {"24 bits per pixel", Build(With(Plain(2, 2), [](BmpFile& f) { f.bitCount = 24; })),
         "24 bits per pixel; 8 needed"},
        {"4 bits per pixel", Build(With(Plain(2, 2), [](BmpFile& f) { f.bitCount = 4; })),
         "4 bits per pixel; 8 needed"},
        {"two planes", Build(With(Plain(2, 2), [](BmpFile& f) { f.planes = 2; })), "malformed header (2 planes)"},
        {"bit-field compression", Build(With(Plain(2, 2), [](BmpFile& f) { f.compression = 3; })),
         "compressed (type 3); only uncompressed and RLE8 are supported"},
        {"RLE4 compression", Build(With(Plain(2, 2), [](BmpFile& f) { f.compression = 2; })),
         "compressed (type 2); only uncompressed and RLE8 are supported"},
        {"width 0", Build(With(Plain(2, 2), [](BmpFile& f) { f.width = 0; })), "width 0"},
        {"negative width", Build(With(Plain(2, 2), [](BmpFile& f) { f.width = -4; })), "width -4"},
        {"height 0", Build(With(Plain(2, 2), [](BmpFile& f) { f.height = 0; })), "height 0"},
        {"width one above the screen's", Build(With(Plain(2, 2), [](BmpFile& f) { f.width = 641; })),
         "width 641; at most 640 (the screen's)"},
        {"top-down height one above the screen's", Build(With(Plain(2, 2), [](BmpFile& f) { f.height = -481; })),
         "height 481; at most 480 (the screen's)"},
        {"most negative height", Build(With(Plain(2, 2), [](BmpFile& f) { f.height = INT_MIN; })),
         "height 2147483648; at most 480 (the screen's)"},
        {"small RLE8 file claiming 16384 x 4096",
         Build(With(Plain(2, 2),
                    [](BmpFile& f) {
                        f.compression = 1;
                        f.width = 16384;
                        f.height = 4096;
                        // A lone end mark is a complete RLE8 stream, so the data gives no ground
                        // for refusal; the claimed 67108864 pixels have to be stopped by the size
                        // limit.
                        f.pixelData = {0, 1};
                    })),
         "width 16384; at most 640 (the screen's)"},
        {"palette of 300", Build(With(Plain(2, 2), [](BmpFile& f) { f.colorsUsed = 300; })), "palette of 300 entries"},
        {"palette past the end",
         Build(With(Plain(2, 2),
                    [](BmpFile& f) {
                        // colorsUsed stays 0, which asks for 256 entries or 1024 bytes, but 40
                        // bytes follow the header and the file ends at byte 94.
                        f.paletteEntries = 10;
                        f.pixelData.clear();
                    })),
         "palette past the end of the file"},
        {"pixel offset past the end", Build(With(Plain(2, 2), [](BmpFile& f) { f.pixelOffset = 100000; })),
         "pixel data offset past the end of the file"},
        {"pixel offset inside the palette", Build(With(Plain(2, 2), [](BmpFile& f) { f.pixelOffset = 54; })),
         "pixel data offset 54 inside the header or palette"},
        {"last pixel byte missing", lastByteMissing, "truncated pixel data"},
        {"pixel offset leaves too little",
         Build(With(Plain(2, 2), [](BmpFile& f) { f.pixelOffset = 14 + 40 + 1024 + 4; })), "truncated pixel data"},
        {"top-down RLE8", Build(With(Rle(2, 2, {2, 1, 0, 1}), [](BmpFile& f) { f.height = -2; })),
         "top-down RLE8 bitmap; RLE8 rows must be stored bottom-up"},
        {"RLE8 without data", Build(Rle(2, 2, {})), "pixel data offset past the end of the file"},
        {"RLE8 without end of bitmap", Build(Rle(2, 2, {2, 1, 0, 0, 2, 1})),
         "RLE8 data runs out before the end-of-bitmap mark"},
        {"RLE8 half a code", Build(Rle(2, 2, {2, 1, 0})), "RLE8 data runs out before the end-of-bitmap mark"},
        {"RLE8 run past the row", Build(Rle(4, 2, {5, 1, 0, 1})), "RLE8 run runs past the end of a row"},
        {"RLE8 run after a delta past the row", Build(Rle(4, 2, {0, 2, 3, 0, 2, 1, 0, 1})),
         "RLE8 run runs past the end of a row"},
        {"RLE8 literal past the row", Build(Rle(4, 2, {0, 5, 1, 2, 3, 4, 5, 0, 0, 1})),
         "RLE8 run runs past the end of a row"},
        {"RLE8 run past the image", Build(Rle(2, 1, {2, 1, 0, 0, 1, 1, 0, 1})),
         "RLE8 data runs past the end of the image"},
        {"RLE8 literal past the image", Build(Rle(2, 1, {0, 0, 0, 3, 1, 2, 3, 0, 0, 1})),
         "RLE8 data runs past the end of the image"},
        {"RLE8 literal data missing", Build(Rle(4, 2, {0, 4, 1, 2})), "RLE8 data runs out inside a literal run"},
        {"RLE8 literal padding missing", Build(Rle(4, 2, {0, 3, 1, 2, 3})), "RLE8 data runs out inside a literal run"},
        {"RLE8 delta cut short", Build(Rle(4, 2, {0, 2, 1})), "RLE8 data runs out inside a delta"},
        {"RLE8 delta past the right edge", Build(Rle(2, 2, {0, 2, 3, 0, 0, 1})),
         "RLE8 delta moves past the end of the image"},
        {"RLE8 delta past the top", Build(Rle(2, 2, {0, 2, 0, 3, 0, 1})), "RLE8 delta moves past the end of the image"},
    };
}

// A file that is wrongly accepted fails its checks, but the record is still released and the loop
// goes on to the remaining cases.
TEST(DecodeBitmap, DamagedFilesAreRefusedWithTheirReason) {
    for (const BadBitmap& c : BadBitmaps()) {
        SCOPED_TRACE(c.name);
        std::string why;
        BitmapRecord* bitmap = Decode(c.bytes, &why);
        EXPECT_EQ(bitmap, nullptr);
        EXPECT_EQ(why, c.reason);
        UnloadBitmap(bitmap);
    }
}

// Cuts files of four layouts at each length from 0 to one byte short. A null result is not enough;
// a reason must come with it.
TEST(DecodeBitmap, EveryTruncationOfAGoodFileIsRefused) {
    // Palettes of 16 and 4 entries bring these two files down to 142 and 166 bytes, so the cuts
    // fall in the headers, palette and pixels without a thousand palette bytes between them.
    BmpFile smallPalette = Plain(5, 3);
    smallPalette.colorsUsed = 16;
    smallPalette.paletteEntries = 16;
    BmpFile v5TopDown = Plain(3, 3, true);
    v5TopDown.headerSize = 124;
    v5TopDown.colorsUsed = 4;
    v5TopDown.paletteEntries = 4;
    const BmpFile files[] = {
        smallPalette,
        v5TopDown,
        Plain(2, 2),
        Rle(6, 4, {3, 5, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 2, 1, 2, 9, 0, 0, 0, 4, 7, 8, 9, 10, 2, 11, 0, 1}),
    };
    for (const BmpFile& file : files) {
        const Bytes whole = Build(file);
        // The complete file must decode first; otherwise the refusals below would say nothing
        // about the cut.
        BitmapRecord* complete = Decode(whole);
        ASSERT_NE(complete, nullptr);
        UnloadBitmap(complete);
        for (size_t length = 0; length < whole.size(); length++) {
            std::string why;
            // The prefix gets its own allocation of exactly that length inside Decode, so the
            // missing tail is not readable memory.
            BitmapRecord* bitmap = Decode(Bytes(whole.begin(), whole.begin() + long(length)), &why);
            EXPECT_EQ(bitmap, nullptr) << "prefix of " << length << " of " << whole.size() << " bytes";
            EXPECT_FALSE(why.empty()) << "prefix of " << length << " bytes";
            UnloadBitmap(bitmap);
        }
    }
}

// The buffer of 8 takes the first 7 characters of "24 bits per pixel; 8 needed" and the
// terminator. Filling it with 'x' first makes a missing terminator show up in the comparison.
TEST(DecodeBitmap, ReasonIsCutToTheCallersBuffer) {
    Bytes deep = Build(With(Plain(2, 2), [](BmpFile& f) { f.bitCount = 24; }));
    char why[8];
    std::memset(why, 'x', sizeof why);
    EXPECT_EQ(DecodeBitmap(deep.data(), deep.size(), 1, why, sizeof why), nullptr);
    EXPECT_STREQ(why, "24 bits");
    // A caller that wants no reason passes a null buffer of size 0; the file must still be refused
    // without a write through that pointer.
    EXPECT_EQ(DecodeBitmap(deep.data(), deep.size(), 1, nullptr, 0), nullptr);
}

// ----- Loading from the artwork folders ----------------------------------------------------

class ArtworkFolder : public ::testing::Test {
protected:
    // Points FindArtworkFile at a fresh folder and resets the last result code, so a code left by
    // an earlier test cannot satisfy a check in this one.
    void SetUp() override {
        root = MakeTemporaryFolder("loaders_test");
        std::filesystem::create_directory(root + "/BITMAPS");
        std::filesystem::create_directory(root + "/FONTS");
        fakeArtworkRoot = root;
        fakeLastResult = -1;
    }
    // A folder can be removed only once it is empty, so the files go first, then the two
    // subfolders, then the root. Clearing fakeArtworkRoot makes later lookups find nothing.
    void TearDown() override {
        for (const std::string& path : written) std::remove(path.c_str());
        std::remove((root + "/BITMAPS").c_str());
        std::remove((root + "/FONTS").c_str());
        std::remove(root.c_str());
        fakeArtworkRoot.clear();
    }
    // Creates a file and remembers its path for TearDown. A file that a test makes some other way
    // would stay behind and keep its folder from being removed.
    std::string Write(const char* folder, const char* name, const Bytes& bytes) {
        std::string path = root + "/" + folder + "/" + name;
        FILE* file = std::fopen(path.c_str(), "wb");
        // EXPECT is needed here because a fatal ASSERT works only in functions returning void; the
        // check below then skips writing to a null file.
        EXPECT_NE(file, nullptr);
        if (file) {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
        written.push_back(path);
        return path;
    }
    std::string root;
    std::vector<std::string> written;
};

// Loads a good, a refused and a missing file in that order. The refused one leaves a reason
// behind, which gives the missing one something to clear.
TEST_F(ArtworkFolder, BitmapFoundMissingOrUnusable) {
    Write("BITMAPS", "good.bmp", Build(Plain(3, 2)));
    Write("BITMAPS", "chrome.bmp", Build(With(Plain(2, 2), [](BmpFile& f) { f.bitCount = 24; })));

    BitmapRecord* good = LoadBitmapFile("good.bmp", 1);
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(fakeLastFolder, "BITMAPS");
    EXPECT_STREQ(LastLoadError(), "");
    EXPECT_EQ(Bytes(good->surface, good->surface + 6), TestPicture(3, 2));
    EXPECT_NE(good->palette, nullptr);
    UnloadBitmap(good);

    EXPECT_EQ(LoadBitmapFile("chrome.bmp", 1), nullptr);
    EXPECT_STREQ(LastLoadError(), "24 bits per pixel; 8 needed");
    EXPECT_EQ(fakeLastResult, kitBadFile);

    // A missing file clears the previous reason: the caller then reports just the name.
    EXPECT_EQ(LoadBitmapFile("missing.bmp", 1), nullptr);
    EXPECT_STREQ(LastLoadError(), "");
    EXPECT_EQ(fakeLastResult, kitNotFound);
}

TEST_F(ArtworkFolder, ReadFileRefusesFilesAboveTheLimit) {
    const std::string path = Write("BITMAPS", "ten.bin", Bytes(10, 0x5A));
    unsigned char* data = nullptr;
    unsigned long size = 0;
    // The limit is inclusive: 10 bytes pass with a limit of 10 and fail with 9. The caller owns
    // the returned buffer and releases it with std::free.
    ASSERT_TRUE(KitReadFile(path.c_str(), &data, &size, 10));
    EXPECT_EQ(size, 10ul);
    EXPECT_EQ(Bytes(data, data + size), Bytes(10, 0x5A));
    std::free(data);

    EXPECT_FALSE(KitReadFile(path.c_str(), &data, &size, 9));
    // The pointer still held the freed buffer before this call, so null here proves that a refusal
    // resets it. A caller that frees it after a failure therefore does not free twice.
    EXPECT_EQ(data, nullptr);
    EXPECT_STREQ(LastLoadError(), "file of 10 bytes; at most 9 allowed");

    EXPECT_FALSE(KitReadFile((root + "/nothing.bin").c_str(), &data, &size, 100));
    // Checks just that there is some reason, since no particular text is required for a file that
    // cannot be opened.
    EXPECT_STRNE(LastLoadError(), "");
}

// ----- Fonts --------------------------------------------------------------------------------

struct Glyph {
    // The width is in pixels and need not be a multiple of 8. A glyph 10 wide and 4 high has 2
    // strips, so 8 bytes: four rows of the left strip, then four of the right.
    int width;
    Bytes bits;  // as stored: column strips of cellHeight bytes
};

// Must equal the number of rows in the glyph art of TestFont, because the stored bits carry no
// height of their own.
constexpr int kCell = 4;

// A glyph from rows of '#' (set) and '.' (clear).
Glyph GlyphFromArt(const std::vector<std::string>& rows) {
    // The width comes from the first row, so there must be at least one row and the others must be
    // as long.
    Glyph g{int(rows[0].size()), {}};
    // Rounds up to whole bytes: width 3 gives 1 strip, 8 gives 1 and 10 gives 2.
    const int strips = (g.width + 7) / 8;
    for (int s = 0; s < strips; s++)
        for (const std::string& row : rows) {
            // The leftmost pixel is the highest bit, so "#.#" becomes 0x80 + 0x20 = 0xA0. Bits
            // beyond the width stay clear.
            uint8_t byte = 0;
            for (int b = 0; b < 8 && s * 8 + b < g.width; b++)
                if (row[size_t(s * 8 + b)] == '#') byte |= uint8_t(0x80 >> b);
            g.bits.push_back(byte);
        }
    return g;
}

// Describes a font before its offsets are known; BuildFont works those out. For a valid file
// glyphs needs one entry per character from firstChar to lastChar plus the absolute space, so 'A'
// to 'C' takes 4.
struct FontFile {
    uint16_t version = 0x200;
    uint16_t type = 0;
    uint16_t cellHeight = kCell;
    uint8_t firstChar = 'A';
    uint8_t lastChar = 'C';
    // Counted from firstChar, not a character code: 'A' + 2 is 'C'.
    uint8_t defaultChar = 2;  // 'C'
    std::vector<Glyph> glyphs;
};

// Three glyphs, the middle one two strips wide, and the absolute space.
FontFile TestFont() {
    // The widths are 3, 10, 2 and 4. They all differ, so a text width shows which glyphs were
    // measured.
    FontFile f;
    f.glyphs = {
        GlyphFromArt({".#.", "#.#", "###", "#.#"}),
        GlyphFromArt({"#########.", "#.......##", "#......#.#", "##########"}),
        GlyphFromArt({"#.", ".#", "#.", ".#"}),
        GlyphFromArt({"....", "....", "....", "...."}),
    };
    return f;
}

// Byte position of the character table, right after the header. An entry has 4 bytes: the width,
// then the file offset of the glyph's bits.
constexpr size_t kFontTable = 118;

// Puts the character table, the face name and the glyph bits after the header. For TestFont the
// table ends at 118 + 4 * 4 = 134, the name with its terminator ends at 139, and 20 bytes of bits
// bring the file to 159.
Bytes BuildFont(const FontFile& f) {
    Bytes out(kFontTable, 0);
    PutLe16(out, 0, f.version);
    PutLe16(out, 66, f.type);
    PutLe16(out, 68, 16);
    PutLe16(out, 70, 96);
    PutLe16(out, 72, 96);
    PutLe16(out, 74, 3);
    PutLe16(out, 83, 700);
    PutLe16(out, 88, f.cellHeight);
    out[95] = f.firstChar;
    out[96] = f.lastChar;
    out[97] = f.defaultChar;
    for (const Glyph& g : f.glyphs) {
        AppendLe16(out, uint32_t(g.width));
        AppendLe16(out, 0);  // offset, filled in below
    }
    const size_t face = out.size();
    for (char c : std::string("Test")) out.push_back(uint8_t(c));
    out.push_back(0);
    const size_t bitsStart = out.size();
    for (size_t i = 0; i < f.glyphs.size(); i++) {
        // Offsets count from the start of the file, not of the bits: 'A' gets 139 and 'B' gets
        // 143. They can be filled in only now that the table and the name have their final size.
        PutLe16(out, kFontTable + i * 4 + 2, uint32_t(out.size()));
        out.insert(out.end(), f.glyphs[i].bits.begin(), f.glyphs[i].bits.end());
    }
    PutLe32(out, 105, uint32_t(face));
    PutLe32(out, 113, uint32_t(bitsStart));
    // Must come after the last append, because the decoder compares this size with the bytes it
    // was given.
    PutLe32(out, 2, uint32_t(out.size()));
    return out;
}

// The font counterpart of Decode, with the same exact copy and the same null pointer for empty
// input. The copy is freed before the return, so the record must hold its own glyph bits.
FontRecord* DecodeFontBytes(const Bytes& bytes, std::string* why = nullptr) {
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
    if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
    char text[200] = "";
    FontRecord* font = DecodeFont(bytes.empty() ? nullptr : copy, bytes.size(), text, sizeof text);
    std::free(copy);
    if (why) *why = text;
    return font;
}

// An 8-bit DC over its own pixels, filled with a background index; the pitch may exceed the width.
struct TestDC {
    // The DC points into the pixels member, so a copied TestDC would still draw into the
    // original's pixels.
    TestDC(int width, int height, int pitch, uint8_t background) : pixels(size_t(pitch) * size_t(height), background) {
        dc.surface = pixels.data();
        dc.bitsPerPixel = 8;
        dc.width = width;
        dc.height = height;
        dc.bytesPerLine = pitch;
    }
    // Steps by the pitch rather than the width, so x may go past the width to reach the spare
    // bytes of a row.
    uint8_t At(int x, int y) const { return pixels[size_t(y) * size_t(dc.bytesPerLine) + size_t(x)]; }
    Bytes pixels;
    DeviceContext dc{};
};

// Ink and paper must differ, and in the drawing test a pixel with neither value is shown as '?'.
constexpr uint8_t kInk = 7;
constexpr uint8_t kPaper = 3;

// Checks that the given position is the top left corner of the first cell and that clear bits
// leave the pixels alone. The 10-wide 'B' would come out scrambled if its strips were read row by
// row.
TEST(Font, DrawsGlyphsFromTheCellTopLeftWithTransparentBackground) {
    FontRecord* font = DecodeFontBytes(BuildFont(TestFont()));
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(UseFont(font), 1);
    TestDC canvas(18, 6, 18, kPaper);
    fakeDC = &canvas.dc;
    fakeColor = kInk;
    DrawText(1, 1, "ABz");  // 'z' is outside A..C: drawn as the default character 'C'
    // Columns: 0 blank, 1-3 'A', 4-13 'B' (two strips), 14-15 'C', 16-17 blank.
    // clang-format off
    const char* expected[6] = {
        "..................",
        "..#.#########.#...",
        ".#.##.......##.#..",
        ".####......#.##...",
        ".#.###########.#..",
        "..................",
    };
    // clang-format on
    for (int y = 0; y < 6; y++) {
        std::string row;
        for (int x = 0; x < 18; x++) row += canvas.At(x, y) == kInk ? '#' : canvas.At(x, y) == kPaper ? '.' : '?';
        EXPECT_EQ(row, expected[y]) << "row " << y;
    }
    // 3 for 'A', 10 for 'B' and 2 for the default 'C' that replaces 'z'. Measuring must replace
    // characters the same way drawing does.
    EXPECT_EQ(TextWidth("ABz"), 15);
    EXPECT_EQ(TextWidth(""), 0);
    // Where char is signed this byte is negative, so it has to be made unsigned before it serves
    // as a table index. Its width is that of the default 'C'.
    EXPECT_EQ(TextWidth("\xC3"), 2);  // a byte above 127 is outside the range too
    EXPECT_EQ(TextHeight(), kCell);
    // The canvas is local, so the shared pointer must not outlive this test.
    fakeDC = nullptr;
    UnloadFont(font);
}

// Draws the same text at many places in a small DC and compares each pixel with an unclipped
// reference, so clipping may remove pixels but not shift them.
TEST(Font, TextIsClippedToTheDC) {
    FontRecord* font = DecodeFontBytes(BuildFont(TestFont()));
    ASSERT_NE(font, nullptr);
    UseFont(font);
    fakeColor = kInk;
    // The whole string drawn well inside a large DC is the reference.
    TestDC reference(40, 20, 40, kPaper);
    fakeDC = &reference.dc;
    // "ABCA" is 3 + 10 + 2 + 3 = 18 wide and 4 high, so it covers columns 12 to 29 and rows 8 to
    // 11 and touches no edge.
    DrawText(12, 8, "ABCA");

    struct Place {
        int x, y;
    };
    // Mixes partly visible text with text just outside. At x = -12 the whole first strip of 'B'
    // and one column of its second are cut off; 18 and -20 are off the sides, and y = 6 and -4 are
    // below and above. The last place checks that far positions cause no stray writes.
    const Place places[] = {{-2, -1}, {-12, 0}, {-5, 3},  {10, 3}, {16, 4}, {0, -3},
                            {0, 5},   {18, 0},  {-20, 0}, {0, 6},  {0, -4}, {-100000, -100000}};
    for (const Place& p : places) {
        SCOPED_TRACE(testing::Message() << "text at " << p.x << ", " << p.y);
        // Pitch 20 for an 18-wide DC: the two spare bytes of every row must stay untouched.
        TestDC small(18, 6, 20, kPaper);
        for (int y = 0; y < 6; y++) small.pixels[size_t(y) * 20 + 18] = small.pixels[size_t(y) * 20 + 19] = 0xEE;
        fakeDC = &small.dc;
        DrawText(p.x, p.y, "ABCA");
        for (int y = 0; y < 6; y++) {
            for (int x = 0; x < 18; x++) {
                // Takes the pixel relative to the text and adds the reference position: with text
                // at -2, -1, pixel 0, 0 matches reference pixel 14, 9. Positions outside the
                // reference are expected to be paper.
                const int rx = x - p.x + 12, ry = y - p.y + 8;
                const bool inside = rx >= 0 && rx < 40 && ry >= 0 && ry < 20;
                ASSERT_EQ(small.At(x, y), inside ? reference.At(rx, ry) : kPaper) << "pixel " << x << ", " << y;
            }
            // The spare bytes of a row lie past the width but inside the pitch, so drawing clipped
            // to the pitch instead of the width would overwrite them.
            ASSERT_EQ(small.At(18, y), 0xEE);
            ASSERT_EQ(small.At(19, y), 0xEE);
        }
    }
    fakeDC = nullptr;
    UnloadFont(font);
}

// With no font selected, drawing must leave the canvas as it was and both measures must be 0, even
// though a DC and a color are set.
TEST(Font, NothingIsDrawnWithoutACurrentFont) {
    FontRecord* font = DecodeFontBytes(BuildFont(TestFont()));
    ASSERT_NE(font, nullptr);
    UseFont(font);
    UnloadFont(font);  // the current font goes away with it
    EXPECT_EQ(UseFont(nullptr), 0);
    TestDC canvas(18, 6, 18, kPaper);
    fakeDC = &canvas.dc;
    fakeColor = kInk;
    DrawText(1, 1, "ABC");
    EXPECT_EQ(canvas.pixels, Bytes(18 * 6, kPaper));
    EXPECT_EQ(TextWidth("ABC"), 0);
    EXPECT_EQ(TextHeight(), 0);
    fakeDC = nullptr;
}

// Index 9 lies beyond the three characters of the font, so unknown characters take the first glyph
// instead of reading past the table.
TEST(Font, OutOfRangeDefaultCharacterFallsBackToTheFirst) {
    FontFile f = TestFont();
    f.defaultChar = 9;
    FontRecord* font = DecodeFontBytes(BuildFont(f));
    ASSERT_NE(font, nullptr);
    UseFont(font);
    EXPECT_EQ(TextWidth("z"), 3);  // 'A'
    UnloadFont(font);
}

// The reason is a std::string because one of the expected texts is put together from the file
// size.
struct BadFont {
    const char* name;
    Bytes bytes;
    std::string reason;
};

std::vector<BadFont> BadFonts() {
    const Bytes good = BuildFont(TestFont());
    // Rebuilds the whole file, so the offsets and the size stay consistent and the changed field
    // is the single fault.
    auto changed = [](FontFile f, void (*change)(FontFile&)) {
        change(f);
        return BuildFont(f);
    };
    // Overwrites one stored field of the finished file, which suits values that BuildFont computes
    // itself. The captured reference holds because the lambda is used only inside this function.
    auto patched16 = [&good](size_t at, uint32_t v) {
        Bytes b = good;
        PutLe16(b, at, v);
        return b;
    };
    auto patched32 = [&good](size_t at, uint32_t v) {
        Bytes b = good;
        PutLe32(b, at, v);
        return b;
    };
    // The entry is at 122, so the glyph offset patched below is at 124.
    const size_t entryB = kFontTable + 4;       // 'B', 10 pixels wide: 2 strips of 4 bytes
    const size_t entrySpace = kFontTable + 12;  // the absolute space after 'C'
    // For the 159-byte font this reads "158 of 159 bytes": the first number is what was given, the
    // second what the size field claims.
    const std::string cut = "truncated font file (" + std::to_string(good.size() - 1) + " of " +
                            std::to_string(good.size()) + " bytes)";
    // Traced with the 159-byte font: bits of 'B' moved to 152 need 8 bytes and end at 160, one too
    // far. lastChar 255 asks for 192 entries, or 768 bytes of table. The absolute space is checked
    // like a character and is reported as 68, the code after 'C'.
    return {
        {"version 0x300", changed(TestFont(), [](FontFile& f) { f.version = 0x300; }),
         "font version 0x300; only 0x200 is supported"},
        {"version 0x100", changed(TestFont(), [](FontFile& f) { f.version = 0x100; }),
         "font version 0x100; only 0x200 is supported"},
        {"header cut short", Bytes(good.begin(), good.begin() + 100), "truncated font header"},
        {"last byte missing", Bytes(good.begin(), good.end() - 1), cut},
        {"vector font", changed(TestFont(), [](FontFile& f) { f.type = 1; }),
         "vector font; only raster fonts are supported"},
        {"cell height 0", changed(TestFont(), [](FontFile& f) { f.cellHeight = 0; }), "cell height 0; 1 to 255 needed"},
        {"cell height 256", changed(TestFont(), [](FontFile& f) { f.cellHeight = 256; }),
         "cell height 256; 1 to 255 needed"},
        {"last before first", changed(TestFont(), [](FontFile& f) { f.lastChar = '@'; }),
         "last character 64 before first character 65"},
        {"character table past the end", changed(TestFont(), [](FontFile& f) { f.lastChar = 255; }),
         "character table past the end of the file"},
        {"bits offset past the end", patched32(113, 100000), "glyph bits offset past the end of the file"},
        {"glyph offset past the end", patched16(entryB + 2, 0xFFF0), "bits of character 66 past the end of the file"},
        {"glyph bits run past the end", patched16(entryB + 2, uint32_t(good.size() - 7)),
         "bits of character 66 past the end of the file"},
        {"absolute space past the end", patched16(entrySpace + 2, uint32_t(good.size() + 1)),
         "bits of character 68 past the end of the file"},
        {"glyph 256 pixels wide", patched16(kFontTable, 256), "character 65 is 256 pixels wide; at most 255"},
    };
}

TEST(Font, DamagedFontsAreRefusedWithTheirReason) {
    for (const BadFont& c : BadFonts()) {
        SCOPED_TRACE(c.name);
        std::string why;
        FontRecord* font = DecodeFontBytes(c.bytes, &why);
        EXPECT_EQ(font, nullptr);
        EXPECT_EQ(why, c.reason);
        UnloadFont(font);
    }
}

// The size field still says 159 in any prefix long enough to hold it, so even a cut inside the
// last glyph must be noticed.
TEST(Font, EveryTruncationIsRefused) {
    const Bytes whole = BuildFont(TestFont());
    for (size_t length = 0; length < whole.size(); length++) {
        std::string why;
        FontRecord* font = DecodeFontBytes(Bytes(whole.begin(), whole.begin() + long(length)), &why);
        EXPECT_EQ(font, nullptr) << "prefix of " << length << " bytes";
        EXPECT_FALSE(why.empty()) << "prefix of " << length << " bytes";
        UnloadFont(font);
    }
}

TEST_F(ArtworkFolder, FontFoundMissingOrUnusable) {
    Write("FONTS", "Lucb21.fnt", BuildFont(TestFont()));
    // The lambda is called on the spot, so the changed font needs no name outside this argument.
    Write("FONTS", "old.fnt", BuildFont([] {
              FontFile f = TestFont();
              f.version = 0x300;
              return f;
          }()));

    FontRecord* font = LoadFontFile("Lucb21.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(fakeLastFolder, "FONTS");
    EXPECT_STREQ(LastLoadError(), "");
    EXPECT_EQ(UseFont(font), 1);
    // 3 for 'A' and 10 for 'B', which shows that the font loaded from the file is the one being
    // measured.
    EXPECT_EQ(TextWidth("AB"), 13);
    UnloadFont(font);

    EXPECT_EQ(LoadFontFile("old.fnt"), nullptr);
    EXPECT_STREQ(LastLoadError(), "font version 0x300; only 0x200 is supported");
    EXPECT_EQ(fakeLastResult, kitBadFile);

    // Follows a refused font, so the empty reason shows that a missing font clears the old text,
    // while the result code tells the two failures apart.
    EXPECT_EQ(LoadFontFile("missing.fnt"), nullptr);
    EXPECT_STREQ(LastLoadError(), "");
    EXPECT_EQ(fakeLastResult, kitNotFound);
}

}  // namespace
