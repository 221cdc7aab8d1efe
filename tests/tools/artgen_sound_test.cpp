// The generated sounds as an audio engineer measures them: each one's loudness (ITU-R BS.1770, by
// Debian's libebur128) where the mix wants it, the loops joining without a step larger than any
// inside them, the music's score one the game can play, and the whole game's mix (the replay tool's,
// of the whole-game golden script) at its loudness, its true peak and, through a small speaker, its
// quietest moments.
#include <gtest/gtest.h>
#include <ebur128.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files/score_file.h"

namespace {

struct Sound {
    int channels = 0;
    int rate = 0;
    std::vector<int16_t> samples;
};

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t Le(const std::vector<uint8_t>& d, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | d[at + size_t(i)];
    return v;
}

// A 16-bit PCM WAV file, its chunks walked.
Sound ReadSound(const std::string& path) {
    Sound s;
    const std::vector<uint8_t> d = ReadAll(path);
    for (size_t at = 12; at + 8 <= d.size();) {
        const uint32_t size = Le(d, at + 4, 4);
        if (std::memcmp(&d[at], "fmt ", 4) == 0) {
            s.channels = int(Le(d, at + 10, 2));
            s.rate = int(Le(d, at + 12, 4));
        } else if (std::memcmp(&d[at], "data", 4) == 0) {
            const size_t count = std::min<size_t>(size, d.size() - at - 8) / 2;
            for (size_t i = 0; i < count; ++i) s.samples.push_back(int16_t(Le(d, at + 8 + 2 * i, 2)));
        }
        at += 8 + size + (size & 1);
    }
    return s;
}

// A second-order high-pass (Butterworth sections), for a small speaker's response.
struct HighPass {
    double b0, b1, b2, a1, a2, z1 = 0, z2 = 0;
    HighPass(double hertz, double q, double rate) {
        const double w = 2 * 3.14159265358979 * hertz / rate, c = std::cos(w), alpha = std::sin(w) / (2 * q),
                     a0 = 1 + alpha;
        b0 = (1 + c) / 2 / a0;
        b1 = -(1 + c) / a0;
        b2 = b0;
        a1 = -2 * c / a0;
        a2 = (1 - alpha) / a0;
    }
    double Run(double x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

struct Loudness {
    double integrated = -HUGE_VAL;
    double momentaryMost = -HUGE_VAL;
    double momentaryQuietTenth = -HUGE_VAL;
    double truePeak = -HUGE_VAL;  // dBTP
};

// Measured with libebur128: momentary loudness every 100 ms. repeats > 1 plays a loop that many
// times over; a short sound is followed by 0.4 s of silence so that a whole window holds it.
// smallSpeaker first sends it through a fourth-order high-pass at 200 Hz.
Loudness Measure(const Sound& s, int repeats = 1, bool smallSpeaker = false) {
    std::vector<double> x;
    for (int r = 0; r < repeats; ++r) {
        for (int16_t v : s.samples) x.push_back(v / 32768.0);
    }
    if (repeats == 1) x.resize(x.size() + size_t(s.rate) * size_t(s.channels) * 4 / 10, 0.0);
    const size_t frames = x.size() / size_t(s.channels);
    if (smallSpeaker) {
        std::vector<HighPass> filters;
        for (int c = 0; c < s.channels; ++c) {
            filters.emplace_back(200, 0.5411961, s.rate);
            filters.emplace_back(200, 1.3065630, s.rate);
        }
        for (size_t f = 0; f < frames; ++f) {
            for (int c = 0; c < s.channels; ++c) {
                double& v = x[f * size_t(s.channels) + size_t(c)];
                v = filters[size_t(2 * c + 1)].Run(filters[size_t(2 * c)].Run(v));
            }
        }
    }
    ebur128_state* meter = ebur128_init(unsigned(s.channels), unsigned(s.rate),
                                        EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
    if (s.channels == 1) ebur128_set_channel(meter, 0, EBUR128_DUAL_MONO);
    std::vector<double> momentary;
    const size_t hop = size_t(s.rate) / 10;
    for (size_t f = 0; f < frames; f += hop) {
        const size_t n = std::min(hop, frames - f);
        ebur128_add_frames_double(meter, &x[f * size_t(s.channels)], n);
        if (f + n >= size_t(s.rate) * 4 / 10) {
            double m = 0;
            ebur128_loudness_momentary(meter, &m);
            momentary.push_back(m);
        }
    }
    Loudness l;
    ebur128_loudness_global(meter, &l.integrated);
    double peak = 0;
    for (int c = 0; c < s.channels; ++c) {
        double p = 0;
        ebur128_true_peak(meter, unsigned(c), &p);
        peak = std::max(peak, p);
    }
    l.truePeak = 20 * std::log10(peak);
    std::sort(momentary.begin(), momentary.end());
    if (!momentary.empty()) {
        l.momentaryMost = momentary.back();
        l.momentaryQuietTenth = momentary[momentary.size() / 10];
    }
    ebur128_destroy(&meter);
    return l;
}

class SoundArtworkTest : public ::testing::Test {
protected:
    static std::string root;
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/artgen_sound_test_XXXXXX";
        root = mkdtemp(pattern);
        const int status = std::system((std::string(ARTGEN_PATH) + " " + root + " 2>/dev/null").c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the generator failed";
    }
    static void TearDownTestSuite() { std::system(("rm -rf " + root).c_str()); }
    static Sound File(const std::string& name) { return ReadSound(root + "/SOUNDS/" + name); }
};
std::string SoundArtworkTest::root;

// Each sound's loudness in LUFS, as docs/sound.md's table gives it: an effect's loudest 400 ms, a
// loop's whole loudness played over and over.
TEST_F(SoundArtworkTest, EachSoundIsAsLoudAsTheMixWantsIt) {
    const struct {
        const char* file;
        bool loop;
        double lufs;
        // clang-format off
    } table[] = {
        {"engine.wav", true, -23.0},             {"firing.wav", true, -24.2},   {"target_destroyed.wav", false, -10.3},
        {"craft_shot.wav", false, -18.5},        {"pickup.wav", false, -13.4},  {"guardian_hit.wav", false, -17.1},
        {"guardian_destroyed.wav", false, -7.2}, {"crash.wav", false, -9.3},    {"mip_switch.wav", false, -27.1},
        {"title.wav", false, -11.1},             {"retry.wav", false, -11.7},   {"end.wav", false, -10.6},
        {"shot_down.wav", false, -11.7},
    };
    // clang-format on
    for (const auto& row : table) {
        const Sound s = File(row.file);
        ASSERT_EQ(s.channels, 1) << row.file;
        ASSERT_EQ(s.rate, 24000) << row.file;
        const Loudness l = Measure(s, row.loop ? 20 : 1);
        const double measured = row.loop ? l.integrated : l.momentaryMost;
        EXPECT_NEAR(measured, row.lufs, 0.5) << row.file;
        EXPECT_LE(l.truePeak, -1.0) << row.file;
    }
    // The engine some 12 LU under the loud effects, heard on a small speaker; the crash and the
    // explosions louder than the m key's tick and the beam.
    const double engine = Measure(File("engine.wav"), 20).integrated;
    const double crash = Measure(File("crash.wav")).momentaryMost;
    EXPECT_GE(crash - engine, 10.0);
    EXPECT_LE(crash - engine, 14.0);
    EXPECT_GT(Measure(File("engine.wav"), 20, true).integrated, -30.0) << "the engine is lost on a small speaker";
    for (const char* quiet : {"mip_switch.wav", "firing.wav"}) {
        const Sound s = File(quiet);
        const double level = std::string(quiet) == "firing.wav" ? Measure(s, 20).integrated : Measure(s).momentaryMost;
        for (const char* loud : {"crash.wav", "target_destroyed.wav", "guardian_destroyed.wav"}) {
            EXPECT_GT(Measure(File(loud)).momentaryMost, level + 6) << loud << " against " << quiet;
        }
    }
}

// A loop played round: the step from its last sample to its first is no larger than the largest
// step inside it (a loop a little short of its whole cycles steps at the join by more than twice).
TEST_F(SoundArtworkTest, TheLoopsJoinWithoutAStep) {
    for (const char* file : {"engine.wav", "firing.wav"}) {
        const Sound s = File(file);
        ASSERT_GT(s.samples.size(), 2u) << file;
        int largest = 0;
        for (size_t i = 1; i < s.samples.size(); ++i)
            largest = std::max(largest, std::abs(s.samples[i] - s.samples[i - 1]));
        EXPECT_LE(std::abs(s.samples.front() - s.samples.back()), largest) << file;
    }
}

// The score reads as the game reads it, names instruments that are there, and lasts a minute and
// more before it comes round.
TEST_F(SoundArtworkTest, TheScoreIsOneTheGamePlays) {
    const std::vector<uint8_t> text = ReadAll(root + "/SOUNDS/music.score");
    Score score;
    std::string why;
    ASSERT_TRUE(ParseScore(reinterpret_cast<const char*>(text.data()), text.size(), &score, &why)) << why;
    EXPECT_GE(double(score.stepFrames) * score.lengthSteps / 48000.0, 60.0);
    for (const ScoreInstrument& instrument : score.instruments) {
        const Sound s = File(instrument.file);
        EXPECT_EQ(s.channels, 1) << instrument.file;
        EXPECT_GT(s.samples.size(), 0u) << instrument.file;
        EXPECT_LE(instrument.loopEnd, s.samples.size()) << instrument.file;
    }
    EXPECT_LT(text.size(), 64u * 1024u);
}

// The whole game's mix as the replay tool makes it: -18 LUFS (+/- 2 LU), its true peak at or under
// -1 dBTP, and through a small speaker (a fourth-order high-pass at 200 Hz) its quietest tenth no
// quieter than -38 LUFS: the flight is heard on a laptop.
TEST_F(SoundArtworkTest, TheWholeGamesMixIsLoudEnoughAndNeverClips) {
    const std::string mix = root + "/mix.wav";
    const std::string command = std::string("cd ") + root + " && " + REPLAY_PATH + " --root " + root + " --audio " +
                                mix + " " + FULL_GAME_SCRIPT + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    const Sound s = ReadSound(mix);
    ASSERT_EQ(s.channels, 2);
    const Loudness whole = Measure(s), small = Measure(s, 1, true);
    std::printf("the whole game: %.2f LUFS, %.2f dBTP; on a small speaker its quietest tenth %.2f LUFS\n",
                whole.integrated, whole.truePeak, small.momentaryQuietTenth);
    EXPECT_NEAR(whole.integrated, -18.0, 2.0);
    EXPECT_LE(whole.truePeak, -1.0);
    EXPECT_GE(small.momentaryQuietTenth, -38.0);
}

}  // namespace
