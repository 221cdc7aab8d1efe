// Playing the real game through the replay tool: crashing, the retry screen's keys, the m key and
// the palettes of the frames shown.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "replay_runner.h"

namespace fs = std::filesystem;

namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The 1024 palette bytes of a BMP with a 40-byte info header.
std::vector<uint8_t> PaletteOf(const std::string& path) {
    std::vector<uint8_t> bytes = ReadBytes(path);
    if (bytes.size() < 54 + 1024) return {};
    return std::vector<uint8_t>(bytes.begin() + 54, bytes.begin() + 54 + 1024);
}

TEST(Flying, StraightAheadCrashesIntoTheFirstWallAndStartsAgain) {
    ReplayResult result = RunReplay("press space\ntick 100\npress space\ntick 1\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // From (140, 20) the craft reaches y 110 on tick 90, inside the band of the walls meeting at
    // (140, 110).
    EXPECT_EQ(ScreenLines(result), (std::vector<std::string>{"0 screen title", "89 screen retry"}));
    std::vector<TraceTick> ticks = TraceTicks(result);
    ASSERT_EQ(ticks.size(), 101u);
    EXPECT_EQ(ticks[88].posY, 109.0f);
    EXPECT_EQ(ticks[89].posX, 140.0f);
    EXPECT_EQ(ticks[89].posY, 20.0f);
    EXPECT_EQ(ticks[89].energy, 1000);
    EXPECT_EQ(ticks[89].alive, "11111111111111111");
    EXPECT_EQ(ticks[90].posY, 21.0f);
}

TEST(RetryScreen, AMissingPictureEndsTheGameWhenTheCrashComes) {
    ReplayOptions options;
    options.root = CopyArtwork();
    fs::remove(options.root + "/BITMAPS/retry.bmp");
    ReplayResult result = RunReplay("press space\ntick 100\n", options);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "Couldn't find file retry.bmp\n");
    EXPECT_EQ(TraceTicks(result).size(), 89u);  // played until the crash
    fs::remove_all(options.root);
}

TEST(RetryScreen, OnlyAFreshSpacePressStartsAgain) {
    // Space is held from play into the crash: its repeats, its release, clicks and other keys are
    // all passed over (the ticks read meanwhile are skipped); the next press of Space starts again
    // and the rest of the interrupted tick 95 still runs.
    ReplayResult result = RunReplay(
        "press space\n"
        "down space\n"
        "tick 95\n"
        "repeat space\n"
        "tick 5\n"
        "up space\n"
        "tick 7\n"
        "click\n"
        "press q\n"
        "press Q\n"
        "press escape\n"
        "press m\n"
        "press space\n"
        "tick 3\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ScreenLines(result), (std::vector<std::string>{"0 screen title", "89 screen retry"}));
    std::vector<TraceTick> ticks = TraceTicks(result);
    ASSERT_EQ(ticks.size(), 98u);
    EXPECT_EQ(ticks.back().mip, 0);
    EXPECT_EQ(ticks.back().posY, 28.0f);
}

// Every input a waiting picture can receive other than its own keys: each key a script can name,
// pressed and repeated, a click, and a repeated Space. except is left out (q on the end picture).
// Escape comes last, twice: a picture left too early then meets an Escape in flight, which ends
// the game before the picture's own key.
std::string EveryOtherInput(const std::string& except) {
    std::vector<std::string> keys = {"left", "right", "kp4", "kp6", "lshift", "rshift", "enter"};
    for (char c = 'a'; c <= 'z'; ++c) keys.push_back(std::string(1, c));
    for (char c = 'A'; c <= 'Z'; ++c) keys.push_back(std::string(1, c));
    std::string lines = "click\nrepeat space\n";
    for (const std::string& key : keys) {
        if (key != except) lines += "press " + key + "\nrepeat " + key + "\n";
    }
    return lines + "press escape\nrepeat escape\npress escape\n";
}

// Only Space leaves a waiting picture (and q ends the game on the end picture): every other input
// is passed over, on each of the three.
TEST(WaitingPictures, NothingButTheirOwnKeysLeavesThem) {
    ReplayResult title = RunReplay(EveryOtherInput("") + "press space\ntick 2\n");
    ASSERT_EQ(title.exitCode, 0) << title.err;
    EXPECT_EQ(ScreenLines(title), (std::vector<std::string>{"0 screen title"}));
    EXPECT_EQ(TraceTicks(title).size(), 2u) << "the title was left before its Space";

    // The rest of the tick 95 that crashed runs after the retry picture's Space.
    ReplayResult retry = RunReplay("press space\ntick 95\n" + EveryOtherInput("") + "press space\ntick 3\n");
    ASSERT_EQ(retry.exitCode, 0) << retry.err;
    EXPECT_EQ(ScreenLines(retry), (std::vector<std::string>{"0 screen title", "89 screen retry"}));
    EXPECT_EQ(TraceTicks(retry).size(), 98u) << "the retry picture was left before its Space";

    std::string game = ReadText(FULL_GAME_SCRIPT);
    const std::string quit = "press q\n";
    ASSERT_EQ(game.substr(game.size() - quit.size()), quit);
    game.erase(game.size() - quit.size());
    ReplayResult end = RunReplay(game + EveryOtherInput("q") + "press q\npress space\ntick 5\n");
    ASSERT_EQ(end.exitCode, 0) << end.err;
    ASSERT_FALSE(end.lines.empty());
    EXPECT_EQ(end.lines.back(), "screen end") << "the end picture was left before its q";
}

TEST(MKey, SwitchesTheWallsAndThePaletteOutOfStepAtFirst) {
    std::string dir = MakeTempDir();
    ReplayResult result = RunReplay("press space\ntick 1\ndump " + dir +
                                    "/0.bmp\n"
                                    "press m\ntick 1\ndump " +
                                    dir +
                                    "/1.bmp\n"
                                    "press M\ntick 1\ndump " +
                                    dir +
                                    "/2.bmp\n"
                                    "press m\ntick 1\ndump " +
                                    dir +
                                    "/3.bmp\n"
                                    "repeat m\ntick 1\n"
                                    "press m\ntick 1\ndump " +
                                    dir + "/4.bmp\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::vector<int> mip;
    for (const TraceTick& t : TraceTicks(result)) mip.push_back(t.mip);
    EXPECT_EQ(mip, (std::vector<int>{0, 1, 1, 0, 0, 1}));

    std::vector<uint8_t> game = PaletteOf(ArtworkDir() + "/BITMAPS/chrome_m.bmp");
    std::vector<uint8_t> chrome = PaletteOf(ArtworkDir() + "/BITMAPS/chrome.bmp");
    ASSERT_NE(game, chrome);
    EXPECT_EQ(PaletteOf(dir + "/0.bmp"), game);
    EXPECT_EQ(PaletteOf(dir + "/1.bmp"), game);
    EXPECT_EQ(PaletteOf(dir + "/2.bmp"), game);
    EXPECT_EQ(PaletteOf(dir + "/3.bmp"), chrome);
    EXPECT_EQ(PaletteOf(dir + "/4.bmp"), game);
    // In mip-map mode the walls are drawn from the chrome chain: the frame changes.
    std::vector<uint8_t> normal = ReadBytes(dir + "/0.bmp"), mipped = ReadBytes(dir + "/1.bmp");
    ASSERT_EQ(normal.size(), mipped.size());
    EXPECT_FALSE(std::equal(normal.begin() + 54 + 1024, normal.end(), mipped.begin() + 54 + 1024));
    fs::remove_all(dir);
}

}  // namespace
