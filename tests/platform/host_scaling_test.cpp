// The host's scaling plan: where the frame lands in any output, by which whole multiple it is blown
// up first, and where a click on the output lands in the frame.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/contract/display.h"
#include "platform/host/scaling.h"

namespace {

struct ScaleCase {
    const char* what;
    int outputWidth, outputHeight;
    int factor;
    PictureRect letterbox;
};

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
        EXPECT_LE(plan.letterbox.y + plan.letterbox.height, std::max(c.outputHeight, 1)) << c.what;
        if (plan.letterbox.width >= screenWidth) {
            EXPECT_LE(plan.factor * screenWidth, plan.letterbox.width) << c.what;
        }
        EXPECT_GT((plan.factor + 1) * screenWidth, plan.letterbox.width) << c.what;
    }
}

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
        int x = -1, y = -1;
        MapToFrame(plan, screenWidth, screenHeight, c.x, c.y, &x, &y);
        EXPECT_EQ(x, c.frameX) << c.what;
        EXPECT_EQ(y, c.frameY) << c.what;
    }
}

}  // namespace
