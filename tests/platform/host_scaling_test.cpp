// The host's scaling plan: where the frame lands in any output, by which whole multiple it is blown
// up first, and where a click on the output lands in the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/contract/display.h"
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

// Full HD as an example: 1080 rows allow 1080 * 4 / 3 = 1440 columns, the remaining 480 split into
// bars of 240, and 1440 / 640 = 2.25 leaves a factor of 2. An odd remainder rounds down, so 1921
// columns still put the box at 240.
const ScaleCase scaleCases[] = {
    {"the window as opened", 640, 480, 1, {0, 0, 640, 480}},
    {"just short of twice", 1279, 959, 1, {0, 0, 1278, 959}},
    {"exactly twice", 1280, 960, 2, {0, 0, 1280, 960}},
    {"a 4:3 monitor at 1024 x 768", 1024, 768, 1, {0, 0, 1024, 768}},
    {"full HD: bars left and right", 1920, 1080, 2, {240, 0, 1440, 1080}},
    {"1440p", 2560, 1440, 3, {320, 0, 1920, 1440}},
    {"4K", 3840, 2160, 4, {480, 0, 2880, 2160}},
    {"a tall window: bars above and below", 1280, 1400, 2, {0, 220, 1280, 960}},
    {"a wide short window", 2000, 480, 1, {680, 0, 640, 480}},
    {"an odd width rounds the box down, centred", 1921, 1080, 2, {240, 0, 1440, 1080}},
    {"smaller than the frame: no multiple, scaled down", 320, 240, 1, {0, 0, 320, 240}},
    {"a sliver", 1, 1, 1, {0, 0, 1, 1}},
    {"no size at all counts as one pixel", 0, -5, 1, {0, 0, 1, 1}},
};

TEST(CrispScale, TheLargestWholeMultipleThatFitsTheLetterbox) {
    for (const ScaleCase& c : scaleCases) {
        const CrispScale plan = PlanCrispScale(screenWidth, screenHeight, c.outputWidth, c.outputHeight);
        EXPECT_EQ(plan.factor, c.factor) << c.what;
        EXPECT_EQ(plan.letterbox.x, c.letterbox.x) << c.what;
        EXPECT_EQ(plan.letterbox.y, c.letterbox.y) << c.what;
        EXPECT_EQ(plan.letterbox.width, c.letterbox.width) << c.what;
        EXPECT_EQ(plan.letterbox.height, c.letterbox.height) << c.what;
        // What the player relies on: the multiple never overflows the box, the box never the
        // window, and the next multiple would not have fitted.
        EXPECT_LE(plan.letterbox.x + plan.letterbox.width, std::max(c.outputWidth, 1)) << c.what;
        // The max mirrors the rule that an output without size counts as one pixel: a height of -5
        // allows a box one pixel high.
        EXPECT_LE(plan.letterbox.y + plan.letterbox.height, std::max(c.outputHeight, 1)) << c.what;
        // The factor never falls below 1, so in a box smaller than the frame it does overflow: 1 *
        // 640 against a width of 320. The check holds only from the frame's own width upwards.
        if (plan.letterbox.width >= screenWidth) {
            EXPECT_LE(plan.factor * screenWidth, plan.letterbox.width) << c.what;
        }
        // At 1279 x 959 the box is 1278 wide, two short of the 1280 that a factor of 2 needs.
        EXPECT_GT((plan.factor + 1) * screenWidth, plan.letterbox.width) << c.what;
    }
}

// Exact means that the factor times the frame fills the box, not the output. At 320 x 240 the
// factor is 1 but the box is half the frame, so the fit is still needed.
TEST(CrispScale, OnlyAnExactMultipleSkipsTheSoftFit) {
    const struct {
        int outputWidth, outputHeight;
        bool exact;
    } cases[] = {
        {640, 480, true}, {1280, 960, true}, {2560, 1920, true}, {1920, 1080, false}, {1281, 961, false},
        {1280, 1400, true},   // bars above and below, but the box is twice the frame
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

// The picture a linear filter samples from the frame blown up factor times, pixel by pixel in
// doubles: what the one-pass fit must match.
struct Sample {
    // Equal when both texels lie in the same block, or when only one texel counts.
    int first, last;   // the game pixels under the two texels nearest the centre
    double toward;     // how far toward the last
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

// Returns an int so that the difference of two channels can be negative.
int Channel(uint32_t colour, int shift) { return int(colour >> shift & 0xFF); }

TEST(CrispFit, OnePassIsTheBlownUpFrameFilteredLinearlyAndExactInsideEachBlock) {
    const int width = 64, height = 48;
    std::vector<uint8_t> frame(size_t(width) * height);
    uint32_t colours[256];
    // A fixed seed gives the same picture on every run. The shift drops the generator's low bits,
    // which repeat after short periods.
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    // The top byte is 0xFF in every colour, so the 0xDEADBEEF that fills the output below can't be
    // mistaken for one.
    for (uint32_t& colour : colours) colour = 0xFF000000u | (next() & 0xFFFFFFu);
    for (uint8_t& pixel : frame) pixel = uint8_t(next());
    const struct {
        const char* what;
        int factor, boxWidth, boxHeight;
    } cases[] = {
        {"full HD's shape: twice, then a ninth more", 2, 144, 108},
        {"4K's shape: four times, then a ninth more", 4, 288, 216},
        {"just short of twice: the frame itself, stretched", 1, 127, 95},
        {"an exact multiple: blocks only", 3, 192, 144},
        {"smaller than the frame", 1, 32, 24},
        {"a sliver", 1, 1, 1},
    };
    // One fit serves all the cases, so a Draw must not depend on the sizes of the one before; the
    // boxes both grow and shrink along the list.
    CrispFit fit;
    for (const auto& c : cases) {
        const int pitch = c.boxWidth + 3;   // a texture's rows may be longer than the box
        std::vector<uint32_t> out(size_t(pitch) * c.boxHeight, 0xDEADBEEFu);
        // The pitch is passed in bytes, while the indexes into out count pixels.
        fit.Draw(frame.data(), colours, width, height, c.factor, c.boxWidth, c.boxHeight, out.data(),
                 int(pitch * sizeof(uint32_t)));
        int worst = 0, blended = 0;
        for (int y = 0; y < c.boxHeight; ++y) {
            const Sample down = SampleAt(y, height, c.factor, c.boxHeight);
            for (int x = 0; x < c.boxWidth; ++x) {
                const Sample across = SampleAt(x, width, c.factor, c.boxWidth);
                const uint32_t seen = out[size_t(y) * pitch + x];
                // The four neighbours: a and b on the upper row, d and e on the lower, left before
                // right.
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
                // All four bytes are compared, the top one included.
                for (int shift = 0; shift < 32; shift += 8) {
                    const double top = Channel(a, shift) + (Channel(b, shift) - Channel(a, shift)) * across.toward;
                    const double bottom = Channel(d, shift) + (Channel(e, shift) - Channel(d, shift)) * across.toward;
                    const double wanted = top + (bottom - top) * down.toward;
                    // Rounding the error up keeps the limit strict: 2.1 counts as 3 and fails.
                    worst = std::max(worst, int(std::ceil(std::fabs(Channel(seen, shift) - wanted))));
                }
            }
            EXPECT_EQ(out[size_t(y) * pitch + c.boxWidth], 0xDEADBEEFu) << c.what << ": past the box in row " << y;
        }
        EXPECT_LE(worst, 2) << c.what;
        // Here that is the case of factor 3, where 3 * 64 = 192: every sample falls on a texel's
        // centre, so nothing may be blended.
        if (c.factor * width == c.boxWidth) {
            EXPECT_EQ(blended, 0) << c.what;
        }
    }
}

}  // namespace
