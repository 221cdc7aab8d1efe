// The truncating conversions every layer shares: toward zero for what fits, the most negative value
// for what does not or is not a number.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "world/exact_math.h"

namespace {

// Runs every row of one table through both TruncToInt32 and TruncToInt64, with inputs at the edges
// of the two ranges, so that a value can fit the 64-bit result and not the 32-bit one.
TEST(Truncation, TowardZeroAndTheMostNegativeValueForWhatDoesNotFit) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float value;
        int32_t to32;
        int64_t to64;
    };
    // Just below 2^31 floats are 128 apart and just above it 256, so 2147483520 is the largest
    // float that fits in 32 bits and -2147483904 the first beyond -2^31. For -2^31 itself
    // INT32_MIN is the true result.
    const Case cases[] = {
        {"positive fraction", 1.9f, 1, 1},
        {"negative fraction", -1.9f, -1, -1},
        {"minus zero", -0.0f, 0, 0},
        {"just below 2^31", 2147483520.0f, 2147483520, 2147483520},
        {"2^31", 2147483648.0f, INT32_MIN, 2147483648LL},
        {"-2^31", -2147483648.0f, INT32_MIN, -2147483648LL},
        {"just beyond -2^31", -2147483904.0f, INT32_MIN, -2147483904LL},
        {"2^63", 9223372036854775808.0f, INT32_MIN, INT64_MIN},
        {"-2^63", -9223372036854775808.0f, INT32_MIN, INT64_MIN},
        {"infinity", inf, INT32_MIN, INT64_MIN},
        {"minus infinity", -inf, INT32_MIN, INT64_MIN},
        {"not a number", nan, INT32_MIN, INT64_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TruncToInt32(c.value), c.to32) << c.name;
        EXPECT_EQ(TruncToInt64(c.value), c.to64) << c.name;
    }
}

}  // namespace
