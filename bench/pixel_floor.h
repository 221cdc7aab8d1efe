// The least a frame's pixels can cost, the yardstick of the headless frame: the back buffer
// cleared, then every column of the screen filled top to bottom from a 64 x 64 texture's column in
// 16.16 steps, as the wall rasteriser would fill a screen of walls, with no walk, no projection and
// nothing else.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/contract/display.h"

struct PixelFloor {
    static constexpr int textureSize = 64;
    static constexpr int shift = 6;
    uint8_t screen[screenPitch * screenHeight];
    uint8_t texture[textureSize * textureSize];

    PixelFloor() {
        for (int i = 0; i < textureSize * textureSize; ++i) texture[i] = uint8_t(i * 7);
    }

    // Returns a pixel, so that the work cannot be left out.
    uint8_t Draw() {
        const int32_t step = int32_t((textureSize << 16) / screenHeight);
        std::memset(screen, 0, sizeof screen);
        for (int c = 0; c < screenWidth; ++c) {
            const uint8_t* texels = texture + (c & (textureSize - 1));
            uint8_t* pixel = screen + c;
            int32_t v = 0;
            for (int y = 0; y < screenHeight; ++y) {
                *pixel = texels[(v >> 16) << shift];
                v += step;
                pixel += screenPitch;
            }
        }
        return screen[screenPitch * (screenHeight / 2) + screenWidth / 2];
    }
};
