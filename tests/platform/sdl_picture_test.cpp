// The SDL2 back end's picture choices, without a window: where the frame lands and by which whole
// multiple it is blown up first, and when the renderer may wait for the retrace.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/display.h"
#include "platform/sdl/sdl_scaling.h"
#include "platform/sdl/sdl_vsync.h"

namespace {

struct ScaleCase {
    const char* what;
    int outputWidth, outputHeight;
    int factor;
    SDL_Rect letterbox;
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

TEST(SdlPicture, TheLargestWholeMultipleThatFitsTheLetterbox) {
    for (const ScaleCase& c : scaleCases) {
        const CrispScale plan = PlanCrispScale(screenWidth, screenHeight, c.outputWidth, c.outputHeight);
        EXPECT_EQ(plan.factor, c.factor) << c.what;
        EXPECT_EQ(plan.letterbox.x, c.letterbox.x) << c.what;
        EXPECT_EQ(plan.letterbox.y, c.letterbox.y) << c.what;
        EXPECT_EQ(plan.letterbox.w, c.letterbox.w) << c.what;
        EXPECT_EQ(plan.letterbox.h, c.letterbox.h) << c.what;
        // What the player relies on: the multiple never overflows the box, the box never the
        // window, and the next multiple would not have fitted.
        EXPECT_LE(plan.letterbox.x + plan.letterbox.w, std::max(c.outputWidth, 1)) << c.what;
        EXPECT_LE(plan.letterbox.y + plan.letterbox.h, std::max(c.outputHeight, 1)) << c.what;
        if (plan.letterbox.w >= screenWidth) {
            EXPECT_LE(plan.factor * screenWidth, plan.letterbox.w) << c.what;
        }
        EXPECT_GT((plan.factor + 1) * screenWidth, plan.letterbox.w) << c.what;
    }
}

TEST(SdlPicture, TheRetraceWaitOnlyWhereItKeepsSixtyIterationsASecond) {
    const struct {
        int refreshHz;
        bool wait;
    } cases[] = {
        {60, true}, {120, true}, {180, true}, {240, true},
        {0, false},     // the system does not say
        {59, false},    // a 59.94 Hz display would slow the game a little
        {50, false}, {75, false}, {90, false}, {144, false}, {165, false}, {30, false}, {-60, false},
    };
    for (const auto& c : cases) EXPECT_EQ(RetraceWaitKeepsTheBeat(c.refreshHz), c.wait) << c.refreshHz << " Hz";
}

}  // namespace
