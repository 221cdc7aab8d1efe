// The size the Windows game's window opens at, for the screens players have: the largest whole
// multiple of 640 x 480 whose window, frame included, fits the work area.
#include <gtest/gtest.h>

#include "platform/devices/win32/window_size.h"

namespace {

TEST(WindowSize, TheLargestWholeMultipleThatFitsTheWorkArea) {
    const struct {
        const char* screen;
        int frameWidth, frameHeight;  // the window's frame at the monitor's scale
        int areaWidth, areaHeight;    // the work area: the screen less the task bar
        int multiple;
    } cases[] = {
        {"1080p at 100 %", 16, 39, 1920, 1040, 2},
        {"1080p at 150 %: the frame is larger, 1280 x 960 still fits", 22, 53, 1920, 1032, 2},
        {"1366 x 768 laptop", 16, 39, 1366, 728, 1},
        {"1024 x 768", 16, 39, 1024, 768, 1},
        {"a work area smaller than the picture", 16, 39, 800, 450, 1},
        {"exactly two pictures and the frame", 16, 39, 1296, 999, 2},
        {"one pixel short of that", 16, 39, 1296, 998, 1},
        {"1440p at 100 %", 16, 39, 2560, 1400, 2},
        {"4K at 100 %", 16, 39, 3840, 2120, 4},
        {"4K at 200 %", 32, 78, 3840, 2060, 4},
        {"4K at 300 %: the frame takes more", 48, 117, 3840, 2016, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowMultiple(640, 480, c.frameWidth, c.frameHeight, c.areaWidth, c.areaHeight), c.multiple)
            << c.screen;
    EXPECT_EQ(WindowMultiple(0, 480, 16, 39, 1920, 1040), 1) << "no picture";
}

}  // namespace
