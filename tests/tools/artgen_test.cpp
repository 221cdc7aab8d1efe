// The generated artwork: what the game relies on in every bitmap and in the HUD font.
#include <gtest/gtest.h>
#include <png.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Runs the artwork generator once into a fresh temporary folder and checks the files it leaves
// there against what a reader of them relies on. The tests share that folder and take bitmaps,
// icons and the font apart from their raw bytes, or through libpng. The readers return a picture
// without pixels when a file is missing or malformed, so a test has to check a size before it
// indexes. The usage and missing-font tests start the generator again with other arguments, and
// the folder is removed after the last test.
std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Little-endian, whatever the machine: the bytes 00 02 give 0x0200. There is no range check, so
// the caller must know that at + 1 lies inside d.
uint32_t U16(const std::vector<uint8_t>& d, size_t at) { return d[at] | (d[at + 1] << 8); }
uint32_t U32(const std::vector<uint8_t>& d, size_t at) { return U16(d, at) | (U16(d, at + 2) << 16); }

// Plain ints, not bytes, so that differences may go below zero and sums of several colours above
// 255.
struct Rgb {
    int r, g, b;
};

// An 8-bit BMP read straight from its header bytes: rows top-down.
struct Bmp {
    // These are set before the last checks in ReadBmp, so a right width does not yet mean that
    // pixels were read.
    int width = 0, height = 0, bits = 0;
    std::vector<Rgb> palette;
    // One palette index a pixel, without the padding the file has at the end of a row.
    std::vector<uint8_t> pixels;
    uint8_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// On a failed check it returns what it has so far, with pixels still empty: pixels.size() is the
// sign that the whole file was read.
Bmp ReadBmp(const std::string& path) {
    Bmp b;
    std::vector<uint8_t> d = ReadAll(path);
    // 54 bytes are the 14-byte file header and the 40-byte info header, which covers the fixed
    // fields read below.
    if (d.size() < 54 || d[0] != 'B' || d[1] != 'M') return b;
    b.width = int(U32(d, 18));
    // The height is signed: a negative one means that the rows are stored top-down. 0xFFFFFF80 is
    // -128, so 128 rows, the top one first.
    int h = int(int32_t(U32(d, 22)));
    b.height = h < 0 ? -h : h;
    b.bits = int(U16(d, 28));
    // Compression must be 0 (plain pixels), and the size written in the header must be the file's
    // real size.
    if (b.bits != 8 || U32(d, 30) != 0 || U32(d, 2) != d.size()) return b;
    // A palette entry is stored as blue, green, red and an unused byte, hence the offsets 2, 1, 0.
    for (int i = 0; i < 256; i++) b.palette.push_back({d[54 + 4 * i + 2], d[54 + 4 * i + 1], d[54 + 4 * i]});
    // Rows are padded to a multiple of 4 bytes: a width of 5 takes 8, a width of 400 stays 400.
    size_t offset = U32(d, 10), pitch = (size_t(b.width) + 3) & ~size_t(3);
    if (offset + pitch * b.height > d.size()) return b;
    b.pixels.resize(size_t(b.width) * b.height);
    for (int y = 0; y < b.height; y++) {
        // With a positive height the bottom row comes first: in a picture of 280 rows, row 0 is
        // read from stored row 279.
        size_t row = h > 0 ? size_t(b.height - 1 - y) : size_t(y);
        std::copy(&d[offset + row * pitch], &d[offset + row * pitch] + b.width, &b.pixels[size_t(y) * b.width]);
    }
    return b;
}

// The weights add up to 10, so the scale runs from 0 to 2550 for white; the margins of 1500 in the
// tests are on that scale.
int Brightness(Rgb c) { return c.r * 3 + c.g * 6 + c.b; }
// The sum of the three channel differences, from 0 for equal colours to 765 for black against
// white.
int Distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// The clear colour, 215, and three ramps of five entries; a wall pixel with one of these would be
// taken for something else.
bool IsObjectOrClearIndex(int i) {
    return i == 215 || (i >= 43 && i <= 47) || (i >= 67 && i <= 71) || (i >= 204 && i <= 208);
}
// Also 1, 7 and 186, which the mip filter must not choose. Wall textures are not barred from these
// three, so the two tests stay separate.
bool IsReserved(int i) { return IsObjectOrClearIndex(i) || i == 1 || i == 7 || i == 186; }

const char* const kTextures[] = {"chrome", "bumpy", "hippertl", "drops", "stars"};
const char* const kCrafts[] = {"falcon2Normal", "falconLeft", "falconLeftFast", "falconRight", "falconRightFast"};

class ArtworkTest : public ::testing::Test {
protected:
    // Static because SetUpTestSuite fills it before the first test object exists, and the tests
    // then read the same folder.
    static std::string root;

    // Gives the exit code, or -1 when the generator did not exit by itself, so a crash never looks
    // like success. args goes through the shell and may hold several words.
    static int RunGenerator(const std::string& args) {
        int status = std::system((std::string(ARTGEN_PATH) + " " + args + " 2>/dev/null").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static void SetUpTestSuite() {
        // An array, not a pointer to a literal: mkdtemp writes the folder's real name over the
        // X's.
        char pattern[] = "/tmp/artgen_test_XXXXXX";
        root = mkdtemp(pattern);
        ASSERT_EQ(RunGenerator("--icons " + root + "/icons " + root), 0) << "the generator failed";
    }
    static void TearDownTestSuite() { std::system(("rm -rf " + root).c_str()); }
    static Bmp Bitmap(const std::string& name) { return ReadBmp(root + "/BITMAPS/" + name + ".bmp"); }
};
std::string ArtworkTest::root;

TEST_F(ArtworkTest, EveryBitmapHasItsSizeAnd8BitDepth) {
    struct Case {
        const char* name;
        int width, height;
        // clang-format off
    } cases[] = {
        {"falcon2Normal", 400, 280}, {"falconLeft", 400, 280}, {"falconLeftFast", 400, 280},
        {"falconRight", 400, 280},   {"falconRightFast", 400, 280}, {"chrome", 128, 128},
        {"bumpy", 128, 128},         {"hippertl", 128, 128},   {"drops", 128, 128},
        {"stars", 128, 128},         {"chrome_m", 192, 128},   {"deathstr", 640, 480},
        {"retry", 640, 480},         {"end", 640, 480},
    };
    // clang-format on
    for (const Case& c : cases) {
        Bmp b = Bitmap(c.name);
        EXPECT_EQ(b.bits, 8) << c.name;
        EXPECT_EQ(b.width, c.width) << c.name;
        EXPECT_EQ(b.height, c.height) << c.name;
        // This catches a file ReadBmp gave up on, since its width and height may be right by then.
        // A craft must have 400 * 280 = 112000 pixels.
        EXPECT_EQ(b.pixels.size(), size_t(c.width) * c.height) << c.name << ": pixel data missing";
    }
}

TEST_F(ArtworkTest, GamePaletteKeepsTheReservedRolesAndIsSharedByTexturesAndCraft) {
    Bmp mip = Bitmap("chrome_m");
    ASSERT_EQ(mip.palette.size(), 256u);
    const std::vector<Rgb>& p = mip.palette;
    EXPECT_GT(Brightness(p[1]), Brightness(p[7]) + 1500) << "HUD colour 1 must stand out on background 7";
    // Five entries from each start must grow strictly brighter: for 43 the pairs run from 43 < 44
    // to 46 < 47.
    for (int first : {43, 67, 204})
        for (int k = 0; k < 4; k++)
            EXPECT_LT(Brightness(p[first + k]), Brightness(p[first + k + 1])) << "object ramp at " << first + k;
    for (int i = 0; i < 256; i++) {
        if (i == 215) continue;
        // 30 out of a possible 765, so that no other entry can be mistaken for the clear colour by
        // eye.
        EXPECT_GT(Distance(p[i], p[215]), 30) << "entry " << i << " looks like the clear colour";
    }
    for (const char* name : {"bumpy", "hippertl", "drops", "stars", "falcon2Normal", "falconRightFast"}) {
        Bmp b = Bitmap(name);
        ASSERT_EQ(b.palette.size(), 256u) << name;
        // A distance of 0 means that all three channels are equal, so an index has the same colour
        // in any of these bitmaps.
        for (int i = 0; i < 256; i++) EXPECT_EQ(Distance(b.palette[i], p[i]), 0) << name << " entry " << i;
    }
    // chrome.bmp's palette is a visibly different variant that keeps 7 dark and 1 bright.
    Bmp chrome = Bitmap("chrome");
    int changed = 0;
    // Adds 1 for an entry that differs by more than 12 in all; more than 200 of the 256 must.
    for (int i = 0; i < 256; i++) changed += Distance(chrome.palette[i], p[i]) > 12;
    EXPECT_GT(changed, 200);
    EXPECT_GT(Brightness(chrome.palette[1]), Brightness(chrome.palette[7]) + 1500);
}

TEST_F(ArtworkTest, WallsNeverUseTheObjectOrClearColours) {
    for (const char* name : {"chrome", "bumpy", "hippertl", "drops", "stars", "chrome_m"}) {
        Bmp b = Bitmap(name);
        // Counted first and compared once, so a bad bitmap gives one failure and not one a pixel.
        int bad = 0;
        for (uint8_t v : b.pixels) bad += IsObjectOrClearIndex(v);
        EXPECT_EQ(bad, 0) << name;
    }
}

TEST_F(ArtworkTest, TexturesJoinWithoutASeam) {
    // The seam between the right and the left column is no stronger than an ordinary column step.
    for (const char* name : kTextures) {
        Bmp b = Bitmap(name);
        ASSERT_EQ(b.width, 128);
        long seam = 0, steps = 0;
        for (int y = 0; y < 128; y++) {
            // Columns 127 and 0 become neighbours when the texture is repeated sideways; the top
            // and bottom edges are not compared.
            seam += Distance(b.palette[b.At(127, y)], b.palette[b.At(0, y)]);
            for (int x = 0; x < 127; x++) steps += Distance(b.palette[b.At(x, y)], b.palette[b.At(x + 1, y)]);
        }
        // Mean seam against mean inner step: with a mean step of 10 the seam may reach 2 * 10 + 6
        // = 26. The 6 leaves room for a nearly flat texture, whose steps are close to 0.
        EXPECT_LE(double(seam) / 128.0, 2.0 * double(steps) / (127.0 * 128.0) + 6.0) << name;
    }
}

TEST_F(ArtworkTest, MipChainLevelsAreBoxFilteredInTheirPlaces) {
    Bmp mip = Bitmap("chrome_m"), chrome = Bitmap("chrome");
    ASSERT_EQ(mip.pixels.size(), 192u * 128u);
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 128; x++) ASSERT_EQ(mip.At(x, y), chrome.At(x, y)) << "level 128 at " << x << "," << y;
    // Nearest non-reserved entry to the rounded RGB mean of each 2 x 2 block, lowest index on a tie.
    auto nearest = [&](Rgb c) {
        int best = -1;
        long bestD = 0;
        for (int i = 0; i < 256; i++) {
            if (IsReserved(i)) continue;
            Rgb e = mip.palette[i];
            long d = long(e.r - c.r) * (e.r - c.r) + long(e.g - c.g) * (e.g - c.g) + long(e.b - c.b) * (e.b - c.b);
            // The strict < keeps the earlier entry when two are equally near, which is the
            // lowest-index rule.
            if (best < 0 || d < bestD) best = i, bestD = d;
        }
        return best;
    };
    // Levels: size, top row, first column; the level above is read back from the sheet.
    int top = 0, aboveTop = 0, aboveLeft = 0;
    // The levels stand one under another from column 128: size 64 at row 0, 32 at 64, 16 at 96, 8
    // at 112, 4 at 120, 2 at 124 and 1 at 126.
    for (int size = 64; size >= 1; size /= 2) {
        for (int y = 0; y < size; y++)
            for (int x = 0; x < size; x++) {
                Rgb sum{0, 0, 0};
                for (int k = 0; k < 4; k++) {
                    // k runs through the block as left and right of the upper row, then of the
                    // lower one. The colours are those already rounded to the palette in the level
                    // above, not the exact means, so rounding carries down the chain.
                    Rgb c = mip.palette[mip.At(aboveLeft + 2 * x + k % 2, aboveTop + 2 * y + k / 2)];
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                }
                // Adding 2 before dividing by 4 rounds to the nearest: a sum of 9 gives 2, a sum
                // of 10 gives 3.
                int want = nearest({(sum.r + 2) / 4, (sum.g + 2) / 4, (sum.b + 2) / 4});
                ASSERT_EQ(mip.At(128 + x, top + y), want) << "level " << size << " at " << x << "," << y;
            }
        // Must be taken before top moves on. The first pass read the full-size picture at column
        // 0; from here on the level above is in the right-hand column.
        aboveTop = top;
        aboveLeft = 128;
        top += size;
    }
    // The single pixel of level 1 is byte 24320 of the pixel data: row 126, column 128.
    EXPECT_EQ(top, 127);
    // 126 * 192 + 128 = 24320: the place holds only while the sheet is 192 wide.
    EXPECT_EQ(mip.pixels[24320], mip.At(128, 126));
}

TEST_F(ArtworkTest, CraftIsSolidAndLeavesTheBeamsClear) {
    for (const char* name : kCrafts) {
        Bmp b = Bitmap(name);
        ASSERT_EQ(b.pixels.size(), 400u * 280u) << name;
        // Flood the clear colour in from the border: any clear pixel it cannot reach is a hole in the craft.
        std::vector<uint8_t> seen(b.pixels.size(), 0);
        // A stack of our own instead of recursion, which could go as deep as the picture has
        // pixels.
        std::vector<int> todo;
        // The whole border is the start: here the top and bottom rows, next the left and right
        // columns.
        for (int x = 0; x < 400; x++) todo.insert(todo.end(), {x, 279 * 400 + x});
        for (int y = 0; y < 280; y++) todo.insert(todo.end(), {y * 400, y * 400 + 399});
        while (!todo.empty()) {
            int i = todo.back();
            todo.pop_back();
            // A pixel can be pushed by several neighbours; the later copies are dropped here,
            // which also ends the loop.
            if (seen[i] || b.pixels[i] != 215) continue;
            seen[i] = 1;
            int x = i % 400, y = i / 400;
            // The edge tests keep i - 1 and i + 1 from running into the neighbouring row.
            // Diagonals are not followed, so a clear pixel joined to the outside by a corner alone
            // counts as a hole.
            if (x > 0) todo.push_back(i - 1);
            if (x < 399) todo.push_back(i + 1);
            if (y > 0) todo.push_back(i - 400);
            if (y < 279) todo.push_back(i + 400);
        }
        int craft = 0, holes = 0;
        for (size_t i = 0; i < b.pixels.size(); i++) {
            craft += b.pixels[i] != 215;
            holes += b.pixels[i] == 215 && !seen[i];
        }
        // About 9% of the picture, so that an almost empty bitmap does not pass for having no
        // holes.
        EXPECT_GT(craft, 10000) << name;
        EXPECT_EQ(holes, 0) << name << ": clear colour inside the craft";
        for (int x = 0; x < 400; x++) EXPECT_EQ(b.At(x, 0), 215) << name << ": craft touches the top";
    }
    // The beams run from (303..337, 350) to (320, 280) on screen, (183..217, 150) to (200, 80) here.
    Bmp level = Bitmap("falcon2Normal");
    // The picture's corner is at (120, 200) on screen, so screen (303, 350) is (183, 150) here.
    // The four starts are the edges of two beams.
    for (int y = 80; y < 150; y++)
        for (int start : {183, 187, 213, 217}) {
            // Each line closes in on x = 200 at row 80. From 183 at row 115: -17 * 35 / 70 is cut
            // to -8, so x = 192; from 217 it is 208, the mirror of it.
            int x = 200 + (start - 200) * (y - 80) / 70;
            EXPECT_EQ(level.At(x, y), 215) << "beam covered at " << x << "," << y;
        }
    // Right banks are the left ones mirrored.
    for (auto pair :
         {std::make_pair("falconLeft", "falconRight"), std::make_pair("falconLeftFast", "falconRightFast")}) {
        Bmp l = Bitmap(pair.first), r = Bitmap(pair.second);
        int differ = 0;
        for (int y = 0; y < 280; y++)
            for (int x = 0; x < 400; x++) differ += l.At(x, y) != r.At(399 - x, y);
        EXPECT_EQ(differ, 0) << pair.second;
    }
}

TEST_F(ArtworkTest, FontFileHeaderAndGlyphTable) {
    std::vector<uint8_t> f = ReadAll(root + "/FONTS/Lucb21.fnt");
    // 118 header bytes and 96 table entries of 4 bytes; this must hold before the fixed offsets
    // below are read.
    ASSERT_GT(f.size(), 118u + 96u * 4u);
    EXPECT_EQ(U16(f, 0), 0x0200u);
    EXPECT_EQ(U32(f, 2), f.size());
    // Bit 0 of the type is clear for a raster font; it would be set for a vector one.
    EXPECT_EQ(U16(f, 66) & 1u, 0u);
    EXPECT_EQ(U16(f, 83), 700u);
    EXPECT_EQ(U16(f, 86), 0u) << "variable pitch";
    const uint32_t height = U16(f, 88), ascent = U16(f, 74);
    EXPECT_GE(height, 21u);
    EXPECT_LE(height, 30u);
    EXPECT_LT(ascent, height);
    EXPECT_EQ(f[95], 32);
    EXPECT_EQ(f[96], 126);
    // The default character is stored relative to the first one, 32, so '?' is 31; the break
    // character in the next byte is 0, the space, by the same rule.
    EXPECT_EQ(f[97], '?' - 32);
    EXPECT_EQ(f[98], 0);
    const uint32_t face = U32(f, 105);
    ASSERT_LT(face, f.size());
    bool terminated = false;
    // The name must end in a zero byte before the file does, or a reader would run past it.
    for (size_t i = face; i < f.size() && !terminated; i++) terminated = f[i] == 0;
    EXPECT_TRUE(terminated) << "face name runs off the end";
    // A table entry is two 16-bit numbers, the glyph's width and then the offset of its bits from
    // the start of the file.
    auto width = [&](int entry) { return U16(f, 118 + 4 * entry); };
    auto offset = [&](int entry) { return U16(f, 118 + 4 * entry + 2); };
    // Entries 0 to 94 are the characters 32 to 126; 95 is the extra one after them, the absolute
    // space.
    for (int e = 0; e <= 126 - 32 + 1; e++) {
        EXPECT_LE(width(e), 255u);
        EXPECT_GE(offset(e), U32(f, 113)) << "glyph " << e << " before the bits area";
        // A glyph takes whole bytes across: 11 pixels wide and 24 high is 2 * 24 = 48 bytes.
        EXPECT_LE(offset(e) + (width(e) + 7) / 8 * height, f.size()) << "glyph " << e << " past the end";
    }
    EXPECT_EQ(width(95), width(0)) << "the absolute space is as wide as a space";
    EXPECT_GT(width('W' - 32), width('i' - 32));
    // 'H' has set bits in its left stem at the middle row; a space has none.
    auto bit = [&](int ch, int x, int y) {
        int e = ch - 32;
        // Bits are stored by byte columns: all rows of the first 8 pixels, then all rows of the
        // next 8. With a height of 24, x = 10 and y = 3 are in byte 24 + 3 = 27, under the mask
        // 0x20.
        return (f[offset(e) + (x / 8) * height + y] & (0x80 >> (x % 8))) != 0;
    };
    int hBits = 0, spaceBits = 0;
    for (uint32_t y = 0; y < height; y++) {
        for (uint32_t x = 0; x < width('H' - 32); x++) hBits += bit('H', int(x), int(y));
        for (uint32_t x = 0; x < width(0); x++) spaceBits += bit(' ', int(x), int(y));
    }
    EXPECT_GT(hBits, 40);
    EXPECT_EQ(spaceBits, 0);
}

// RGBA pixels, top row first, as a desktop reads an icon.
struct Rgba {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    // Points at the four bytes red, green, blue, alpha, so [3] is the alpha.
    const uint8_t* At(int x, int y) const { return &pixels[(size_t(y) * width + x) * 4]; }
};

Rgba ReadPng(const std::string& path) {
    Rgba image;
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
    // Must be set between the two libpng calls: it asks for 8-bit RGBA whatever the file holds,
    // and PNG_IMAGE_SIZE below counts with it.
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) return image;
    // Filled in after the read has succeeded, so a failed one shows as a width of 0.
    image.width = int(png.width);
    image.height = int(png.height);
    image.pixels = std::move(pixels);
    return image;
}

// The window's icon, a 32-bit BMP with an alpha mask, read from its header bytes.
Rgba ReadBmp32(const std::string& path) {
    Rgba image;
    std::vector<uint8_t> d = ReadAll(path);
    // 122 is the 14-byte file header and a 108-byte info header, long enough to hold the four
    // channel masks; compression 3 says that masks are used.
    if (d.size() < 122 || d[0] != 'B' || d[1] != 'M' || U16(d, 28) != 32 || U32(d, 30) != 3) return image;
    if (U32(d, 54) != 0x00FF0000u || U32(d, 58) != 0x0000FF00u || U32(d, 62) != 0x000000FFu ||
        U32(d, 66) != 0xFF000000u)
        return image;
    const int width = int(U32(d, 18)), height = int(int32_t(U32(d, 22)));
    const size_t offset = U32(d, 10);
    // Bottom-up rows only, and the pixels must end exactly where the file does; 32-bit rows need
    // no padding.
    if (width <= 0 || height <= 0 || offset + size_t(width) * height * 4 != d.size()) return image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; y++) {
        const uint8_t* row = &d[offset + size_t(height - 1 - y) * width * 4];
        for (int x = 0; x < width; x++) {
            const uint8_t* p = row + x * 4;
            image.pixels.insert(image.pixels.end(), {p[2], p[1], p[0], p[3]});
        }
    }
    return image;
}

// Every hicolor size, and the page's two for a phone's home screen, is the craft on a clear
// square: clear corners, a solid body down the middle and soft edges, never a solid block.
TEST_F(ArtworkTest, DesktopIconsAreTheCraftOnAClearSquareInEverySize) {
    std::vector<std::pair<int, std::string>> icons;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        icons.push_back({size, "hicolor/" + name + "/apps/brindlemoor.png"});
    }
    for (int size : {192, 512}) icons.push_back({size, "web/icon-" + std::to_string(size) + ".png"});
    for (const auto& [size, name] : icons) {
        Rgba icon = ReadPng(root + "/icons/" + name);
        ASSERT_EQ(icon.width, size) << name;
        ASSERT_EQ(icon.height, size) << name;
        for (auto corner : {std::pair<int, int>{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
            EXPECT_EQ(icon.At(corner.first, corner.second)[3], 0) << name << " corner";
        double coverage = 0;  // in whole pixels
        int opaque = 0, soft = 0;
        // Starts at 3 and steps by 4 to visit the alpha bytes alone.
        for (size_t i = 3; i < icon.pixels.size(); i += 4) {
            coverage += icon.pixels[i] / 255.0;
            opaque += icon.pixels[i] == 255;
            soft += icon.pixels[i] > 0 && icon.pixels[i] < 255;
        }
        const int area = size * size;
        // At 16 pixels the area is 256, so between about 20 and 192 pixels must be covered:
        // neither a speck nor a block.
        EXPECT_GT(coverage, area * 0.08) << name;
        EXPECT_LT(coverage, area * 0.75) << name;
        EXPECT_GT(opaque, 0) << name;
        EXPECT_GT(soft, 0) << name << ": hard edges";
        int bodyRows = 0;  // the fuselage runs down the centre line
        for (int y = 0; y < size; y++) bodyRows += icon.At(size / 2, y)[3] == 255;
        // An eighth of the height fully opaque in the middle column: 2 rows at size 16, 64 at size
        // 512.
        EXPECT_GE(bodyRows, size / 8) << name;
    }
}

// At 16 and 24 pixels the craft is a bold silhouette drawn for the size, not the picture shrunk to
// a sliver: it stands over at least half the rows, and has light parts inside a dark rim, so that
// it reads on a light task bar and on a dark one.
TEST_F(ArtworkTest, SmallIconsAreABoldSilhouette) {
    for (int size : {16, 24}) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        Rgba icon = ReadPng(root + "/icons/hicolor/" + name + "/apps/brindlemoor.png");
        ASSERT_EQ(icon.width, size) << name;
        int rows = 0, light = 0, dark = 0;
        for (int y = 0; y < size; y++) {
            bool used = false;
            for (int x = 0; x < size; x++) {
                const uint8_t* p = icon.At(x, y);
                // Pixels less than about three quarters opaque are skipped, as their colour blends
                // with the bar behind and is neither rim nor body.
                if (p[3] < 192) continue;
                used = true;
                const int luminance = (p[0] * 3 + p[1] * 6 + p[2]) / 10;
                light += luminance > 160;
                dark += luminance < 60;
            }
            rows += used;
        }
        EXPECT_GE(rows, size / 2) << name << ": the craft stands over " << rows << " rows";
        EXPECT_GE(light, size / 2) << name;
        EXPECT_GE(dark, size) << name << ": no rim";
    }
}

TEST_F(ArtworkTest, WindowIconIsTheDesktopIconAtItsSize) {
    Rgba window = ReadBmp32(root + "/ICONS/brindlemoor.bmp");
    Rgba desktop = ReadPng(root + "/icons/hicolor/64x64/apps/brindlemoor.png");
    ASSERT_EQ(window.width, 64);
    ASSERT_EQ(window.height, 64);
    // Comparing the whole vectors also fails when the desktop icon could not be read, as its
    // pixels are then empty.
    EXPECT_TRUE(window.pixels == desktop.pixels);
}

// The Windows programs' icon file: one 32-bit image a size from 16 to 256 (the 256 one a PNG),
// laid end to end after the directory, each the craft as the desktop icons show it, with a mask
// that is clear exactly where the image is.
TEST_F(ArtworkTest, WindowsIconHoldsTheCraftAtEverySize) {
    const std::vector<uint8_t> ico = ReadAll(root + "/icons/brindlemoor.ico");
    ASSERT_GE(ico.size(), 6u);
    ASSERT_EQ(U16(ico, 0), 0u);
    ASSERT_EQ(U16(ico, 2), 1u) << "not an icon";
    const std::vector<int> wanted = {16, 20, 24, 32, 40, 48, 64, 128, 256};
    ASSERT_EQ(U16(ico, 4), wanted.size());
    // A 6-byte header and nine 16-byte entries put the first image at byte 150.
    size_t next = 6 + 16 * wanted.size();
    for (size_t i = 0; i < wanted.size(); ++i) {
        const int size = wanted[i];
        SCOPED_TRACE(size);
        const size_t entry = 6 + 16 * i;
        // The directory has one byte for a side, so 256 is written as 0, which is what the mask
        // gives.
        EXPECT_EQ(ico[entry], size & 0xFF);
        EXPECT_EQ(ico[entry + 1], size & 0xFF);
        EXPECT_EQ(U16(ico, entry + 6), 32u);
        const size_t length = U32(ico, entry + 8), offset = U32(ico, entry + 12);
        // Each image must start where the one before it ended, so gaps, overlaps and another order
        // all fail.
        ASSERT_EQ(offset, next);
        ASSERT_LE(offset + length, ico.size());
        next = offset + length;
        const std::vector<uint8_t> image(ico.begin() + long(offset), ico.begin() + long(offset + length));

        Rgba icon;
        if (size == 256) {
            ASSERT_EQ(std::string(image.begin(), image.begin() + 4), "\x89PNG");
            // The stream is a temporary, closed at the end of this statement, so the file is
            // complete before ReadPng opens it.
            std::ofstream(root + "/entry.png", std::ios::binary)
                .write(reinterpret_cast<const char*>(image.data()), long(image.size()));
            icon = ReadPng(root + "/entry.png");
        } else {
            // Mask rows hold one bit a pixel and are padded to 4 bytes: 4 bytes for size 20, 8 for
            // size 40.
            const size_t maskRow = size_t((size + 31) / 32) * 4, pixelBytes = size_t(size) * size * 4;
            ASSERT_EQ(U32(image, 0), 40u);
            ASSERT_EQ(U32(image, 4), uint32_t(size));
            // The header counts the rows of the colour image and of the mask together: 40 for size
            // 20.
            ASSERT_EQ(U32(image, 8), uint32_t(size) * 2) << "colour and mask rows";
            ASSERT_EQ(U16(image, 14), 32u);
            ASSERT_EQ(image.size(), 40 + pixelBytes + maskRow * size);
            icon.width = icon.height = size;
            // Going from the last stored row to the first puts the top row first in icon.pixels,
            // the order ReadPng gives.
            for (int y = size - 1; y >= 0; --y)  // bottom up, BGRA
                for (int x = 0; x < size; ++x) {
                    const uint8_t* p = &image[40 + (size_t(y) * size + x) * 4];
                    icon.pixels.insert(icon.pixels.end(), {p[2], p[1], p[0], p[3]});
                }
            for (int row = 0; row < size; ++row)
                for (int x = 0; x < size; ++x) {
                    // The mask is stored bottom-up too, its leftmost pixel in the highest bit, so
                    // stored row 0 is checked against picture row size - 1.
                    const bool masked = image[40 + pixelBytes + size_t(row) * maskRow + size_t(x) / 8] &
                                        (0x80 >> (x % 8));
                    const uint8_t alpha = icon.At(x, size - 1 - row)[3];
                    ASSERT_EQ(masked, alpha == 0) << x << ", " << size - 1 - row;
                }
        }
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        Rgba desktop = ReadPng(root + "/icons/hicolor/" + name + "/apps/brindlemoor.png");
        // For a size without a desktop icon, such as 20 or 40, ReadPng finds no file and leaves
        // the width at 0.
        if (desktop.width == size) {
            EXPECT_TRUE(icon.pixels == desktop.pixels) << "not the desktop icon";
        } else {  // a size only Windows uses: still the craft on a clear square
            EXPECT_EQ(icon.At(0, 0)[3], 0);
            EXPECT_EQ(icon.At(size / 2, size / 2)[3], 255);
        }
    }
    EXPECT_EQ(next, ico.size()) << "bytes after the last image";
}

// --help is asked for: the usage, naming every option, on stdout and exit code 0; a usage error
// gives the same text on stderr and exit code 1.
TEST_F(ArtworkTest, HelpOnStdoutAndUsageErrorsOnStderr) {
    const struct {
        std::string args;
        int exitCode;
        bool usageOnStdout;
    } cases[] = {
        {"--help", 0, true},
        {"-h", 0, true},
        {"", 1, false},
        {"--bogus " + root + "/unused", 1, false},
    };
    for (const auto& c : cases) {
        const std::string outPath = root + "/usage.out", errPath = root + "/usage.err";
        int status = std::system((std::string(ARTGEN_PATH) + " " + c.args + " >" + outPath + " 2>" + errPath).c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.args;
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << c.args;
        std::vector<uint8_t> out = ReadAll(outPath), err = ReadAll(errPath);
        const std::string usage(c.usageOnStdout ? out.begin() : err.begin(), c.usageOnStdout ? out.end() : err.end());
        // rfind with position 0 looks at the very start alone, so nothing may be printed before
        // the usage line.
        EXPECT_EQ(usage.rfind("usage: brindlemoor-artgen [--font PATH] [--icons ICONDIR] OUTDIR\n", 0), 0u) << c.args;
        EXPECT_NE(usage.find("--font PATH"), std::string::npos) << c.args;
        EXPECT_TRUE(c.usageOnStdout ? err.empty() : out.empty()) << c.args << ": output on the other stream";
    }
}

TEST_F(ArtworkTest, MissingFontFailsAndWritesNothing) {
    std::string out = root + "/no_font";
    EXPECT_NE(RunGenerator("--font /nonexistent/DejaVuSans-Bold.ttf " + out), 0);
    struct stat st;
    // The folder was not there before the run, so a failing stat shows that the generator stopped
    // before it made one.
    EXPECT_NE(stat(out.c_str(), &st), 0) << "something was written";
    EXPECT_NE(RunGenerator(""), 0) << "no output folder given";
}

}  // namespace
