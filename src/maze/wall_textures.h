// The wall textures: the four per-type pointers, the chrome mip chain and the texture the
// rasteriser draws in normal mode.
#pragma once

#include <cstddef>
#include <cstdint>

struct BitmapRecord;

struct WallTextureSet {
    const uint8_t* starsPixels;
    const uint8_t* dropsPixels;
    const uint8_t* hippertlPixels;
    const uint8_t* bumpyPixels;
    uint8_t mip128[128 * 128];
    uint8_t mip64[64 * 64];
    uint8_t mip32[32 * 32];
    uint8_t mip16[16 * 16];
    uint8_t mip8[8 * 8];
    uint8_t mip4[4 * 4];
    uint8_t mip2[2 * 2];
    uint8_t mip1[1];
    const uint8_t* currentWallTexture;
};

extern WallTextureSet wallTextures;

// The textures the walls are drawn from, each also turned on its side, texel column after texel
// column, the way the rasteriser reads them: a span down the screen then reads one run of bytes.
// TurnTexturesIntoColumns fills them from the set as it stands (the texture of the default wall,
// chrome at start-up, the four per-type textures and the mip levels down to 8 x 8); a texture
// changed afterwards must be turned again.
struct TurnedTexture {
    const uint8_t* rows;  // the texture as the set holds it
    uint8_t columns[128 * 128];
};

struct TurnedTextureSet {
    TurnedTexture walls[5];
    uint8_t mip128[128 * 128];
    uint8_t mip64[64 * 64];
    uint8_t mip32[32 * 32];
    uint8_t mip16[16 * 16];
    uint8_t mip8[8 * 8];
};

extern TurnedTextureSet turnedTextures;

void TurnTexturesIntoColumns();
// The turned copy of a 128 x 128 texture, or null for one never turned.
const uint8_t* TurnedColumns(const uint8_t* rows);
// A square texture of `size` rows of `size` bytes into `columns`, column after column.
void TurnIntoColumns(const uint8_t* rows, int size, uint8_t* columns);

// Cuts chrome_m.bmp's pixels (192 bytes a row, at least 128 rows) into the eight levels.
void SliceMipChain(const uint8_t* pixels);

// Whether a loaded texture bitmap has the layout the walls are drawn from: 128 x 128 for the five
// wall textures, 192 wide and at least 128 high for chrome_m.bmp (mipChain), 8 bits per pixel.
// When it has not, writes what it must be into message ("must be 128 x 128", or "must be 192 wide
// and at least 128 high", with ", 8 bits per pixel" added for a wrong depth); naming the file is
// the caller's part.
bool CheckTextureBitmap(const BitmapRecord* bitmap, bool mipChain, char* message, size_t size);
