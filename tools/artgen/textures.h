// The five wall textures (128 x 128, repeating along the walls) and the chrome mip chain.
#pragma once

#include <cstdint>
#include <vector>

constexpr int kTextureSize = 128;
constexpr int kMipWidth = 192;
constexpr int kMipHeight = 128;

// Each returns 128 * 128 game-palette indices, top row first.
std::vector<uint8_t> PaintChrome();
std::vector<uint8_t> PaintBumpy();
std::vector<uint8_t> PaintHippertl();
std::vector<uint8_t> PaintDrops();
std::vector<uint8_t> PaintStars();

// chrome_m.bmp's pixels (192 x 128): level 128 is the given chrome picture, each smaller level
// the 2 x 2 box filter of the one above, the rest index 0.
std::vector<uint8_t> BuildChromeMipChain(const std::vector<uint8_t>& chrome);
// One level down: each pixel the nearest texture colour to the RGB mean of a 2 x 2 block.
std::vector<uint8_t> HalveLevel(const std::vector<uint8_t>& level, int size);
