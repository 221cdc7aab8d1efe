// PNG files through libpng: the desktop icons (with transparency) and the screenshot the
// package's metainfo shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An 8-bit-a-channel PNG of width x height pixels, top row first, channels 3 (RGB) or 4 (RGBA)
// bytes a pixel. False with a message on failure; out is then empty.
bool EncodePng(int width, int height, int channels, const std::vector<uint8_t>& pixels, std::vector<uint8_t>& out,
               std::string& error);
