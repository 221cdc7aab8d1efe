// Start-up as the player meets it: each missing or unusable artwork file, the title screen, and the
// ways out of the main loop, all through the replay tool on a copy of the artwork.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/files/bmp_encode.h"
#include "replay_runner.h"

namespace fs = std::filesystem;

namespace {

// The test deletes the file at path and compares the whole of stderr with message, so a row must
// match to the character. The test adds the newline itself.
struct MissingFile {
    const char* path;      // under the artwork root
    const char* message;   // exactly what the player is told
    bool titleShownFirst;  // the title screen comes before this file is needed
};

// A failing row names its file rather than its bytes.
void PrintTo(const MissingFile& missing, std::ostream* out) { *out << missing.path; }

// The messages cannot be built from the paths: the first leaves out the extension, and the font's
// ends with an exclamation mark. A new row also needs a file stem that no other row has, because
// the stem becomes the test's name.
const MissingFile missingFiles[] = {
    {"BITMAPS/falcon2Normal.bmp", "Couldn't find file falcon2Normal", false},
    {"BITMAPS/falconLeft.bmp", "Couldn't find file falconLeft.bmp", false},
    {"BITMAPS/falconLeftFast.bmp", "Couldn't find file falconLeftFast.bmp", false},
    {"BITMAPS/falconRight.bmp", "Couldn't find file falconRight.bmp", false},
    {"BITMAPS/falconRightFast.bmp", "Couldn't find file falconRightFast.bmp", false},
    {"BITMAPS/chrome.bmp", "Couldn't find file chrome.bmp", false},
    {"BITMAPS/bumpy.bmp", "Couldn't find file bumpy.bmp", false},
    {"BITMAPS/hippertl.bmp", "Couldn't find file hippertl.bmp", false},
    {"BITMAPS/drops.bmp", "Couldn't find file drops.bmp", false},
    {"BITMAPS/stars.bmp", "Couldn't find file stars.bmp", false},
    {"BITMAPS/chrome_m.bmp", "Couldn't find file chrome_m.bmp", false},
    {"BITMAPS/deathstr.bmp", "Couldn't find file deathstr.bmp", false},
    {"FONTS/Lucb21.fnt", "Couldn't find font Lucb21.fnt!", true},
};

// Tests made from the table run as the suite EachFile/StartupFailure, so the plain TESTs named
// StartupFailure further down form a suite of their own and do not clash with this fixture class.
class StartupFailure : public ::testing::TestWithParam<MissingFile> {};

TEST_P(StartupFailure, EndsWithItsMessageAndShowsNothingBefore) {
    const MissingFile& missing = GetParam();
    ReplayOptions options;
    options.root = CopyArtwork();
    fs::remove(options.root + "/" + missing.path);

    // If start-up succeeded, this script would leave three ticks in the trace, so an empty trace
    // shows that the run ended before the first one.
    ReplayResult result = RunReplay("press space\ntick 3\n", options);

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, std::string(missing.message) + "\n");
    EXPECT_TRUE(TraceTicks(result).empty());
    // Left empty, the list is a check too: for a picture, no screen at all may have been shown.
    std::vector<std::string> expectedScreens;
    if (missing.titleShownFirst) expectedScreens.push_back("0 screen title");
    EXPECT_EQ(ScreenLines(result), expectedScreens);
    fs::remove_all(options.root);
}

INSTANTIATE_TEST_SUITE_P(EachFile, StartupFailure, ::testing::ValuesIn(missingFiles),
                         [](const ::testing::TestParamInfo<MissingFile>& row) {
                             std::string name = fs::path(row.param.path).stem().string();
                             for (char& c : name)
                                 if (!isalnum((unsigned char)c)) c = '_';
                             return name;
                         });

// A flat picture with an all-zero palette: the tests that use it depend on its size, or on the
// bytes they damage afterwards, not on what it shows.
std::vector<uint8_t> Bitmap8(int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height), 3);
    PaletteEntry palette[256] = {};
    return EncodeBitmap8(width, height, pixels.data(), palette);
}

struct DamagedFile {
    const char* name;
    const char* path;
    std::vector<uint8_t> bytes;
    // Null where only the beginning of the message is fixed.
    const char* message;
};

TEST(StartupFailure, UnusableFilesSayWhatIsWrong) {
    std::vector<uint8_t> deep = Bitmap8(128, 128);
    // Offset 28 holds the low byte of the 16-bit depth field. The high byte is 0 for a depth of 8,
    // so this one byte turns 8 into 24 and leaves the rest of the file as it was.
    deep[28] = 24;  // bits per pixel
    std::vector<uint8_t> truncated = Bitmap8(128, 128);
    // The pixels take 16384 bytes and the headers and palette little more than 1000, so the cut
    // falls inside the pixels and the header still reads as a good 128 x 128 bitmap.
    truncated.resize(truncated.size() / 2);
    const DamagedFile cases[] = {
        {"24-bit texture", "BITMAPS/chrome.bmp", deep, "Couldn't find file chrome.bmp (24 bits per pixel; 8 needed)"},
        {"small texture", "BITMAPS/bumpy.bmp", Bitmap8(64, 64), "bumpy.bmp is 64 x 64 pixels; it must be 128 x 128"},
        {"narrow mip chain", "BITMAPS/chrome_m.bmp", Bitmap8(128, 128),
         "chrome_m.bmp is 128 x 128 pixels; it must be 192 wide and at least 128 high"},
        {"short mip chain", "BITMAPS/chrome_m.bmp", Bitmap8(192, 64),
         "chrome_m.bmp is 192 x 64 pixels; it must be 192 wide and at least 128 high"},
        {"truncated craft", "BITMAPS/falconLeft.bmp", truncated,
         "Couldn't find file falconLeft.bmp (truncated pixel data)"},
        {"not a font", "FONTS/Lucb21.fnt", Bitmap8(4, 4), nullptr},
    };
    for (const DamagedFile& c : cases) {
        SCOPED_TRACE(c.name);
        ReplayOptions options;
        // A fresh copy for each case, so that the damage of one case cannot cause the failure of
        // the next.
        options.root = CopyArtwork();
        std::string bytes(c.bytes.begin(), c.bytes.end());
        WriteFile(options.root + "/" + c.path, bytes);
        ReplayResult result = RunReplay("press space\ntick 3\n", options);
        EXPECT_EQ(result.exitCode, 1);
        if (c.message) {
            EXPECT_EQ(result.err, std::string(c.message) + "\n");
        } else {
            // With a start position of 0, rfind can match only at the very beginning, which makes
            // this a test for a prefix. The reason in the brackets is left open.
            EXPECT_EQ(result.err.rfind("Couldn't find font Lucb21.fnt! (", 0), 0u) << result.err;
        }
        EXPECT_TRUE(TraceTicks(result).empty());
        fs::remove_all(options.root);
    }
}

// Something other than a file where a picture should be is named as such: reading a FIFO would
// never end, and "not found" would send the player looking for a file that is there.
TEST(StartupFailure, WhatIsNotARegularFileIsSaidSo) {
    struct NotAFile {
        const char* name;
        void (*make)(const std::string& path);
    };
    const NotAFile cases[] = {
#if !defined(_WIN32)
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }},
        {"a device", [](const std::string& path) { fs::create_symlink("/dev/zero", path); }},
#endif
        {"a folder", [](const std::string& path) { fs::create_directory(path); }},
    };
    for (const NotAFile& c : cases) {
        SCOPED_TRACE(c.name);
        ReplayOptions options;
        options.root = CopyArtwork();
        // The picture has to go first: neither a FIFO, a link nor a folder can be made under a
        // name already in use.
        fs::remove(options.root + "/BITMAPS/chrome.bmp");
        c.make(options.root + "/BITMAPS/chrome.bmp");
        ReplayResult result = RunReplay("press space\ntick 3\n", options);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "Couldn't find file chrome.bmp (not a regular file)\n");
        fs::remove_all(options.root);
    }
}

// No fixed buffer bounds where the artwork may lie.
TEST(Startup, AnArtworkRootOfMoreThanAThousandCharactersIsFound) {
    std::string base = MakeTempDir();
    std::string deep = base;
    while (deep.size() <= 1100) deep += "/" + std::string(100, 'd');
    fs::create_directories(deep);
    // Copies, not links: not every system the tests run on makes links.
    fs::copy(ArtworkDir() + "/BITMAPS", deep + "/BITMAPS", fs::copy_options::recursive);
    fs::copy(ArtworkDir() + "/FONTS", deep + "/FONTS", fs::copy_options::recursive);
    fs::copy(ArtworkDir() + "/SOUNDS", deep + "/SOUNDS", fs::copy_options::recursive);
    ReplayOptions options;
    options.root = deep;
    ReplayResult result = RunReplay("press space\ntick 3\n", options);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");  // the sounds are found there too
    EXPECT_EQ(TraceTicks(result).size(), 3u);
    std::error_code ignored;  // the test's own library may not reach that deep on every system
    fs::remove_all(base, ignored);
}

TEST(Startup, ArtworkInTheCurrentDirectoryComesFirst) {
    // A picture placed in the current directory wins over the artwork root.
    std::string work = MakeTempDir();
    // The file lies directly in the working folder, without BITMAPS in front. Its content is no
    // bitmap, so the run fails only if this file is chosen before the good one under the artwork
    // root.
    WriteFile(work + "/deathstr.bmp", "not a bitmap at all");
    ReplayOptions options;
    options.workDir = work;
    ReplayResult result = RunReplay("press space\ntick 1\n", options);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err.rfind("Couldn't find file deathstr.bmp (", 0), 0u) << result.err;
    fs::remove_all(work);
}

TEST(TitleScreen, OnlyAKeyDownSpaceStartsTheGame) {
    ReplayResult result = RunReplay(
        "tick 5\n"  // skipped: the title is waiting
        "click\n"
        "repeat space\n"
        "press q\n"
        "press escape\n"
        "down lshift\n"
        "press m\n"
        "press space\n"
        "tick 2\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ScreenLines(result), std::vector<std::string>{"0 screen title"});
    std::vector<TraceTick> ticks = TraceTicks(result);
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_EQ(ticks[0].mip, 0);  // the m pressed on the title was not seen by the game
    EXPECT_EQ(ticks[1].posY, 22.0f);
}

TEST(TitleScreen, ScriptEndingOnTheTitleEndsTheProgram) {
    ReplayResult result = RunReplay("tick 10\nclick\n");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(TraceTicks(result).empty());
}

// The field ticks is the number the trace must hold, which can differ from the sum of the tick
// commands in the script.
struct Ending {
    const char* name;
    const char* script;
    int ticks;
};

// Pressing escape after 3 ticks gives 3 + 1 = 4, and the four ticks left over never run. The close
// box adds no tick, so 2 stays 2. A count of 0 runs nothing and does not end the script, so the
// tick after it still counts.
TEST(MainLoop, EndsOnEscapeCloseOrEndOfScript) {
    const Ending cases[] = {
        // Escape still runs the logic and the draw of its iteration.
        {"escape", "press space\ntick 3\npress escape\ntick 5\n", 4},
        {"escape held", "press space\ntick 2\ndown escape\ntick 1\ntick 9\n", 3},
        {"close box", "press space\ntick 2\nclose\ntick 5\n", 2},
        {"end of script", "press space\ntick 7\n", 7},
        {"tick 0", "press space\ntick 0\ntick 1\n", 1},
    };
    for (const Ending& c : cases) {
        SCOPED_TRACE(c.name);
        ReplayResult result = RunReplay(c.script);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ((int)TraceTicks(result).size(), c.ticks);
    }
}

TEST(Startup, GameStateAfterStartIsTheStartOfAnAttempt) {
    ReplayResult result = RunReplay("press space\ntick 1\n", ReplayOptions{"", "", {"-h", "42", "-NoVGA", "-novbeaf"}});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ASSERT_EQ(result.lines.size(), 2u);
    EXPECT_EQ(result.lines[0], "screen title");
    EXPECT_EQ(result.lines[1],
              "tick 1 pos 140 21 heading 0 1 energy 1000 spin 0.0500000007 hits 5 exit 0 mip 0 "
              "alive 11111111111111111");
}

}  // namespace
