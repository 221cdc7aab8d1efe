// The mixer with clips of one constant value each, so that every expected sample can be worked
// out by hand: the centre's gain is 23170 (1/sqrt 2), the near edge's 30651 and the far one's 11585
// (the edges sit an eighth in from hard left and right).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/mixer.h"

namespace {

struct Start {
    int16_t value;
    uint32_t length;
    int32_t column;
    int32_t gain = unityGain;
};

struct Expect {
    int frame;
    int16_t left;
    int16_t right;
};

struct MixCase {
    const char* name;
    std::vector<Start> starts;
    std::vector<Expect> expects;
};

const MixCase mixCases[] = {
    {"one voice at the centre", {{10000, 800, 320}}, {{0, 7070, 7070}, {799, 7070, 7070}}},
    {"two voices summed", {{1000, 800, 320}, {2000, 800, 320}}, {{0, 2121, 2121}}},
    {"a voice's own gain", {{10000, 800, 320, unityGain / 2}}, {{0, 3535, 3535}}},
    {"panned to the left edge", {{10000, 800, 0}}, {{0, 9353, 3535}}},
    {"panned to the right edge", {{10000, 800, 639}}, {{0, 3535, 9353}}},
    {"a column left of the screen is its left edge", {{10000, 800, -40}}, {{0, 9353, 3535}}},
    {"a column right of the screen is its right edge", {{10000, 800, 5000}}, {{0, 3535, 9353}}},
    {"saturates at the top, never wraps",
     {{32767, 800, 0}, {32767, 800, 0}, {32767, 800, 0}, {32767, 800, 0}},
     {{0, 32767, 32767}}},
    {"saturates at the bottom, never wraps",
     {{-32768, 800, 0}, {-32768, 800, 0}, {-32768, 800, 0}, {-32768, 800, 0}},
     {{0, -32768, -32768}}},
    {"a sound ending in the middle of an iteration", {{10000, 300, 320}}, {{299, 7070, 7070}, {300, 0, 0}, {799, 0, 0}}},
    // Nine sounds for eight voices: the first (the one played longest) gives way to the ninth, so
    // the sum is 200 + ... + 900, not 100 + ... + 800.
    {"the ninth sound takes the oldest voice",
     {{100, 800, 320}, {200, 800, 320}, {300, 800, 320}, {400, 800, 320}, {500, 800, 320}, {600, 800, 320},
      {700, 800, 320}, {800, 800, 320}, {900, 800, 320}},
     {{0, 3111, 3111}}},
};

TEST(Mixer, MixesEachCase) {
    for (const MixCase& c : mixCases) {
        Mixer mixer;
        std::vector<std::vector<int16_t>> clips;
        for (const Start& s : c.starts) clips.emplace_back(s.length, s.value);
        for (size_t i = 0; i < c.starts.size(); ++i) {
            mixer.Play(SoundClip{clips[i].data(), c.starts[i].length}, c.starts[i].column, c.starts[i].gain);
        }
        std::vector<int16_t> out(framesPerIteration * mixChannels, 12345);
        mixer.Mix(out.data(), framesPerIteration);
        for (const Expect& e : c.expects) {
            EXPECT_EQ(out[2 * e.frame], e.left) << c.name << ", left, frame " << e.frame;
            EXPECT_EQ(out[2 * e.frame + 1], e.right) << c.name << ", right, frame " << e.frame;
        }
    }
}

// A voice freed in the middle of one iteration is there for the next sound, and a voice taken by
// a new sound starts that sound from its beginning.
TEST(Mixer, VoicesAreFreedAndReused) {
    Mixer mixer;
    std::vector<int16_t> shortClip(300, 1000);
    std::vector<int16_t> longClip(2000, 1000);
    for (int i = 0; i < effectVoices - 1; ++i) mixer.Play(SoundClip{longClip.data(), 2000}, 320, unityGain);
    mixer.Play(SoundClip{shortClip.data(), 300}, 320, unityGain);
    std::vector<int16_t> out(framesPerIteration * mixChannels);
    mixer.Mix(out.data(), framesPerIteration);
    EXPECT_EQ(mixer.BusyVoices(), effectVoices - 1);

    // The free voice takes the new sound; none of the long ones is cut.
    std::vector<int16_t> ramp = {5000, 6000, 7000};
    mixer.Play(SoundClip{ramp.data(), 3}, 320, unityGain);
    mixer.Mix(out.data(), 2);
    const int16_t longSum = int16_t(int64_t(7 * 1000 + 5000) * 23170 >> 15);
    EXPECT_EQ(out[0], longSum);
    EXPECT_EQ(mixer.BusyVoices(), effectVoices);
}

// A clip at half the mix's rate: each sample lasts two frames, the second halfway to the next
// sample, and after the last one halfway to silence.
TEST(Mixer, HalfRateClipsLastTwiceAsLong) {
    Mixer mixer;
    std::vector<int16_t> clip = {1000, 3000};
    mixer.Play(SoundClip{clip.data(), 2, true}, 320, unityGain);
    std::vector<int16_t> out(framesPerIteration * mixChannels);
    mixer.Mix(out.data(), framesPerIteration);
    const int16_t expected[] = {707, 1414, 2121, 1060, 0};   // 1000, 2000, 3000, 1500, 0 at the centre
    for (int f = 0; f < 5; ++f) {
        EXPECT_EQ(out[2 * f], expected[f]) << "frame " << f;
        EXPECT_EQ(out[2 * f + 1], expected[f]) << "frame " << f;
    }
    EXPECT_EQ(mixer.BusyVoices(), 0);
}

// The loops fade in over loopRampFrames, wrap round their clip, and fade out when let go or held.
TEST(Mixer, LoopsFadeInWrapAndFadeOut) {
    Mixer mixer;
    std::vector<int16_t> loop = {6400, 6400, -6400};
    mixer.SetLoop(MixLoop::Engine, SoundClip{loop.data(), 3}, unityGain);
    mixer.SetLoopOn(MixLoop::Engine, true);
    std::vector<int16_t> out(framesPerIteration * mixChannels);
    mixer.Mix(out.data(), framesPerIteration);
    EXPECT_EQ(out[0], 100);              // 6400 at 1/64 of the way in
    EXPECT_EQ(out[2 * 2], -300);         // the third frame: -6400 at 3/64
    EXPECT_EQ(out[2 * 63], 6400);        // in full from frame 63 (position 63 % 3 == 0)
    EXPECT_EQ(out[2 * 65 + 1], -6400);   // still wrapping round, on both sides
    mixer.HoldLoops(true);
    mixer.Mix(out.data(), framesPerIteration);
    EXPECT_EQ(out[2 * 63], 0);
    EXPECT_EQ(out[2 * 799], 0);
}

TEST(Mixer, DepthSoftensToAnEighth) {
    const struct {
        uint32_t depth;
        int32_t gain;
    } cases[] = {{0, 32768}, {256, 16384}, {768, 8192}, {5000, 4096}, {0xFFFFFFFFu, 4096}};
    for (const auto& c : cases) EXPECT_EQ(DepthGain(c.depth), c.gain) << "depth " << c.depth;
}

}  // namespace
