// A whole game played through the replay tool: from the title through the maze, the guardian shot
// down, out through an exit wall to the end screen, and q.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "replay_runner.h"

namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FullGame, GuardianDownThenOutThroughAnExitToTheEndScreen) {
    std::string script = ReadText(FULL_GAME_SCRIPT);
    ASSERT_FALSE(script.empty()) << "cannot read " << FULL_GAME_SCRIPT;
    // Were q not to end the process, this Space would start a new attempt and its ticks be traced.
    ReplayResult result = RunReplay(script + "press space\ntick 5\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ASSERT_FALSE(result.lines.empty());
    // q on the end screen ends the process at once: nothing follows the screen line.
    EXPECT_EQ(result.lines.back(), "screen end");

    std::vector<TraceTick> ticks = TraceTicks(result);
    size_t unlock = 0;
    while (unlock < ticks.size() && ticks[unlock].exitUnlocked == 0) ++unlock;
    ASSERT_LT(unlock, ticks.size()) << "the exits never unlocked";
    ASSERT_GE(unlock, 6u);

    // A clean flight: the title, then the end screen only once the exits are open.
    std::vector<std::string> screens = ScreenLines(result);
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0], "0 screen title");
    EXPECT_EQ(screens[1], std::to_string(ticks.back().tick) + " screen end");
    EXPECT_GT(ticks.back().tick, ticks[unlock].tick);

    // The guardian (last alive flag) falls on the very tick the exits open, after five frames of fire
    // in a row counted it down; nothing touched the count before that.
    for (size_t i = 0; i < ticks.size(); ++i) {
        SCOPED_TRACE("tick " + std::to_string(ticks[i].tick));
        EXPECT_EQ(ticks[i].exitUnlocked, i >= unlock ? 1 : 0);
        EXPECT_EQ(ticks[i].alive.back(), i >= unlock ? '0' : '1');
        EXPECT_EQ(ticks[i].hits, std::clamp(long(unlock) - 1 - long(i), 0L, 5L));
    }
    EXPECT_GT(ticks.back().energy, 0);
}

TEST(FullGame, AMissingEndPictureEndsTheGameAtTheExit) {
    ReplayOptions options;
    options.root = CopyArtwork();
    std::filesystem::remove(options.root + "/BITMAPS/end.bmp");
    ReplayResult result = RunReplay(ReadText(FULL_GAME_SCRIPT), options);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "Couldn't find file end.bmp\n");
    std::vector<TraceTick> ticks = TraceTicks(result);
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.back().exitUnlocked, 1);
    std::filesystem::remove_all(options.root);
}

TEST(FullGame, SpaceOnTheEndScreenPlaysAgainWithTheExitsStillOpen) {
    std::string script = ReadText(FULL_GAME_SCRIPT);
    const std::string quit = "press q\n";
    ASSERT_GE(script.size(), quit.size());
    ASSERT_EQ(script.substr(script.size() - quit.size()), quit);
    // Q, a click and a repeated Space do nothing on the end screen; a fresh Space starts again.
    script.replace(script.size() - quit.size(), quit.size(), "press Q\nclick\nrepeat space\npress space\ntick 2\n");
    ReplayResult result = RunReplay(script);
    ASSERT_EQ(result.exitCode, 0) << result.err;

    auto end = std::find(result.lines.begin(), result.lines.end(), "screen end");
    ASSERT_NE(end, result.lines.end());
    // The iteration the exit interrupted finishes on the reset game, then the two ticks run.
    ASSERT_EQ(result.lines.end() - end, 4);
    std::vector<TraceTick> ticks = TraceTicks(result);
    EXPECT_EQ(ticks[ticks.size() - 3].posY, 20.0f);
    const TraceTick& again = ticks[ticks.size() - 2];
    EXPECT_EQ(again.posX, 140.0f);
    EXPECT_EQ(again.posY, 21.0f);
    EXPECT_EQ(again.energy, 1000);
    EXPECT_EQ(again.exitUnlocked, 1);
    EXPECT_EQ(again.hits, 0);
    EXPECT_EQ(again.alive, "11111111111111111");  // every object back, the guardian too
}

}  // namespace
