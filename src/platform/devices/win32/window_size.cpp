/*
 * Grows a whole multiple from 1 until the next one would outgrow the work area in width or height,
 * stopping at 64.
 */
#include "platform/devices/win32/window_size.h"

#include <cstdint>

namespace {

// Worked in 64 bits, so the product cannot overflow int.
bool Fits(int multiple, int size, int frame, int area) { return int64_t(multiple) * size + frame <= area; }

}  // namespace

int WindowMultiple(int width, int height, int frameWidth, int frameHeight, int areaWidth, int areaHeight) {
    if (width <= 0 || height <= 0) return 1;
    int multiple = 1;
    while (multiple < 64 && Fits(multiple + 1, width, frameWidth, areaWidth) &&
           Fits(multiple + 1, height, frameHeight, areaHeight))
        ++multiple;
    return multiple;
}
