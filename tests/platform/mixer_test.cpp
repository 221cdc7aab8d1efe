// The mixer with clips of one constant value each, so that every expected sample can be worked
// out by hand: the centre's gain is 23170 (1/sqrt 2), the near edge's 30651 and the far one's 11585
// (the edges sit an eighth in from hard left and right).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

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

// clang-format off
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
    // Nine sounds for eight voices: the first (the one played longest) gives way to the ninth, fading
    // out over 240 frames, so the sum is 200 + ... + 900 (and a little of the first at first).
    {"the ninth sound takes the oldest voice",
     {{100, 800, 320}, {200, 800, 320}, {300, 800, 320}, {400, 800, 320}, {500, 800, 320}, {600, 800, 320},
      {700, 800, 320}, {800, 800, 320}, {900, 800, 320}},
     {{0, 3181, 3181}, {240, 3111, 3111}}},
};
// clang-format on

TEST(Mixer, MixesEachCase) {
    for (const MixCase& c : mixCases) {
        Mixer mixer;
        std::vector<std::vector<int16_t>> clips;
        for (const Start& s : c.starts) clips.emplace_back(s.length, s.value);
        for (size_t i = 0; i < c.starts.size(); ++i) {
            mixer.SetClip(int(i), SoundClip{clips[i].data(), c.starts[i].length});
            mixer.Play(int(i), c.starts[i].column, c.starts[i].gain);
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
    std::vector<int16_t> ramp = {5000, 6000, 7000};
    mixer.SetClip(0, SoundClip{longClip.data(), 2000});
    mixer.SetClip(1, SoundClip{shortClip.data(), 300});
    mixer.SetClip(2, SoundClip{ramp.data(), 3});
    for (int i = 0; i < effectVoices - 1; ++i) mixer.Play(0, 320, unityGain);
    mixer.Play(1, 320, unityGain);
    std::vector<int16_t> out(framesPerIteration * mixChannels);
    mixer.Mix(out.data(), framesPerIteration);
    EXPECT_EQ(mixer.BusyVoices(), effectVoices - 1);

    // The free voice takes the new sound; none of the long ones is cut.
    mixer.Play(2, 320, unityGain);
    mixer.Mix(out.data(), 2);
    const int16_t longSum = int16_t(int64_t(7 * 1000 + 5000) * 23170 >> 15);
    EXPECT_EQ(out[0], longSum);
    EXPECT_EQ(mixer.BusyVoices(), effectVoices);
}

// Doubling a clip of half the mix's rate: its samples kept at every other frame, a steady level
// kept, and the mirror image of a tone (at 24 kHz less the tone) more than 60 dB under the tone.
double Level(const std::vector<int16_t>& samples, double hertz) {
    // The tone's amplitude by correlation with it over the whole clip (Goertzel would do the same).
    double re = 0, im = 0;
    for (size_t n = 0; n < samples.size(); ++n) {
        const double phase = 2 * 3.14159265358979 * hertz * double(n) / 48000.0;
        re += samples[n] * std::cos(phase);
        im += samples[n] * std::sin(phase);
    }
    return std::sqrt(re * re + im * im) / double(samples.size());
}

TEST(Mixer, DoublingTheRateLeavesNoMirrorImage) {
    for (int hertz : {1000, 4000, 8000, 10000}) {
        std::vector<int16_t> tone(24000);
        for (size_t n = 0; n < tone.size(); ++n)
            tone[n] = int16_t(16000 * std::sin(2 * 3.14159265358979 * hertz * double(n) / 24000.0));
        const std::vector<int16_t> doubled = DoubleRate(tone.data(), tone.size(), true);
        ASSERT_EQ(doubled.size(), 2 * tone.size());
        for (size_t n = 0; n < tone.size(); n += 997) EXPECT_EQ(doubled[2 * n], tone[n]);
        const double signal = Level(doubled, hertz), image = Level(doubled, 24000 - hertz);
        EXPECT_GT(20 * std::log10(signal / image), 60.0) << hertz << " Hz";
        EXPECT_NEAR(signal, 8000, 100) << hertz << " Hz";
    }
    const std::vector<int16_t> steady(100, 1234);
    const std::vector<int16_t> doubled = DoubleRate(steady.data(), steady.size(), true);
    for (int16_t sample : doubled) EXPECT_EQ(sample, 1234);
}

// The loops fade in over loopRampFrames, wrap round their clip, and fade out when let go or held.
TEST(Mixer, LoopsFadeInWrapAndFadeOut) {
    Mixer mixer;
    std::vector<int16_t> loop = {24000, 24000, -24000};
    mixer.SetClip(0, SoundClip{loop.data(), 3});
    mixer.SetLoop(MixLoop::Engine, 0, unityGain);
    mixer.SetLoopOn(MixLoop::Engine, true);
    std::vector<int16_t> out(framesPerIteration * mixChannels);
    mixer.Mix(out.data(), framesPerIteration);
    EXPECT_EQ(out[0], 100);              // 24000 at 1/240 of the way in
    EXPECT_EQ(out[2 * 2], -300);         // the third frame: -24000 at 3/240
    EXPECT_EQ(out[2 * 239], -24000);     // in full from frame 239 (239 % 3 == 2)
    EXPECT_EQ(out[2 * 241 + 1], 24000);  // still wrapping round, on both sides
    mixer.HoldLoops(true);
    mixer.Mix(out.data(), framesPerIteration);
    EXPECT_EQ(out[2 * 239], 0);
    EXPECT_EQ(out[2 * 799], 0);
}

// Every way a sound is cut in the mix fades it within fadeFrames on both channels, never by more
// than its level over the fade in one frame: a voice taken by a tenth sound, a note taken by a
// thirteenth, the loops held, the music paused for a picture.
struct Cut {
    const char* name;
    void (*setUp)(Mixer& mixer);
    void (*cut)(Mixer& mixer);
};

std::vector<int16_t> steadyClip(48000, 16000);
std::vector<int16_t> silentClip(48000, 0);
Score steadyScore;

// Every music voice holding a note, the first one loud; with taken, a thirteenth note at frame 300.
void Notes(Mixer& mixer, bool taken) {
    steadyScore = Score{};
    steadyScore.stepFrames = 100;
    steadyScore.lengthSteps = 1000;
    steadyScore.instruments = {ScoreInstrument{"steady.wav", 69, 0, 0}};
    for (uint32_t i = 0; i < musicVoices; ++i)
        steadyScore.notes.push_back(ScoreNote{0, 0, 69, 900, i == 0 ? 32768 : 1});
    if (taken) steadyScore.notes.push_back(ScoreNote{3, 0, 69, 900, 1});
    mixer.SetClip(soundCount, SoundClip{steadyClip.data(), uint32_t(steadyClip.size())});
    mixer.SetScore(&steadyScore);
    mixer.StartMusic();
}
void TwelveNotes(Mixer& mixer) { Notes(mixer, false); }
void ThirteenNotes(Mixer& mixer) { Notes(mixer, true); }

const Cut cuts[] = {
    {"an effect's voice taken",
     [](Mixer& m) {
         m.SetClip(0, SoundClip{steadyClip.data(), uint32_t(steadyClip.size())});
         m.SetClip(1, SoundClip{silentClip.data(), uint32_t(silentClip.size())});
         m.Play(0, 0, unityGain);
         for (int i = 1; i < effectVoices; ++i) m.Play(1, 320, unityGain);
     },
     [](Mixer& m) { m.Play(1, 320, unityGain); }},
    {"a note's voice taken", ThirteenNotes, [](Mixer&) {}},
    {"the loops held",
     [](Mixer& m) {
         m.SetClip(0, SoundClip{steadyClip.data(), uint32_t(steadyClip.size())});
         m.SetLoop(MixLoop::Firing, 0, unityGain);
         m.SetLoopOn(MixLoop::Firing, true);
     },
     [](Mixer& m) { m.HoldLoops(true); }},
    {"the music paused for a picture", TwelveNotes, [](Mixer& m) { m.HoldLoops(true); }},
    {"the music turned off", TwelveNotes, [](Mixer& m) { m.SetMusicLevel(0); }},
};

TEST(Mixer, EveryCutFadesWithinFiveMilliseconds) {
    for (const Cut& c : cuts) {
        Mixer mixer;
        c.setUp(mixer);
        std::vector<int16_t> out(400 * mixChannels);
        mixer.Mix(out.data(), 280);  // in full: the notes of a score start at its first frame
        const int levels[2] = {std::abs(out[2 * 279]), std::abs(out[2 * 279 + 1])};
        ASSERT_GT(levels[0] + levels[1], 1000) << c.name;
        c.cut(mixer);
        mixer.Mix(out.data(), 400);
        for (int channel = 0; channel < 2; ++channel) {
            int last = levels[channel];
            for (int f = 0; f < 400; ++f) {
                const int level = std::abs(out[2 * f + channel]);
                EXPECT_LE(std::abs(level - last), levels[channel] / fadeFrames + 2) << c.name << ", frame " << f;
                last = level;
            }
            EXPECT_LT(std::abs(out[2 * (fadeFrames + 20) + channel]), levels[channel] / 8)
                << c.name << ", channel " << channel;
        }
    }
}

// A picture pauses the music where it is: silent once faded, nothing moving on meanwhile, and when
// the picture goes it carries on from there (its instrument here a slow rise, so that what it
// plays tells how far it has gone).
TEST(Mixer, TheMusicPausesOnAPictureAndGoesOnWhereItWas) {
    std::vector<int16_t> rise(48000);
    for (size_t i = 0; i < rise.size(); ++i) rise[i] = int16_t(i / 2);
    Score score;
    score.stepFrames = 1000;
    score.lengthSteps = 100;
    score.instruments = {ScoreInstrument{"rise.wav", 69, 0, 0}};
    score.notes = {ScoreNote{0, 0, 69, 40, 32768}};
    Mixer paused, played;
    for (Mixer* m : {&paused, &played}) {
        m->SetClip(soundCount, SoundClip{rise.data(), uint32_t(rise.size())});
        m->SetScore(&score);
        m->StartMusic();
    }
    std::vector<int16_t> a(6000 * mixChannels), b(6000 * mixChannels);
    paused.Mix(a.data(), 1000);
    paused.HoldLoops(true);
    paused.Mix(a.data(), 3000);
    for (int f = fadeFrames; f < 3000; ++f) ASSERT_EQ(a[2 * f], 0) << "frame " << f << " of the picture";
    paused.HoldLoops(false);
    paused.Mix(a.data(), 1000);
    // Played through, it is where the paused one is: that one went on through its fade out, and
    // through its fade in from the picture's end.
    played.Mix(b.data(), 1000 + fadeFrames + 1000);
    for (int f : {fadeFrames, 500, 999}) EXPECT_NEAR(a[2 * f], b[2 * (1000 + fadeFrames + f)], 2) << "frame " << f;
}

TEST(Mixer, DepthSoftensToAnEighth) {
    const struct {
        uint32_t depth;
        int32_t gain;
    } cases[] = {{0, 32768}, {256, 16384}, {768, 8192}, {5000, 4096}, {0xFFFFFFFFu, 4096}};
    for (const auto& c : cases) EXPECT_EQ(DepthGain(c.depth), c.gain) << "depth " << c.depth;
}

}  // namespace
