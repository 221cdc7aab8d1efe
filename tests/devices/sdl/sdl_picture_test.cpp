// The SDL2 device's picture, without a window: the blocks a whole multiple of the frame comes out
// in, and when the renderer may wait for the retrace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/devices/sdl/sdl_scaling.h"
#include "platform/devices/sdl/sdl_vsync.h"

namespace {

// A 4 x 3 picture of twelve colours shown on a software renderer's surface, through the window's
// frame texture, which filters linearly, as a player's SDL_RENDER_SCALE_QUALITY would leave it.
// At a whole multiple the picture must come out in even blocks all the same, with the bars around
// them drawn black;
// between multiples (blown up by 4, then filtered down to 13 x 10) every pixel away from the seams
// between blocks is its game pixel's colour, and the whole box is the host's plan for that size
// fitted linearly (CrispFit's picture, to within two steps of a channel): the seams blended, not
// left to the nearest pixel.
struct CrispCase {
    const char* what;
    int width, height;  // the output
    SDL_Rect box;       // where the picture lands
    int factor;         // 0: between multiples, blocks of box.w / 4 wide and box.h / 3 high
};

const CrispCase crispCases[] = {
    {"the frame's own size", 4, 3, {0, 0, 4, 3}, 1},
    {"exactly twice", 8, 6, {0, 0, 8, 6}, 2},
    {"three times, bars left and right", 14, 9, {1, 0, 12, 9}, 3},
    {"between three and four times", 14, 10, {0, 0, 13, 10}, 0},
};

// Two pictures shown one after the other at each size: a stale expansion (of the picture before)
// shows as pixels off their block.
TEST(SdlPicture, EveryGamePixelComesOutAsOneEvenBlock) {
    constexpr int frameWidth = 4, frameHeight = 3;
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = 0xFF000000u | uint32_t(i) * 0x0B0D11u;
    uint8_t pixels[frameWidth * frameHeight];
    for (const CrispCase& c : crispCases) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, c.width, c.height, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        SDL_Texture* frame = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                               frameWidth, frameHeight);
        ASSERT_NE(frame, nullptr) << SDL_GetError();
        SDL_SetTextureScaleMode(frame, SDL_ScaleModeLinear);
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < frameWidth * frameHeight; ++i) pixels[i] = uint8_t(1 + i + 20 * round);
            KeepCrispPicture(pixels, colours, frameWidth, frameHeight);
            // What was there before: the bars must be drawn black over it.
            SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
            SDL_RenderClear(renderer);
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            EXPECT_TRUE(ShowCrispPicture(renderer, frame)) << c.what;
            SDL_RenderPresent(renderer);

            std::string faults;
            for (int y = 0; y < c.height; ++y) {
                const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                                        y * surface->pitch);
                for (int x = 0; x < c.width; ++x) {
                    const bool inside = x >= c.box.x && x < c.box.x + c.box.w && y >= c.box.y && y < c.box.y + c.box.h;
                    uint32_t expected = 0xFF000000u;
                    if (inside && c.factor > 0) {
                        expected = colours[pixels[(y - c.box.y) / c.factor * frameWidth + (x - c.box.x) / c.factor]];
                    } else if (inside) {
                        // The game pixel under this pixel's centre, unless the centre is within half a
                        // pixel of a seam.
                        const double gx = (x - c.box.x + 0.5) * frameWidth / c.box.w;
                        const double gy = (y - c.box.y + 0.5) * frameHeight / c.box.h;
                        const double seam = 0.5 * frameWidth / c.box.w + 0.5 * frameHeight / c.box.h;
                        if (gx - int(gx) < seam || int(gx) + 1 - gx < seam || gy - int(gy) < seam ||
                            int(gy) + 1 - gy < seam) {
                            continue;
                        }
                        expected = colours[pixels[int(gy) * frameWidth + int(gx)]];
                    }
                    if ((row[x] | 0xFF000000u) != expected && faults.size() < 200) {
                        faults += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
                    }
                }
            }
            EXPECT_EQ(faults, "") << c.what << ", picture " << round + 1 << ": pixels off their block";
            if (c.factor == 0) {
                const CrispScale plan = PlanCrispScale(frameWidth, frameHeight, c.width, c.height);
                EXPECT_EQ(plan.factor, 4) << c.what;
                EXPECT_EQ(
                    std::vector<int>({plan.letterbox.x, plan.letterbox.y, plan.letterbox.width, plan.letterbox.height}),
                    std::vector<int>({c.box.x, c.box.y, c.box.w, c.box.h}))
                    << c.what;
                std::vector<uint32_t> fitted(size_t(c.box.w) * c.box.h);
                CrispFit fit;
                fit.Draw(pixels, colours, frameWidth, frameHeight, plan.factor, c.box.w, c.box.h, fitted.data(),
                         int(c.box.w * sizeof(uint32_t)));
                int worst = 0;
                for (int y = 0; y < c.box.h; ++y) {
                    const uint32_t* row = reinterpret_cast<const uint32_t*>(
                        static_cast<const uint8_t*>(surface->pixels) + (c.box.y + y) * surface->pitch);
                    for (int x = 0; x < c.box.w; ++x) {
                        for (int shift = 0; shift < 24; shift += 8) {
                            const int seen = int(row[c.box.x + x] >> shift & 0xFF);
                            const int wanted = int(fitted[size_t(y) * c.box.w + x] >> shift & 0xFF);
                            worst = std::max(worst, std::abs(seen - wanted));
                        }
                    }
                }
                EXPECT_LE(worst, 2) << c.what << ", picture " << round + 1 << ": not the plan's linear fit";
            }
        }
        DropCrispScaling();
        SDL_DestroyTexture(frame);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    ForgetCrispPicture();
}

TEST(SdlPicture, TheRetraceWaitOnlyWhereItKeepsSixtyIterationsASecond) {
    const struct {
        int refreshHz;
        bool wait;
        // clang-format off
    } cases[] = {
        {60, true}, {120, true}, {180, true}, {240, true},
        {0, false},     // the system does not say
        {59, false},    // a 59.94 Hz display would slow the game a little
        {50, false}, {75, false}, {90, false}, {144, false}, {165, false}, {30, false}, {-60, false},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(RetraceWaitKeepsTheBeat(c.refreshHz), c.wait) << c.refreshHz << " Hz";
}

}  // namespace
