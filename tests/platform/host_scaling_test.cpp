// The host's scaling plan: where the frame lands in any output, by which whole multiple it is blown
// up first, and where a click on the output lands in the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/contract/display.h"
#include "platform/host/colours.h"
#include "platform/host/scaling.h"

namespace {

// One output size with the plan it must give. The letterbox is in output pixels, and factor is the
// whole multiple by which the frame is blown up before it is fitted to that box.
struct ScaleCase {
    const char* what;
    int outputWidth, outputHeight;
    int factor;
    PictureRect letterbox;
};

const ScaleCase scaleCases[] = {
    {"the window as opened", 640, 480, 1, {0, 0, 640, 480}},
    {"just short of twice: twice, filtered down", 1279, 959, 2, {0, 0, 1278, 959}},
    {"exactly twice", 1280, 960, 2, {0, 0, 1280, 960}},
    {"a pixel wider than twice: three times, filtered down", 1281, 961, 3, {0, 0, 1281, 960}},
    {"a 4:3 monitor at 1024 x 768", 1024, 768, 2, {0, 0, 1024, 768}},
    {"1280 x 720: bars left and right", 1280, 720, 2, {160, 0, 960, 720}},
    {"full HD: bars left and right", 1920, 1080, 3, {240, 0, 1440, 1080}},
    {"1440p: exactly three times", 2560, 1440, 3, {320, 0, 1920, 1440}},
    {"4K", 3840, 2160, 5, {480, 0, 2880, 2160}},
    {"a phone's width at three device pixels a pixel", 1170, 2532, 2, {0, 827, 1170, 877}},
    {"a tall window: bars above and below", 1280, 1400, 2, {0, 220, 1280, 960}},
    {"a wide short window", 2000, 480, 1, {680, 0, 640, 480}},
    {"an odd width rounds the box down, centred", 1921, 1080, 3, {240, 0, 1440, 1080}},
    {"smaller than the frame: the frame filtered down", 320, 240, 1, {0, 0, 320, 240}},
    {"a pixel short of the frame", 639, 479, 1, {0, 0, 638, 479}},
    {"a sliver", 1, 1, 1, {0, 0, 1, 1}},
    {"no size at all counts as one pixel", 0, -5, 1, {0, 0, 1, 1}},
};

TEST(CrispScale, TheWholeMultipleThatCoversTheLetterbox) {
    for (const ScaleCase& c : scaleCases) {
        const CrispScale plan = PlanCrispScale(screenWidth, screenHeight, c.outputWidth, c.outputHeight);
        EXPECT_EQ(plan.factor, c.factor) << c.what;
        EXPECT_EQ(plan.letterbox.x, c.letterbox.x) << c.what;
        EXPECT_EQ(plan.letterbox.y, c.letterbox.y) << c.what;
        EXPECT_EQ(plan.letterbox.width, c.letterbox.width) << c.what;
        EXPECT_EQ(plan.letterbox.height, c.letterbox.height) << c.what;
        // What the player relies on: the box never spills over the window, and the multiple
        // covers the box (it is filtered down, never up) but for a box smaller than the frame.
        EXPECT_LE(plan.letterbox.x + plan.letterbox.width, std::max(c.outputWidth, 1)) << c.what;
        EXPECT_LE(plan.letterbox.y + plan.letterbox.height, std::max(c.outputHeight, 1)) << c.what;
        EXPECT_GE(plan.factor * screenWidth, std::min(plan.letterbox.width, screenWidth)) << c.what;
        EXPECT_GE(plan.factor * screenHeight, std::min(plan.letterbox.height, screenHeight)) << c.what;
    }
}

TEST(CrispScale, OnlyAnExactMultipleSkipsTheSoftFit) {
    const struct {
        int outputWidth, outputHeight;
        bool exact;
    } cases[] = {
        {640, 480, true},   {1280, 960, true},  {2560, 1920, true}, {1920, 1080, false},
        {1281, 961, false}, {1280, 1400, true},  // bars above and below, but the box is twice the frame
        {320, 240, false},
    };
    for (const auto& c : cases) {
        const CrispScale plan = PlanCrispScale(screenWidth, screenHeight, c.outputWidth, c.outputHeight);
        EXPECT_EQ(plan.Exact(screenWidth, screenHeight), c.exact) << c.outputWidth << " x " << c.outputHeight;
    }
}

// The letterbox's corner is taken off, the rest scaled back to the frame and held within it. In
// full HD, x = 1910 gives (1910 - 240) * 640 / 1440 = 742, which becomes 639, and y = 500 gives
// 500 * 480 / 1080 = 222.
TEST(CrispScale, AClickLandsOnThePixelUnderItAndABarCountsAsTheNearestEdge) {
    const struct {
        const char* what;
        int outputWidth, outputHeight, x, y;
        int frameX, frameY;
    } cases[] = {
        {"the window as opened", 640, 480, 100, 200, 100, 200},
        {"the last pixel", 640, 480, 639, 479, 639, 479},
        {"twice: a 2 x 2 block is one pixel", 1280, 960, 201, 401, 100, 200},
        {"full HD, left of the bars' edge", 1920, 1080, 240, 0, 0, 0},
        {"full HD, the middle", 1920, 1080, 960, 540, 320, 240},
        {"full HD, the left bar", 1920, 1080, 10, 500, 0, 222},
        {"full HD, the right bar", 1920, 1080, 1910, 500, 639, 222},
        {"above a tall window's picture", 1280, 1400, 640, 5, 320, 0},
        {"below it", 1280, 1400, 640, 1399, 320, 479},
        {"off the output altogether", 640, 480, -50, 9000, 0, 479},
    };
    for (const auto& c : cases) {
        const CrispScale plan = PlanCrispScale(screenWidth, screenHeight, c.outputWidth, c.outputHeight);
        // No case expects -1, so a coordinate left unwritten fails.
        int x = -1, y = -1;
        MapToFrame(plan, screenWidth, screenHeight, c.x, c.y, &x, &y);
        EXPECT_EQ(x, c.frameX) << c.what;
        EXPECT_EQ(y, c.frameY) << c.what;
    }
}

// The share of a box's pixels that are exactly their game pixel, and that are their game pixel or
// a blend of two neighbours (across or down, not both), from each axis's filter weights.
struct Sharpness {
    double exact, atMostTwo;
};

Sharpness SharpnessOf(int factor, int boxWidth, int boxHeight) {
    auto unblended = [factor](int size, int box) {
        CrispFit::Axis axis;
        axis.Plan(size, factor, box);
        return double(std::count(axis.weight.begin(), axis.weight.end(), 0)) / box;
    };
    const double across = unblended(screenWidth, boxWidth), down = unblended(screenHeight, boxHeight);
    return {across * down, 1 - (1 - across) * (1 - down)};
}

TEST(CrispScale, BetweenMultiplesTheMultipleAboveLeavesMorePixelsTheirOwnGamePixel) {
    // Every letterbox from just over the frame to past 4K's, but the whole multiples.
    for (int boxWidth = screenWidth + 1; boxWidth <= 3000; ++boxWidth) {
        const int boxHeight = boxWidth * screenHeight / screenWidth;
        const CrispScale plan = PlanCrispScale(screenWidth, screenHeight, boxWidth, boxHeight);
        if (plan.Exact(screenWidth, screenHeight)) continue;
        const int below = std::min(boxWidth / screenWidth, boxHeight / screenHeight);
        ASSERT_EQ(plan.factor, below + 1) << boxWidth << " x " << boxHeight;
        const Sharpness chosen = SharpnessOf(plan.factor, boxWidth, boxHeight);
        const Sharpness fromBelow = SharpnessOf(below, boxWidth, boxHeight);
        EXPECT_GT(chosen.exact, fromBelow.exact) << boxWidth << " x " << boxHeight;
        EXPECT_GT(chosen.atMostTwo, 0.5) << boxWidth << " x " << boxHeight;
    }
    // 1280 x 720's box and a phone's width at three device pixels a pixel, filtered from twice the
    // frame: a quarter of the pixels exact, three quarters at most a blend of two; from the frame
    // itself none of either.
    for (const int boxWidth : {960, 1170}) {
        const Sharpness chosen = SharpnessOf(2, boxWidth, boxWidth * 3 / 4);
        const Sharpness fromBelow = SharpnessOf(1, boxWidth, boxWidth * 3 / 4);
        EXPECT_GE(chosen.exact, 0.24) << boxWidth;
        EXPECT_GE(chosen.atMostTwo, 0.74) << boxWidth;
        EXPECT_LT(fromBelow.atMostTwo, 0.02) << boxWidth;
    }
}

// The picture a linear filter samples from the frame blown up factor times, pixel by pixel in
// doubles: what the one-pass fit must match.
struct Sample {
    int first, last;  // the game pixels under the two texels nearest the centre
    double toward;    // how far toward the last
};

// Maps the centre of output pixel at to the blown-up row, where texel n has its centre at n + 0.5.
// With size 64, factor 2 and box 144, at = 4 gives 4.5 * 128 / 144 - 0.5 = 3.5: texels 3 and 4, so
// game pixels 1 and 2, half way between them.
Sample SampleAt(int at, int size, int factor, int box) {
    const int blownUp = size * factor;
    const double texel = (at + 0.5) * blownUp / box - 0.5;
    // Before the first texel's centre, or past the last one's, there is no second neighbour, and
    // the edge pixel stands alone.
    if (texel <= 0) return {0, 0, 0};
    if (texel >= blownUp - 1) return {size - 1, size - 1, 0};
    const int below = int(std::floor(texel));
    // Exactly on a texel's centre the next one has no weight. Leaving it out makes the pixel count
    // as inside its block even at the block's edge, as happens throughout an exact multiple.
    if (texel == below) return {below / factor, below / factor, 0};
    return {below / factor, (below + 1) / factor, texel - below};
}

// The frame through its colours, eight pixels a step: every pixel in its place whatever the row's
// length (the steps and the pixels after the last whole one), and nothing written past a row into
// the rest of its pitch.
TEST(ExpandFrame, EveryPixelItsColourAtAnyWidthAndNothingPastTheRow) {
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = 0xFF000000u | uint32_t(i) * 0x010203u;
    for (const int width : {1, 7, 8, 9, 23, 640}) {
        const int height = 3, pitchWords = width + 2;
        std::vector<uint8_t> frame(size_t(width) * height);
        for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint8_t(i * 37 + 11);
        std::vector<uint32_t> out(size_t(pitchWords) * height, 0xDEADBEEFu);
        ExpandFrame(frame.data(), width, height, colours, out.data(), size_t(pitchWords) * 4);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < pitchWords; ++x) {
                const uint32_t want = x < width ? colours[frame[size_t(y) * width + x]] : 0xDEADBEEFu;
                ASSERT_EQ(out[size_t(y) * pitchWords + x], want)
                    << width << " pixels a row, at (" << x << ", " << y << ")";
            }
        }
    }
}

// Returns an int so that the difference of two channels can be negative.
int Channel(uint32_t colour, int shift) { return int(colour >> shift & 0xFF); }

TEST(CrispFit, OnePassIsTheBlownUpFrameFilteredLinearlyAndExactInsideEachBlock) {
    const int width = 64, height = 48;
    std::vector<uint8_t> frame(size_t(width) * height);
    uint32_t colours[256];
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    for (uint32_t& colour : colours) colour = 0xFF000000u | (next() & 0xFFFFFFu);
    for (uint8_t& pixel : frame) pixel = uint8_t(next());
    const struct {
        const char* what;
        int factor, boxWidth, boxHeight;
    } cases[] = {
        {"full HD's shape: three times, filtered down", 3, 144, 108},
        {"4K's shape: five times, filtered down", 5, 288, 216},
        {"just short of twice: twice, filtered down a pixel", 2, 127, 95},
        {"filtered up from the frame itself", 1, 100, 75},
        {"filtered up from twice", 2, 144, 108},
        {"an exact multiple: blocks only", 3, 192, 144},
        {"smaller than the frame", 1, 32, 24},
        {"a sliver", 1, 1, 1},
    };
    CrispFit fit;
    for (const auto& c : cases) {
        const int pitch = c.boxWidth + 3;  // a texture's rows may be longer than the box
        std::vector<uint32_t> out(size_t(pitch) * c.boxHeight, 0xDEADBEEFu);
        fit.Draw(frame.data(), colours, width, height, c.factor, c.boxWidth, c.boxHeight, out.data(),
                 int(pitch * sizeof(uint32_t)));
        int worst = 0, blended = 0;
        for (int y = 0; y < c.boxHeight; ++y) {
            const Sample down = SampleAt(y, height, c.factor, c.boxHeight);
            for (int x = 0; x < c.boxWidth; ++x) {
                const Sample across = SampleAt(x, width, c.factor, c.boxWidth);
                const uint32_t seen = out[size_t(y) * pitch + x];
                const uint32_t a = colours[frame[size_t(down.first) * width + across.first]];
                const uint32_t b = colours[frame[size_t(down.first) * width + across.last]];
                const uint32_t d = colours[frame[size_t(down.last) * width + across.first]];
                const uint32_t e = colours[frame[size_t(down.last) * width + across.last]];
                const bool inside = across.first == across.last && down.first == down.last;
                if (inside) {
                    ASSERT_EQ(seen, a) << c.what << ": (" << x << ", " << y << ") inside a block";
                    continue;
                }
                ++blended;
                for (int shift = 0; shift < 32; shift += 8) {
                    const double top = Channel(a, shift) + (Channel(b, shift) - Channel(a, shift)) * across.toward;
                    const double bottom = Channel(d, shift) + (Channel(e, shift) - Channel(d, shift)) * across.toward;
                    const double wanted = top + (bottom - top) * down.toward;
                    worst = std::max(worst, int(std::ceil(std::fabs(Channel(seen, shift) - wanted))));
                }
            }
            EXPECT_EQ(out[size_t(y) * pitch + c.boxWidth], 0xDEADBEEFu) << c.what << ": past the box in row " << y;
        }
        EXPECT_LE(worst, 2) << c.what;
        if (c.factor * width == c.boxWidth) {
            EXPECT_EQ(blended, 0) << c.what;
        }
    }
}

}  // namespace
