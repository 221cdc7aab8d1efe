// The wall textures: the per-type pointers into the loaded bitmaps, and the chrome mip chain cut
// out of chrome_m.bmp, which draws all its levels side by side.
#include "maze/wall_textures.h"

#include <cstdio>
#include <cstring>

#include "platform/contract/kit.h"

WallTextureSet wallTextures;
TurnedTextureSet turnedTextures;

namespace {

constexpr int mipSourcePitch = 192;

// Copies `rows` rows of the source: the first 128 bytes of each to the next rows of mip128, the
// `levelSize` bytes from column 128 on to the next rows of the smaller level.
const uint8_t* CopyRows(const uint8_t* source, int rows, uint8_t*& big, uint8_t* level, int levelSize) {
    for (int row = 0; row < rows; ++row) {
        std::memcpy(big, source, 128);
        big += 128;
        if (level != nullptr) {
            std::memcpy(level + row * levelSize, source + 128, static_cast<size_t>(levelSize));
        }
        source += mipSourcePitch;
    }
    return source;
}

}  // namespace

void SliceMipChain(const uint8_t* pixels) {
    const uint8_t* source = pixels;
    uint8_t* big = wallTextures.mip128;
    source = CopyRows(source, 64, big, wallTextures.mip64, 64);
    source = CopyRows(source, 32, big, wallTextures.mip32, 32);
    source = CopyRows(source, 16, big, wallTextures.mip16, 16);
    source = CopyRows(source, 8, big, wallTextures.mip8, 8);
    source = CopyRows(source, 4, big, wallTextures.mip4, 4);
    source = CopyRows(source, 2, big, wallTextures.mip2, 2);
    CopyRows(source, 2, big, nullptr, 0);
    // The 1 x 1 level: row 126, column 128.
    wallTextures.mip1[0] = pixels[126 * mipSourcePitch + 128];
}

void TurnIntoColumns(const uint8_t* rows, int size, uint8_t* columns) {
    for (int column = 0; column < size; ++column) {
        for (int row = 0; row < size; ++row) columns[column * size + row] = rows[row * size + column];
    }
}

void TurnTexturesIntoColumns() {
    const uint8_t* walls[] = {wallTextures.currentWallTexture, wallTextures.starsPixels, wallTextures.dropsPixels,
                              wallTextures.hippertlPixels, wallTextures.bumpyPixels};
    for (int i = 0; i < 5; ++i) {
        turnedTextures.walls[i].rows = walls[i];
        if (walls[i] != nullptr) TurnIntoColumns(walls[i], 128, turnedTextures.walls[i].columns);
    }
    TurnIntoColumns(wallTextures.mip128, 128, turnedTextures.mip128);
    TurnIntoColumns(wallTextures.mip64, 64, turnedTextures.mip64);
    TurnIntoColumns(wallTextures.mip32, 32, turnedTextures.mip32);
    TurnIntoColumns(wallTextures.mip16, 16, turnedTextures.mip16);
    TurnIntoColumns(wallTextures.mip8, 8, turnedTextures.mip8);
}

const uint8_t* TurnedColumns(const uint8_t* rows) {
    for (const TurnedTexture& texture : turnedTextures.walls) {
        if (texture.rows == rows && rows != nullptr) return texture.columns;
    }
    return nullptr;
}

bool CheckTextureBitmap(const BitmapRecord* bitmap, bool mipChain, char* message, size_t size) {
    bool fits;
    if (bitmap == nullptr || bitmap->surface == nullptr || bitmap->bitsPerPixel != 8 ||
        bitmap->bytesPerLine != bitmap->width) {
        fits = false;
    } else if (mipChain) {
        fits = bitmap->width == 192 && bitmap->height >= 128;
    } else {
        fits = bitmap->width == 128 && bitmap->height == 128;
    }
    if (!fits && message != nullptr && size > 0) {
        bool wrongDepth = bitmap != nullptr && bitmap->bitsPerPixel != 8;
        std::snprintf(message, size, "%s%s", mipChain ? "must be 192 wide and at least 128 high" : "must be 128 x 128",
                      wrongDepth ? ", 8 bits per pixel" : "");
    }
    return fits;
}
