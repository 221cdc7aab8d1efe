// Writing 8-bit BMP files: the replay tool's frame dumps and the artwork generator use it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/contract/records.h"

// An uncompressed, bottom-up, 8-bit BMP with a BITMAPINFOHEADER and a 256-entry palette.
// pixels: width * height indices, top row first, pitch width.
std::vector<uint8_t> EncodeBitmap8(int width, int height, const uint8_t* pixels, const PaletteEntry* palette);
// Writes EncodeBitmap8's bytes to path whole, or leaves what was there: false, with the reason in
// *why when given, when it cannot be written completely. A file already at path is replaced only
// when it is a picture (see picture_file.h).
bool WriteBitmapFile(const char* path, int width, int height, const uint8_t* pixels, const PaletteEntry* palette,
                     std::string* why = nullptr);
