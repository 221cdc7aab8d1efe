// The sound as the player meets it through the replay tool: a missing or bad sound file is one
// line on stderr and silence for that sound, never a failed start, and the player's volume leaves
// the mix alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "replay_runner.h"
#include "test_system.h"

namespace fs = std::filesystem;

namespace {

// 30 ticks end well before tick 90, when a straight flight hits the first wall, so no retry screen
// comes up.
const char script[] = "press space\ntick 30\n";

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Skips the 44 header bytes and looks at the samples. A file with nothing after the header counts
// as silent.
bool AllSilent(const std::string& wav) {
    for (size_t i = 44; i < wav.size(); ++i) {
        if (wav[i] != 0) return false;
    }
    return true;
}

// The replay is a child process, so the variable must be set before RunReplay starts it. Leaving
// the scope ends the setting, and later runs play at full volume again.
class EnvironmentVolume {
public:
    explicit EnvironmentVolume(const char* value) { SetEnvironment("BRINDLEMOOR_VOLUME", value); }
    ~EnvironmentVolume() { SetEnvironment("BRINDLEMOOR_VOLUME", nullptr); }
};

TEST(Sound, AMissingOrBadFileIsOneWarningAndTheGamePlaysOn) {
    const ReplayResult whole = RunReplay(script);
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    EXPECT_EQ(whole.err, "");

    ReplayOptions options;
    options.root = CopyArtwork();
    fs::remove(options.root + "/SOUNDS/crash.wav");
    const std::string title = options.root + "/SOUNDS/title.wav";
    // A plain WAV file has 12 bytes of RIFF header and 8 of chunk header, so 30 bytes end inside
    // the 16 bytes of format data.
    fs::resize_file(title, 30);
    fs::remove(options.root + "/SOUNDS/pickup.wav");
    fs::create_directory(options.root + "/SOUNDS/pickup.wav");
    options.audio = options.root + "/mix.wav";
    const ReplayResult damaged = RunReplay(script, options);
    EXPECT_EQ(damaged.exitCode, 0);
    // The whole text is compared, so the order of the warnings counts as well; it is not the order
    // in which the files were damaged above.
    EXPECT_EQ(damaged.err,
              "Couldn't load sound pickup.wav (not a regular file); it stays silent\n"
              "Couldn't load sound crash.wav (not found); it stays silent\n"
              "Couldn't load sound title.wav (truncated format chunk); it stays silent\n");
    EXPECT_EQ(damaged.out, whole.out);
    // The silent title sting takes no time: the mix is the 30 iterations alone.
    EXPECT_EQ(ReadBytes(options.audio).size(), 44u + 30u * 800u * 4u);
    fs::remove_all(options.root);
}

// A damaged score, or one naming an instrument that is not there, is one line on stderr and no
// music; the game and its other sounds play on.
TEST(Sound, ADamagedScoreIsOneWarningAndNoMusic) {
    const struct {
        const char* score;
        const char* warning;
        // clang-format off
    } cases[] = {
        {"# brindlemoor score 1\nstep 7500\nlength 16\ninstrument music_bell.wav 69\nnote 4 0 69 2 100\nnote 2 0 69 2 100\n",
         "Couldn't load music music.score (line 6: a note before the one before it); it stays silent\n"},
        {"# brindlemoor score 1\nstep 7500\nlength 16\ninstrument music_bell.wav 69\nnote 12 0 69 2 100\nlength 8\n",
         "Couldn't load music music.score (line 6: a second length line); it stays silent\n"},
        {"# brindlemoor score 1\nstep 7500\nlength 16\ninstrument gone.wav 69\nnote 0 0 69 2 100\n",
         "Couldn't load music music.score (gone.wav: not found); it stays silent\n"},
        {"a score\x1b[2J\n", "Couldn't load music music.score (line 1: not a score (no \"# brindlemoor score 1\")); it stays silent\n"},
    };
    // clang-format on
    ReplayOptions options;
    options.audio = MakeTempDir() + "/mix.wav";
    RunReplay(script, options);
    const std::string withMusic = ReadBytes(options.audio);
    for (const auto& c : cases) {
        options.root = CopyArtwork();
        WriteFile(options.root + "/SOUNDS/music.score", c.score);
        const ReplayResult damaged = RunReplay(script, options);
        EXPECT_EQ(damaged.exitCode, 0);
        EXPECT_EQ(damaged.err, c.warning);
        EXPECT_NE(ReadBytes(options.audio), withMusic);
        fs::remove_all(options.root);
    }
}

// The player's volume is applied where the sound is played: the replay tool's mix is the game's
// as every build makes it, whatever BRINDLEMOOR_VOLUME says.
TEST(Sound, TheVolumeLeavesTheReplaysMixAsItIs) {
    ReplayOptions options;
    options.root = CopyArtwork();
    options.audio = options.root + "/mix.wav";
    const ReplayResult full = RunReplay(script, options);
    const std::string fullMix = ReadBytes(options.audio);
    EXPECT_FALSE(AllSilent(fullMix));
    for (const char* value : {"0", "loud"}) {
        EnvironmentVolume volume(value);
        const ReplayResult again = RunReplay(script, options);
        EXPECT_EQ(again.exitCode, 0);
        EXPECT_EQ(again.err, "") << value;
        EXPECT_EQ(ReadBytes(options.audio), fullMix) << value;
    }
    fs::remove_all(options.root);
}

}  // namespace
