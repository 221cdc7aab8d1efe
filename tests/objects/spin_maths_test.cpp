// The spinning objects' sine and cosine come from the system's maths library at run time. Frames
// must be the same on every system, so this digests every float result the game can get from it
// over the spin angles of the first thousand turns of the spin (each one wrapping at 360) and the
// turn angles, and the digest must be the one the Linux build gives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "objects/scene_object.h"

namespace {

constexpr int spinWraps = 1000;

struct Digest {
    uint64_t hash = 0xcbf29ce484222325ull;  // 64-bit FNV-1a over the floats' bits
    long count = 0;
    void Add(float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            hash ^= (bits >> (8 * i)) & 0xFF;
            hash *= 0x100000001b3ull;
        }
        ++count;
    }
};

}  // namespace

TEST(SpinMaths, SineAndCosineOfEverySpinAngleAreTheLinuxBuildsBits) {
    SceneObject spinning = {};
    Digest digest;
    // The frame's own steps: up by 0.05 until past 360, then down by 360 on that frame.
    float angle = 0.0f;
    for (int wraps = 0; wraps < spinWraps;) {
        if (angle > 360.0f) {
            angle -= 360.0f;
            ++wraps;
        } else {
            angle += 0.05f;
        }
        spinning.Place(0.0f, 0.0f, 0.0f, angle);
        digest.Add(spinning.sinAngle);
        digest.Add(spinning.cosAngle);
    }
    EXPECT_EQ(digest.count, 14402576L);  // 7201288 frames
    EXPECT_EQ(digest.hash, 0x88f903e9fad6d092ull) << std::hex << digest.hash;
}

TEST(SpinMaths, SineAndCosineOfTheTurnAnglesAreTheLinuxBuildsBits) {
    // The turns and the view-cone edges, from doubles the compiler cannot fold away.
    const volatile double angles[] = {0.03, 0.1, -0.03, -0.1, 2.0 * 3.14159265359 / 3.0, 4.0 * 3.14159265359 / 3.0};
    Digest digest;
    for (double angle : angles) {
        digest.Add(static_cast<float>(std::sin(angle)));
        digest.Add(static_cast<float>(std::cos(angle)));
    }
    EXPECT_EQ(digest.hash, 0x22d0dbe2c7ccd2f1ull) << std::hex << digest.hash;
}
