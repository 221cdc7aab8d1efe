// The game's icon: the level craft, as the player sees it from behind, on a clear square, for
// the desktop's menus and task bars and for the window itself.
#pragma once

#include <cstdint>
#include <vector>

// The sizes desktops look for in the hicolor theme.
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};
// The size of the window's own icon.
constexpr int kWindowIconSize = 64;

// size x size RGBA pixels, top row first: the craft filling the width, centred, each pixel the
// average of the craft picture's pixels under it, clear where the craft is not.
std::vector<uint8_t> PaintIcon(int size);

// A 32-bit BMP (BITMAPV4HEADER, BI_BITFIELDS with an alpha mask) of RGBA pixels, top row first:
// the window icon the SDL back end loads.
std::vector<uint8_t> EncodeBitmap32(int width, int height, const std::vector<uint8_t>& rgba);
