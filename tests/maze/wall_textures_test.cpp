// Cutting chrome_m.bmp into its mip levels, and the size check start-up makes on each texture.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "maze/wall_textures.h"
#include "platform/contract/kit.h"

namespace {

// The modulus keeps the value below 251, so the cast loses nothing. One row (7) or one column (13)
// off gives another value, so a misplaced cut shows: (0, 128) gives 1664 % 251 = 158 and (1, 128)
// gives 165.
uint8_t SourceTexel(int row, int column) { return (uint8_t)((row * 7 + column * 13) % 251); }

TEST(SliceMipChain, EachLevelIsCutFromItsPlaceInTheSheet) {
    // Exactly 192 x 128 bytes, so a read past the sheet would leave it.
    std::vector<uint8_t> sheet(192 * 128);
    for (int row = 0; row < 128; ++row) {
        for (int column = 0; column < 192; ++column) {
            sheet[row * 192 + column] = SourceTexel(row, column);
        }
    }
    SliceMipChain(sheet.data());

    // mip128 takes the sheet's left 128 columns. The smaller levels stack in the strip from column
    // 128, each starting where the one above it ends: 0 + 64 = 64, 64 + 32 = 96, and so on down to
    // row 126 for mip1.
    struct Level {
        const char* name;
        const uint8_t* texels;
        int size;
        int sourceRow;     // first sheet row of the level
        int sourceColumn;  // first sheet column
    };
    // clang-format off
    const Level levels[] = {
        {"mip128", wallTextures.mip128, 128, 0, 0},
        {"mip64", wallTextures.mip64, 64, 0, 128},
        {"mip32", wallTextures.mip32, 32, 64, 128},
        {"mip16", wallTextures.mip16, 16, 96, 128},
        {"mip8", wallTextures.mip8, 8, 112, 128},
        {"mip4", wallTextures.mip4, 4, 120, 128},
        {"mip2", wallTextures.mip2, 2, 124, 128},
        {"mip1", wallTextures.mip1, 1, 126, 128},
    };
    // clang-format on
    for (const Level& level : levels) {
        for (int row = 0; row < level.size; ++row) {
            for (int column = 0; column < level.size; ++column) {
                // A level is packed with its own size as the stride, not the sheet's 192: texel 66
                // of mip64 is its row 1, column 2, cut from sheet position (1, 130).
                ASSERT_EQ(level.texels[row * level.size + column],
                          SourceTexel(level.sourceRow + row, level.sourceColumn + column))
                    << level.name << " row " << row << " column " << column;
            }
        }
    }
    // 126 * 192 + 128 = 24320, the same place reached without the table.
    EXPECT_EQ(wallTextures.mip1[0], sheet[24320]);
}

TEST(CheckTextureBitmap, TellsWhatSizeATextureMustHave) {
    struct Case {
        const char* name;
        int32_t width;
        int32_t height;
        int32_t bitsPerPixel;
        bool mipChain;
        bool fits;
        const char* message;
    };
    // The mipChain flag picks the rule, so 192 x 128 fits as a mip sheet but not as a wall
    // texture. Rows past 127 of a taller sheet belong to no level.
    const Case cases[] = {
        {"wall texture 128 x 128", 128, 128, 8, false, true, ""},
        {"wall texture 64 x 64", 64, 64, 8, false, false, "must be 128 x 128"},
        {"wall texture 128 x 129", 128, 129, 8, false, false, "must be 128 x 128"},
        {"wall texture 192 x 128", 192, 128, 8, false, false, "must be 128 x 128"},
        {"wall texture of 24 bits", 128, 128, 24, false, false, "must be 128 x 128, 8 bits per pixel"},
        {"mip sheet 192 x 128", 192, 128, 8, true, true, ""},
        {"mip sheet 192 x 200", 192, 200, 8, true, true, ""},
        {"mip sheet 192 x 127", 192, 127, 8, true, false, "must be 192 wide and at least 128 high"},
        {"mip sheet 128 x 128", 128, 128, 8, true, false, "must be 192 wide and at least 128 high"},
    };
    std::vector<uint8_t> pixels(192 * 200);
    for (const Case& c : cases) {
        BitmapRecord bitmap = {c.width, c.height, c.bitsPerPixel, c.width, pixels.data(), nullptr};
        // Emptied for each case, so an accepted bitmap must end with no text and a refusal cannot
        // pass on the message left by the case before.
        char message[128] = "";
        EXPECT_EQ(CheckTextureBitmap(&bitmap, c.mipChain, message, sizeof message), c.fits) << c.name;
        EXPECT_EQ(std::string(message), c.message) << c.name;
    }
}

}  // namespace
