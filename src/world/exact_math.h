// The game's arithmetic is fixed to the bit: float where the rules say float, double where they say
// double, every float-to-integer conversion truncating toward zero. These are the pieces every
// layer of the game shares to keep it so.
#pragma once

#include <cfloat>
#include <cstdint>

// Float sums and products are rounded to float at each step, never carried in a wider format.
static_assert(FLT_EVAL_METHOD == 0, "float arithmetic must not be evaluated in excess precision");

// The literal the game uses for pi; the view angles are derived from it in double.
constexpr double PI = 3.14159265359;

// Truncation toward zero. A value that is not a number or does not fit gives the most negative
// value of the type: the language leaves such a conversion undefined, so the game says what it
// gives, the same on every processor and compiler (the x86 conversion instruction gives this value
// too, so the builds that relied on it see no change).
inline int32_t TruncToInt32(float value) {
    if (value > -2147483904.0f && value < 2147483648.0f) return static_cast<int32_t>(value);
    return INT32_MIN;
}

inline int64_t TruncToInt64(float value) {
    if (value > -9223373136366403584.0f && value < 9223372036854775808.0f) return static_cast<int64_t>(value);
    return INT64_MIN;
}
