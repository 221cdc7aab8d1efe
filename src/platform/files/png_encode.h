// Writing a frame as a PNG: the palette expanded to RGB, 8 bits a channel. The window's F12
// screenshots and the replay tool's dumps to a .png path use it.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/contract/kit.h"

// pixels: width * height palette indices, top row first, pitch width; palette: 256 entries.
// Writes to an open file; false when libpng or the file fails.
bool WritePng(std::FILE* file, int width, int height, const uint8_t* pixels, const PaletteEntry* palette);
// Writes path whole, or leaves no file there: false when it cannot be written completely.
bool WritePngFile(const char* path, int width, int height, const uint8_t* pixels, const PaletteEntry* palette);
// True when path ends in ".png", in any case.
bool IsPngPath(const char* path);
