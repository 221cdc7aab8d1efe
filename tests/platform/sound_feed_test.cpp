// The feed into a device's sound queue, against a fake device that takes its frames a chunk at a
// time by a clock of its own, drifting from the game's: what the device plays must never step
// further than the sound it was given does, and what waits ahead of each block stays bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "platform/host/sound_feed.h"
#include "platform/host/sound_output.h"

namespace {

constexpr int64_t second = 1000000000;
constexpr int64_t iterationNanos = second / 60;

// --- The fake device: a queue its player empties a chunk at a time ----------------------------

struct FakeSound {
    std::deque<int16_t> queue;  // interleaved stereo
    int64_t now = 0;
    int64_t nextTake = 0;
    int chunk = 512;
    double framesPerSecond = 48000;  // the device's own clock, drifted
    int64_t stalledUntil = 0;
    int swingSeconds = 0;
    int64_t silentFrom = INT64_MAX;  // from then on the player should play silence
    uint64_t loudWhenSilent = 0;
    // What the player played.
    int16_t last[2] = {0, 0};
    int largestStep = 0;
    uint64_t played = 0;
    uint64_t dryTakes = 0;
    std::vector<uint64_t> steps;  // where the played sound stepped by more than allowed
    int allowedStep = 1 << 16;
};
FakeSound fake;

bool FakeOpen() { return true; }
void FakeClose() {}
int FakeQueued() { return int(fake.queue.size() / 2); }
void FakeAppend(const int16_t* frames, int count) { fake.queue.insert(fake.queue.end(), frames, frames + 2 * count); }
int FakeDrop() {
    const int dropped = FakeQueued();
    fake.queue.clear();
    return dropped;
}
const SoundOutputDevice fakeDevice = {FakeOpen, FakeClose, FakeQueued, FakeAppend, FakeDrop};

void PlayFrame(int16_t left, int16_t right) {
    const int step = std::max(std::abs(left - fake.last[0]), std::abs(right - fake.last[1]));
    fake.largestStep = std::max(fake.largestStep, step);
    if (step > fake.allowedStep && fake.steps.size() < 20) fake.steps.push_back(fake.played);
    if (fake.nextTake >= fake.silentFrom && (left != 0 || right != 0)) ++fake.loudWhenSilent;
    fake.last[0] = left;
    fake.last[1] = right;
    ++fake.played;
}

// The player takes its chunks up to the time given.
void RunDeviceUntil(int64_t when) {
    while (fake.nextTake <= when) {
        if (fake.nextTake < fake.stalledUntil) {
            fake.nextTake = fake.stalledUntil;
            continue;
        }
        bool dry = false;
        for (int f = 0; f < fake.chunk; ++f) {
            if (fake.queue.empty()) {
                dry = true;
                PlayFrame(0, 0);
                continue;
            }
            const int16_t left = fake.queue.front();
            fake.queue.pop_front();
            const int16_t right = fake.queue.front();
            fake.queue.pop_front();
            PlayFrame(left, right);
        }
        if (dry) ++fake.dryTakes;
        double rate = fake.framesPerSecond;
        if (fake.swingSeconds > 0 && (fake.nextTake / (fake.swingSeconds * second)) % 2 == 1) rate = 96000.0 - rate;
        fake.nextTake += int64_t(double(fake.chunk) * 1e9 / rate);
    }
    fake.now = std::max(fake.now, when);
}

int64_t FakeNow() { return fake.now; }
void FakeSleepUntil(int64_t when) { RunDeviceUntil(when); }

// --- The game's sound: a triangle wave, so every step it takes is known ---------------------

// Up in 16 frames, down in 16: turning often, as a loud sound does, and stepping as far as one.
constexpr int triangleStep = 750;
constexpr int trianglePeak = 12000;

struct Triangle {
    int32_t value = 0;
    int32_t direction = triangleStep;
    void Block(int16_t* out, int frames) {
        for (int f = 0; f < frames; ++f) {
            out[2 * f] = int16_t(value);
            out[2 * f + 1] = int16_t(-value);
            value += direction;
            if (value >= trianglePeak || value <= -trianglePeak) direction = -direction;
        }
    }
};

// A generator of the late wake-ups, the same every run.
uint32_t randomState = 12345;
uint32_t Random() {
    randomState ^= randomState << 13;
    randomState ^= randomState >> 17;
    randomState ^= randomState << 5;
    return randomState;
}

struct FeedRun {
    const char* name;
    int chunk;
    int driftPpm;    // how much faster the device's clock runs than the game's
    int lateMicros;  // each iteration's block comes up to this late
    int seconds;
    int64_t deviceStallAt = -1, deviceStallNanos = 0;  // the device takes nothing for a while
    int64_t gameStallAt = -1, gameStallNanos = 0;      // the game gives nothing for a while
    int swingSeconds = 0;                              // the device's drift turns the other way this often
    int64_t stingAt = -1;  // a picture's sting (0.9 s) comes then; the game goes on after pictureNanos
    int64_t pictureNanos = 0;
    int64_t muteAt = -1;  // the player mutes then
};

struct Outcome {
    int mostAhead = 0;  // frames waiting ahead of a block, from the second second on
    int mostAheadLastHalf = 0;
    SoundFeed::Counts counts;
    std::vector<uint64_t> steps;
    uint64_t dryTakes = 0;
    int lastPlayed = 0;
    uint64_t loudWhenSilent = 0;
};

Outcome Simulate(const FeedRun& run) {
    fake = FakeSound();
    fake.chunk = run.chunk;
    fake.framesPerSecond = 48000.0 * (1.0 + run.driftPpm / 1e6);
    fake.swingSeconds = run.swingSeconds;
    fake.nextTake = 4000000;  // the device starts a moment after the first block
    // A fade's step: the sound's own, and the level moving by 1/240 of a peak at once.
    fake.allowedStep = triangleStep + trianglePeak / SoundFeed::fadeFrames;
    randomState = 12345;
    SoundFeed feed(fakeDevice, PacerClock{FakeNow, FakeSleepUntil});
    Triangle triangle;
    std::vector<int16_t> block(800 * 2);
    Outcome outcome;
    const int64_t iterations = int64_t(run.seconds) * 60;
    int64_t stallShift = 0;
    for (int64_t i = 0; i < iterations; ++i) {
        int64_t at = i * iterationNanos + stallShift;
        if (run.lateMicros > 0) at += int64_t(Random() % uint32_t(run.lateMicros)) * 1000;
        if (run.gameStallAt >= 0 && at >= run.gameStallAt && stallShift == 0) {
            stallShift = run.gameStallNanos;
            at += stallShift;
        }
        if (run.deviceStallAt >= 0 && at >= run.deviceStallAt && fake.stalledUntil == 0) {
            fake.stalledUntil = at + run.deviceStallNanos;
        }
        if (run.stingAt >= 0 && at >= run.stingAt && stallShift == 0) {
            // The picture is shown: its sting whole, then the game waits for the key.
            RunDeviceUntil(at);
            std::vector<int16_t> sting(43200 * 2);
            triangle.Block(sting.data(), 43200);
            feed.GiveSting(sting.data(), 43200);
            stallShift = run.pictureNanos;
            at += stallShift;
        }
        if (run.muteAt >= 0 && at >= run.muteAt) {
            RunDeviceUntil(run.muteAt);
            feed.SetLevel(0);
            // Within what the player has taken and the fade.
            fake.silentFrom = run.muteAt + (fake.chunk + SoundFeed::fadeFrames) * second / 48000;
        }
        RunDeviceUntil(at);
        const int ahead = FakeQueued();
        if (at > second) outcome.mostAhead = std::max(outcome.mostAhead, ahead);
        if (i > iterations / 2) outcome.mostAheadLastHalf = std::max(outcome.mostAheadLastHalf, ahead);
        triangle.Block(block.data(), 800);
        feed.Give(block.data(), 800);
    }
    outcome.dryTakes = fake.dryTakes;
    // The game ends: a tail, faded, and the queue played out.
    triangle.Block(block.data(), SoundFeed::fadeFrames);
    feed.Finish(block.data(), SoundFeed::fadeFrames);
    RunDeviceUntil(fake.now + 100000000);
    outcome.lastPlayed = std::max(std::abs(fake.last[0]), std::abs(fake.last[1]));
    outcome.counts = feed.Counted();
    outcome.steps = fake.steps;
    outcome.loudWhenSilent = fake.loudWhenSilent;
    return outcome;
}

std::string Steps(const std::vector<uint64_t>& steps) {
    std::string out;
    for (uint64_t s : steps) out += " " + std::to_string(s);
    return out;
}

TEST(SoundFeed, FollowsTheDevicesClockWithoutASingleStep) {
    const FeedRun runs[] = {
        {"256 at a time, on time", 256, 0, 0, 60},
        {"512 at a time, 0.5 % fast, late by up to 3 ms", 512, 5000, 3000, 60},
        {"512 at a time, 0.5 % slow, late by up to 3 ms", 512, -5000, 3000, 60},
        {"1,024 at a time, 0.5 % fast, late by up to 3 ms", 1024, 5000, 3000, 60},
        {"1,024 at a time, 0.5 % slow, late by up to 3 ms", 1024, -5000, 3000, 60},
        {"2,048 at a time, 0.5 % fast, late by up to 3 ms", 2048, 5000, 3000, 60},
        {"2,048 at a time, 0.5 % slow, late by up to 3 ms", 2048, -5000, 3000, 60},
        {"256 at a time, 1 % fast", 256, 10000, 3000, 60},
        {"480 at a time, 1.5 % slow", 480, -15000, 3000, 60},
    };
    for (const FeedRun& run : runs) {
        const Outcome o = Simulate(run);
        EXPECT_EQ(o.dryTakes, 0u) << run.name;
        EXPECT_EQ(o.counts.underruns, 0u) << run.name;
        EXPECT_EQ(o.counts.cuts, 0u) << run.name;
        EXPECT_TRUE(o.steps.empty()) << run.name << ": steps at" << Steps(o.steps);
        EXPECT_EQ(o.lastPlayed, 0) << run.name << ": the end did not fade out";
        EXPECT_LE(o.mostAhead, run.chunk <= 1024 ? 2400 : 2800) << run.name;
        std::printf("%-50s most ahead %5d (last half %5d), added %llu, left out %llu\n", run.name, o.mostAhead,
                    o.mostAheadLastHalf, (unsigned long long)o.counts.framesAdded,
                    (unsigned long long)o.counts.framesLeftOut);
    }
}

TEST(SoundLevel, VolumeIsAWholeNumberFrom0To100) {
    const struct {
        const char* text;
        bool ok;
        int percent;
    } cases[] = {{"0", true, 0},      {"100", true, 100},  {"55", true, 55},   {"50%", true, 50},
                 {" 50", true, 50},   {"50 \t", true, 50}, {"0050", true, 50}, {"0100%", true, 100},
                 {"101", false, -1},  {"1000", false, -1}, {"-1", false, -1},  {"", false, -1},
                 {" ", false, -1},    {"%", false, -1},    {"5x", false, -1},  {"1e2", false, -1},
                 {"50 %", false, -1}, {"50%%", false, -1}, {"5 0", false, -1}, {"+5", false, -1}};
    for (const auto& c : cases) {
        int percent = -1;
        EXPECT_EQ(ParseVolume(c.text, &percent), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(percent, c.percent) << '"' << c.text << '"';
    }
}

// The game stalls for a second and the device runs dry: that gap is the one step heard (the device
// plays silence), and the sound comes back fading in.
TEST(SoundFeed, AfterRunningDryTheSoundFadesBackIn) {
    const Outcome o = Simulate({"a stall of the game", 512, 0, 3000, 20, -1, 0, 5 * second, second});
    EXPECT_EQ(o.counts.underruns, 1u);
    EXPECT_LE(o.steps.size(), 1u) << Steps(o.steps);
    EXPECT_LE(o.mostAheadLastHalf, 2400);
}

// The device stalls for a second: the queue it no longer takes from is thrown out, faded, rather
// than let grow, and once it goes on the latency is back under its bound.
TEST(SoundFeed, AStalledDeviceIsCutFadedAndCatchesUp) {
    const Outcome o = Simulate({"a stall of the device", 512, 0, 3000, 20, 5 * second, second});
    EXPECT_GE(o.counts.cuts, 1u);
    EXPECT_EQ(o.dryTakes, 0u);
    EXPECT_TRUE(o.steps.empty()) << Steps(o.steps);
    EXPECT_LE(o.mostAheadLastHalf, 2400);
}

// A picture's sting plays whole while the picture waits; the player goes on after 0.3 s and the
// rest of it is cut, faded. Muted while a sting waits in the queue, it falls silent at once.
TEST(SoundFeed, AStingCutShortAndAMuteFadeWithinFiveMilliseconds) {
    FeedRun goOn = {"going on from a picture", 512, 0, 3000, 10};
    goOn.stingAt = 3 * second;
    goOn.pictureNanos = 300000000;
    Outcome o = Simulate(goOn);
    EXPECT_EQ(o.counts.stingsCut, 1u);
    EXPECT_TRUE(o.steps.empty()) << Steps(o.steps);
    EXPECT_EQ(o.dryTakes, 0u);
    EXPECT_LE(o.mostAheadLastHalf, 2400);

    FeedRun mute = goOn;
    mute.muteAt = 3 * second + 100000000;
    o = Simulate(mute);
    EXPECT_TRUE(o.steps.empty()) << Steps(o.steps);
    EXPECT_EQ(o.loudWhenSilent, 0u);
}

// An hour with the device's clock 0.5 % fast and slow by turns, the blocks late by up to 3 ms.
TEST(SoundFeed, AnHourWithoutAStepOrALateBlock) {
    FeedRun hour = {"an hour", 1024, 5000, 3000, 3600};
    hour.swingSeconds = 600;
    const Outcome o = Simulate(hour);
    EXPECT_EQ(o.dryTakes, 0u);
    EXPECT_EQ(o.counts.underruns + o.counts.cuts, 0u);
    EXPECT_TRUE(o.steps.empty()) << Steps(o.steps);
    EXPECT_LE(o.mostAhead, 2400);
    std::printf("an hour: most ahead %d frames, %llu added, %llu left out\n", o.mostAhead,
                (unsigned long long)o.counts.framesAdded, (unsigned long long)o.counts.framesLeftOut);
}

}  // namespace

// In step with the game (a front end that takes, in each frame's turn, exactly what the turn gave):
// every block is heard as it was mixed, in its own turn, with nothing cushioned or steered; a sting
// cut short fades out under the first 240 frames of the block that follows, which is otherwise
// heard whole in its own turn; a sting that ends before the game goes on is followed by silence;
// and the end fades without waiting for a clock that does not move.
TEST(SoundFeed, InStepEachTurnHearsItsOwnBlock) {
    fake = FakeSound();
    SoundFeed feed(fakeDevice, PacerClock{FakeNow, [](int64_t) {}}, true);
    Triangle triangle;
    std::vector<int16_t> block(800 * 2), sting(43200 * 2), heard(800 * 2);
    auto turn = [&]() {
        for (int16_t& sample : heard) {
            sample = fake.queue.empty() ? 0 : fake.queue.front();
            if (!fake.queue.empty()) fake.queue.pop_front();
        }
    };
    auto flight = [&](int turns, const char* when) {
        for (int i = 0; i < turns; ++i) {
            triangle.Block(block.data(), 800);
            feed.Give(block.data(), 800);
            turn();
            ASSERT_EQ(heard, block) << when << ", turn " << i;
        }
    };
    flight(60, "before the pictures");

    // Gone on from after ten turns of the sting: the block's own turn, the sting's rest under its start.
    triangle.Block(sting.data(), 43200);
    feed.GiveSting(sting.data(), 43200);
    for (int i = 0; i < 10; ++i) {
        turn();
        ASSERT_TRUE(std::equal(heard.begin(), heard.end(), sting.begin() + i * 1600)) << "sting turn " << i;
    }
    triangle.Block(block.data(), 800);
    feed.Give(block.data(), 800);
    turn();
    const int fade = SoundFeed::fadeFrames;
    EXPECT_TRUE(std::equal(heard.begin() + 2 * fade, heard.end(), block.begin() + 2 * fade));
    int16_t before[2] = {sting[10 * 1600 - 2], sting[10 * 1600 - 1]};
    for (int f = 0; f < fade; ++f) {
        for (int c = 0; c < 2; ++c) {
            EXPECT_LE(std::abs(heard[2 * f + c] - before[c]), 2 * triangleStep + trianglePeak / fade) << "frame " << f;
            before[c] = heard[2 * f + c];
        }
    }
    flight(30, "after the cut");

    // A sting played whole while the picture waits longer: then silence, and the next block whole.
    triangle.Block(sting.data(), 43200);
    feed.GiveSting(sting.data(), 43200);
    for (int i = 0; i < 60; ++i) {
        turn();
        if (i < 54) {
            ASSERT_TRUE(std::equal(heard.begin(), heard.end(), sting.begin() + i * 1600)) << "sting turn " << i;
        } else {
            ASSERT_TRUE(std::all_of(heard.begin(), heard.end(), [](int16_t s) { return s == 0; })) << "turn " << i;
        }
    }
    flight(30, "after the whole sting");

    triangle.Block(block.data(), fade);
    feed.Finish(block.data(), fade);
    EXPECT_EQ(FakeQueued(), fade);
    turn();
    EXPECT_LT(std::abs(heard[2 * (fade - 1)]), trianglePeak / fade + 1);
    EXPECT_EQ(feed.Counted().stingsCut, 1u);
    EXPECT_EQ(
        feed.Counted().underruns + feed.Counted().cuts + feed.Counted().framesAdded + feed.Counted().framesLeftOut, 0u);
}
