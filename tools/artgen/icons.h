// The game's icon: the level craft, as the player sees it from behind, on a clear square, for
// the desktop's menus and task bars and for the window itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The sizes desktops look for in the hicolor theme.
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};
// The sizes in the Windows programs' icon: what Explorer, the title bar, the task bar and Alt+Tab
// pick from at every display scale.
constexpr int kWindowsIconSizes[] = {16, 20, 24, 32, 40, 48, 64, 128, 256};
// The sizes a page installed on a phone's home screen names in its manifest.
constexpr int kPageIconSizes[] = {192, 512};
// The size of the window's own icon.
constexpr int kWindowIconSize = 64;

// size x size RGBA pixels, top row first, clear where the craft is not. From 32 pixels up the craft
// picture fills the width, centred, each pixel the average of the picture's pixels under it; at 24
// and below a bold silhouette drawn for the size, which fills most of the rows.
std::vector<uint8_t> PaintIcon(int size);

// A 32-bit BMP (BITMAPV4HEADER, BI_BITFIELDS with an alpha mask) of RGBA pixels, top row first:
// the window icon the SDL device loads.
std::vector<uint8_t> EncodeBitmap32(int width, int height, const std::vector<uint8_t>& rgba);

// A Windows icon file (.ico) holding the icon at each of sizes (1 to 256): 32-bit images with
// alpha and their transparency masks, the 256 one PNG-compressed as Windows allows. False with a
// message when a size is out of range; out is then empty.
bool EncodeWindowsIcon(const std::vector<int>& sizes, std::vector<uint8_t>& out, std::string& error);
