// Writing 8-bit BMP files: the replay tool's frame dumps and the artwork generator use it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/contract/kit.h"

// An uncompressed, bottom-up, 8-bit BMP with a BITMAPINFOHEADER and a 256-entry palette.
// pixels: width * height indices, top row first, pitch width.
std::vector<uint8_t> EncodeBitmap8(int width, int height, const uint8_t* pixels, const PaletteEntry* palette);
// Writes EncodeBitmap8's bytes to path; false when the file cannot be written completely.
bool WriteBitmapFile(const char* path, int width, int height, const uint8_t* pixels, const PaletteEntry* palette);
