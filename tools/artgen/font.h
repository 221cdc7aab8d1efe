// Lucb21.fnt: the HUD font, a monochrome raster font file rendered from the outline font.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "font_face.h"

constexpr int kFontPixelSize = 21;
constexpr int kFontFirstChar = 32;
constexpr int kFontLastChar = 126;

// The whole font file; false with a message when a glyph cannot be rendered.
bool BuildRasterFont(FT_Face face, std::vector<uint8_t>& file, std::string& error);
