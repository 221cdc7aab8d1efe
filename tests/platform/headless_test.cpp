// The headless device's timing rules, with a tiny stand-in game: its callbacks write a log of
// what ran, and its "screen" waits for Space through GetEvent as the game's screens do.
#include <gtest/gtest.h>
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <png.h>
#endif
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/contract/display.h"
#include "platform/contract/framework.h"
#include "platform/devices/headless/headless_device.h"
#include "platform/host/host.h"
#include "platform/scripts/script_runner.h"
#include "platform/contract/kit.h"
#include "platform/host/host.h"
#include "platform/files/png_encode.h"
#include "stderr_of.h"
#include "test_system.h"

namespace {

std::string gameLog;
int logicCount = 0;
std::set<int> screenAt;  // logic ticks that show the screen

void Log(const std::string& entry) {
    if (!gameLog.empty()) gameLog += ' ';
    gameLog += entry;
}

std::string KeyName(const KeyEvent* event) {
    switch (EventAscii(*event)) {
        case 32: return "sp";
        case 27: return "esc";
        case 0: return "#" + std::to_string(EventScanCode(*event));
        default: return std::string(1, char(EventAscii(*event)));
    }
}

std::string Describe(const KeyEvent* event) {
    switch (event->type) {
        case EVT_KEYDOWN: return "D" + KeyName(event);
        case EVT_KEYUP: return "U" + KeyName(event);
        case EVT_KEYREPEAT: return "R" + KeyName(event);
        case EVT_MOUSEDOWN: return "M";
        default: return "?";
    }
}

// Waits for a Space key-down like the game's screens; logs what it takes.
void Screen() {
    std::string taken = "S(";
    KeyEvent event;
    for (;;) {
        if (!GetEvent(&event, EVT_EVERYTHING)) {
            taken += "none";
            break;
        }
        if (taken.size() > 2) taken += ' ';
        taken += Describe(&event);
        if (event.type == EVT_KEYDOWN && EventAscii(event) == 32) break;
    }
    Log(taken + ")");
}

void OnKey(KeyEvent* event) {
    Log(Describe(event));
    if (event->type == EVT_KEYDOWN && EventAscii(*event) == 27) ExitMainLoop();
}

void OnLogic() {
    ++logicCount;
    Log("L" + std::to_string(logicCount) + (IsKeyDown(57) ? "+sp" : ""));
    if (screenAt.count(logicCount) != 0) Screen();
}

void OnIteration(unsigned long iteration) { Log("T" + std::to_string(iteration)); }

void Prepare(const char* text, std::set<int> screens) {
    std::vector<ScriptLine> lines;
    std::string error;
    ASSERT_TRUE(ParseScript(text, "t", &lines, &error)) << error;
    HostResetInput();
    UseDevice(HeadlessDevice());
    PlayScript(lines, "t", false);
    SetIterationHook(OnIteration);
    gameLog.clear();
    logicCount = 0;
    screenAt = screens;
    SetKeyDownCallback(OnKey);
    SetKeyUpCallback(OnKey);
    SetKeyRepeatCallback(OnKey);
    SetMouseDownCallback(OnKey);
    SetLogicCallback(OnLogic);
    SetDrawCallback(nullptr);
}

struct TimingCase {
    const char* name;
    const char* script;
    std::set<int> screens;
    const char* log;
};

// clang-format off
const TimingCase timingCases[] = {
    {"tick N runs N iterations", "tick 3", {}, "L1 T1 L2 T2 L3 T3"},
    {"tick 0 runs none, tick runs one", "tick 0\ntick\ntick 0", {}, "L1 T1"},
    {"lines before a tick come before its first iteration", "press a\ntick 2", {}, "Da Ua L1 T1 L2 T2"},
    {"a held key stays down across ticks", "down space\ntick 2\nup space\ntick", {},
     "Dsp L1+sp T1 L2+sp T2 Usp L3 T3"},
    {"repeat changes no key state", "repeat space\ntick", {}, "Rsp L1 T1"},
    {"upper-case letter: its scan code, no shift", "down Q\ntick\nup Q\ntick", {}, "DQ L1 T1 UQ L2 T2"},
    {"kp4 carries ascii 0", "press kp4\ntick", {}, "D#75 U#75 L1 T1"},
    {"close before an iteration ends the loop", "tick 2\nclose\ntick 5", {}, "L1 T1 L2 T2"},
    {"end of script ends the loop", "tick\npress a", {}, "L1 T1"},
    {"escape: the whole dispatch, logic and trace still run", "press escape\nclick\ntick 3", {},
     "Desc Uesc M L1 T1"},
    {"ticks read while a screen waits are skipped", "tick 2\ntick 4\npress space\ntick", {2},
     "L1 T1 L2 S(Dsp) T2 Usp L3 T3"},
    {"the rest of a tick N runs after the screen", "tick 5\npress space\ntick", {2},
     "L1 T1 L2 S(Dsp) T2 Usp L3 T3 L4 T4 L5 T5 L6 T6"},
    {"the screen takes every event; keys pressed on it stay held",
     "tick\nclick\ntick 7\nrepeat space\ndown a\nup a\ndown space\ntick", {1},
     "L1 S(M Rsp Da Ua Dsp) T1 L2+sp T2"},
    {"two screens in a row", "tick 3\npress space\ntick 9\npress space", {1, 2},
     "L1 S(Dsp) T1 Usp L2 S(Dsp) T2 Usp L3 T3"},
    // Identical tick lines in a row are each a line of their own.
    {"identical ticks in a row each run", "tick 2\ntick 2\ntick 2", {}, "L1 T1 L2 T2 L3 T3 L4 T4 L5 T5 L6 T6"},
    {"identical empty ticks run nothing", "tick 0\ntick 0\ntick 0\ntick", {}, "L1 T1"},
    {"a screen in the first of identical ticks skips the others", "tick 2\ntick 2\ntick 2\npress space\ntick", {1},
     "L1 S(Dsp) T1 Usp L2 T2 L3 T3"},
    {"a screen in the second of identical ticks skips the third", "tick 2\ntick 2\ntick 2\npress space\ntick", {3},
     "L1 T1 L2 T2 L3 S(Dsp) T3 Usp L4 T4 L5 T5"},
    {"a screen in the last of identical ticks", "tick 2\ntick 2\npress space\ntick", {4},
     "L1 T1 L2 T2 L3 T3 L4 S(Dsp) T4 Usp L5 T5"},
};
// clang-format on

// Counts across the range, each with a screen that comes up in the second of two identical lines:
// n, then the whole second line (the screen skips nothing of it), then one.
TEST(HeadlessTiming, LargeCountsRunExactly) {
    for (int n : {1, 1000, 100000}) {
        const std::string tick = "tick " + std::to_string(n) + "\n";
        Prepare((tick + tick + "press space\ntick\n").c_str(), {n + 1});
        EXPECT_EQ(MainLoop(), 0) << n;
        EXPECT_EQ(logicCount, 2 * n + 1) << n;
    }
}

TEST(HeadlessTiming, IterationsEventsAndScreensFollowTheScript) {
    for (const TimingCase& c : timingCases) {
        Prepare(c.script, c.screens);
        EXPECT_EQ(MainLoop(), 0) << c.name;
        EXPECT_EQ(gameLog, c.log) << c.name;
    }
}

// The game ends with exit code 0 as soon as a waiting screen meets close or the script's end: the
// run comes back to RunGame at once, nothing after the screen runs.
struct EndOnScreenCase {
    const char* name;
    const char* script;
    const char* log;  // what ran before the end
};

const EndOnScreenCase endOnScreenCases[] = {
    {"close while a screen waits", "tick 3\nclick\nclose\npress space\ntick", "L1 T1 L2"},
    {"script ends while a screen waits", "tick 2\ntick 4", "L1 T1 L2"},
    {"script ends after a key-up on the screen", "tick 2\nup space\n", "L1 T1 L2"},
};

const char* endOnScreenScript = nullptr;

int GameWithAScreenAtTheSecondTick(int, char**) {
    Prepare(endOnScreenScript, {2});
    MainLoop();
    Log("after");  // never here
    return 3;
}

TEST(HeadlessTiming, CloseOrTheEndOfTheScriptOnAScreenEndsTheGame) {
    static char program[] = "brindlemoor";
    char* argv[] = {program, nullptr};
    for (const EndOnScreenCase& c : endOnScreenCases) {
        endOnScreenScript = c.script;
        EXPECT_EQ(RunGame(1, argv, GameWithAScreenAtTheSecondTick), 0) << c.name;
        EXPECT_EQ(gameLog, c.log) << c.name;
    }
}

TEST(HeadlessTiming, GetEventOutsideTheLoopReadsTheScript) {
    // The title screen waits before the main loop: lines up to its Space are read then, and the
    // first tick after it is the first iteration.
    Prepare("tick 4\npress x\npress space\ntick 2", {});
    Screen();
    EXPECT_EQ(gameLog, "S(Dx Ux Dsp)");
    gameLog.clear();
    MainLoop();
    EXPECT_EQ(gameLog, "Usp L1 T1 L2 T2");
}

// A frame made of one colour, with a corner pixel to tell the rows apart.
void ShowFrame(uint8_t colour) {
    DeviceContext* dc = CurrentDC();
    std::memset(dc->surface, colour, size_t(dc->bytesPerLine * dc->height));
    dc->surface[0] = 77;
    SwapBuffers(1);
}

uint8_t frameColour = 0;
void DrawNumberedFrame() { ShowFrame(++frameColour); }
void ShowScreenFrame() {
    ShowFrame(200);
    Screen();
}

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return bytes;
    int c;
    while ((c = std::fgetc(file)) != EOF) bytes.push_back(uint8_t(c));
    std::fclose(file);
    return bytes;
}

class HeadlessDump : public testing::Test {
protected:
    void SetUp() override {
        dir = MakeTemporaryFolder("bm-dump");
        UseDevice(HeadlessDevice());
        ASSERT_NE(FrameworkInit("dump test"), nullptr);
        ModeInfo mode;
        ASSERT_EQ(FindMode(&mode, screenWidth, screenHeight, 8), 1);
        ASSERT_EQ(SetMode(&mode, 1, 2, 1), 1);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::string dir;
};

// The frame is stored bottom-up after a 54-byte header and 1024 bytes of palette.
constexpr size_t pixelOffset = 14 + 40 + 1024;

TEST_F(HeadlessDump, WritesTheFrameLastShownWithThePaletteInForce) {
    const std::string first = dir + "/first.bmp", second = dir + "/second.bmp", onScreen = dir + "/screen.bmp";
    std::string script = "tick 2\ndump " + first + "\ntick\ndump " + second + "\ntick\ndump " + onScreen +
                         "\npress space\ntick";
    Prepare(script.c_str(), {});
    frameColour = 0;
    SetDrawCallback(DrawNumberedFrame);
    screenAt = {};
    // The fourth logic tick shows a screen, whose picture a dump read while it waits must show.
    SetLogicCallback([] {
        ++logicCount;
        if (logicCount == 4) ShowScreenFrame();
    });
    DeviceContext* dc = CurrentDC();
    dc->palette[2] = {10, 20, 30, 0};
    RealizePalette(dc, 256, 0, 1);
    MainLoop();
    SetLogicCallback(OnLogic);

    std::vector<uint8_t> bytes = ReadAll(first);
    ASSERT_EQ(bytes.size(), pixelOffset + screenWidth * screenHeight);
    EXPECT_EQ(bytes[pixelOffset], 2);                                      // bottom row: frame 2
    EXPECT_EQ(bytes[pixelOffset + (screenHeight - 1) * screenWidth], 77);  // top-left corner
    EXPECT_EQ(bytes[54 + 2 * 4 + 0], 10);                                  // palette entry 2: blue, green, red
    EXPECT_EQ(bytes[54 + 2 * 4 + 2], 30);
    bytes = ReadAll(second);
    ASSERT_EQ(bytes.size(), pixelOffset + screenWidth * screenHeight);
    EXPECT_EQ(bytes[pixelOffset], 3);
    bytes = ReadAll(onScreen);
    ASSERT_EQ(bytes.size(), pixelOffset + screenWidth * screenHeight);
    EXPECT_EQ(bytes[pixelOffset], 200);
    EXPECT_EQ(frameColour, 5);  // the tick after the screen still drew
    SetDrawCallback(nullptr);
}

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)  // the Windows and web builds have no libpng
// A path ending in .png, in any case, is written as a PNG: the palette expanded to RGB.

TEST_F(HeadlessDump, APngPathWritesThePictureInRgb) {
    const std::string lower = dir + "/frame.png", upper = dir + "/frame.PnG", missing = dir + "/missing/x.png";
    std::string script = "tick 2\ndump " + lower + "\ndump " + upper + "\ntick";
    Prepare(script.c_str(), {});
    frameColour = 0;
    SetDrawCallback(DrawNumberedFrame);
    DeviceContext* dc = CurrentDC();
    dc->palette[2] = {10, 20, 30, 0};
    dc->palette[77] = {1, 2, 3, 0};
    RealizePalette(dc, 256, 0, 1);
    MainLoop();
    SetDrawCallback(nullptr);
    for (const std::string& path : {lower, upper}) {
        png_image image = {};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0) << path;
        EXPECT_EQ(image.width, png_uint_32(screenWidth));
        EXPECT_EQ(image.height, png_uint_32(screenHeight));
        image.format = PNG_FORMAT_RGB;
        std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
        ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0) << path;
        EXPECT_EQ((std::vector<uint8_t>(rgb.begin(), rgb.begin() + 3)), (std::vector<uint8_t>{3, 2, 1})) << path;
        const size_t last = rgb.size() - 3;  // bottom-right: frame 2's colour
        EXPECT_EQ((std::vector<uint8_t>(rgb.begin() + last, rgb.end())), (std::vector<uint8_t>{30, 20, 10})) << path;
    }
    EXPECT_FALSE(WritePngFile(missing.c_str(), 2, 2, std::vector<uint8_t>(4).data(), HardwarePalette()));
    EXPECT_FALSE(std::ifstream(missing).good());
}
#endif

std::string dumpScript;

int GameDumpingWhereItCannot(int, char**) {
    Prepare(dumpScript.c_str(), {});
    MainLoop();
    return 0;
}

TEST_F(HeadlessDump, AFrameThatCannotBeWrittenIsAnError) {
    static char program[] = "brindlemoor";
    char* argv[] = {program, nullptr};
    dumpScript = "tick\ndump " + dir + "/missing/folder/x.bmp\ntick";
    int ended = -1;
    const std::optional<std::string> said = StderrOf([&] { ended = RunGame(1, argv, GameDumpingWhereItCannot); });
    EXPECT_EQ(ended, 2);
    if (said) {
        EXPECT_NE(said->find("t:2: couldn't write the frame to '" + dir + "/missing/folder/x.bmp'"), std::string::npos)
            << *said;
    }
    EXPECT_EQ(gameLog, "L1 T1");  // the tick after the dump never ran
}

TEST(HeadlessLoadScript, ReportsAMissingFileAndBadLines) {
    std::string error;
    EXPECT_FALSE(PlayScriptFile("/nonexistent/script.txt", false, &error));
    EXPECT_EQ(error, "cannot read script '/nonexistent/script.txt'");
    char path[] = "/tmp/bm-script-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const char text[] = "tick\npress spcae\n";
    ASSERT_EQ(write(fd, text, sizeof text - 1), ssize_t(sizeof text - 1));
    close(fd);
    EXPECT_FALSE(PlayScriptFile(path, false, &error));
    EXPECT_EQ(error, std::string(path) + ":2: unknown key 'spcae'");
    std::remove(path);
}

}  // namespace
