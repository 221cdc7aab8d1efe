// Reducing a full-colour picture to 256 palette entries (the title, retry and end pictures).
#pragma once

#include <cstdint>
#include <vector>

#include "palette.h"

struct Colour {
    float r, g, b;  // 0..255
};

// Chooses a palette for the picture by median cut and maps every pixel to it, with a light
// ordered dither so that gradients stay smooth.
void QuantisePicture(const std::vector<Colour>& picture, int width, Palette& palette, std::vector<uint8_t>& indices);
