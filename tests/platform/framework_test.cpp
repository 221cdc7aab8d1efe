// The framework on the headless device: the mode, dispatch to the callbacks, suspend and the
// game's argv.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/contract/display.h"
#include "platform/contract/framework.h"
#include "platform/devices/headless/headless_device.h"
#include "platform/host/device.h"
#include "platform/host/host.h"
#include "platform/scripts/script_runner.h"
#include "platform/contract/kit.h"
#include "platform/host/host.h"
#include "stderr_of.h"

namespace {

struct ModeCase {
    const char* name;
    // The lowest bit is the one that allows 8 bits per pixel: 15 and 1 have it, while 14 has the
    // other three bits and is refused.
    int32_t bitDepthMask;
    int x, y, bits;
    int found;
};

const ModeCase modeCases[] = {
    {"the game's request, every depth allowed", 15, 640, 480, 8, 1},
    {"only 8 bpp allowed", 1, 640, 480, 8, 1},
    {"8 bpp not allowed", 14, 640, 480, 8, 0},
    {"no depth allowed", 0, 640, 480, 8, 0},
    {"16 bits per pixel", 15, 640, 480, 16, 0},
    {"another size", 15, 800, 600, 8, 0},
    {"swapped size", 15, 480, 640, 8, 0},
};

TEST(FindMode, Offers640x480x8WhileTheMaskAllowsEightBits) {
    for (const ModeCase& c : modeCases) {
        DriverOptions options = {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, c.bitDepthMask};
        SetDriverOptions(&options);
        // Filled with -1 so that the values checked below can only have come from FindMode.
        ModeInfo mode = {-1, -1, -1, -1, -1, -1};
        EXPECT_EQ(FindMode(&mode, c.x, c.y, c.bits), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(mode.xRes, 640) << c.name;
            EXPECT_EQ(mode.yRes, 480) << c.name;
            EXPECT_EQ(mode.bitsPerPixel, 8) << c.name;
            EXPECT_EQ(mode.bytesPerLine, 640) << c.name;
            EXPECT_EQ(mode.maxPages, 2) << c.name;
        }
    }
    // The options outlast this test, and the last case left a mask that refuses 8 bits, which
    // would make FindMode fail in later tests.
    DriverOptions defaults = {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 15};
    SetDriverOptions(&defaults);
}

TEST(SetMode, GivesTheDrawDCAn8BitBackBufferAndMakesItCurrent) {
    UseDevice(HeadlessDevice());
    FrameworkContext* context = FrameworkInit("Brindlemoor");
    ASSERT_NE(context, nullptr);
    ASSERT_NE(context->drawDC, nullptr);
    ModeInfo mode;
    ASSERT_EQ(FindMode(&mode, screenWidth, screenHeight, 8), 1);
    ASSERT_EQ(SetMode(&mode, 1, 2, 1), 1);
    DeviceContext* dc = context->drawDC;
    EXPECT_EQ(CurrentDC(), dc);
    ASSERT_NE(dc->surface, nullptr);
    EXPECT_EQ(dc->bitsPerPixel, 8);
    EXPECT_EQ(MaxX(dc), 639);
    EXPECT_EQ(MaxY(dc), 479);
    EXPECT_EQ(dc->bytesPerLine, 640);
    EXPECT_EQ(SurfaceAccess(dc), 2);
    // Writes byte 307199, the last of 640 x 480, so a shorter buffer can show up as a crash or a
    // memory checker's report.
    dc->surface[screenWidth * screenHeight - 1] = 1;  // the whole buffer is there

    // A copy of a mode that was just accepted, with only the depth changed, so the refusal can be
    // due to nothing else.
    ModeInfo wrong = mode;
    wrong.bitsPerPixel = 16;
    EXPECT_EQ(SetMode(&wrong, 1, 2, 1), 0);
    EXPECT_EQ(LastResult(), kitNoMode);
}

TEST(SetModeDeathTest, BeforeFrameworkInitFailsWithACode) {
#if GTEST_HAS_DEATH_TEST
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: no FrameworkInit yet
    EXPECT_EXIT(
        {
            ModeInfo mode;
            FindMode(&mode, screenWidth, screenHeight, 8);
            bool refused = SetMode(&mode, 1, 2, 1) == 0 && LastResult() == kitNotInitialised;
            std::exit(refused ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
#else
    SKIP_WITHOUT_CHILD_PROCESSES();
#endif
}

// The shared log of what the callbacks heard, in order. It is not emptied between tests by itself;
// each test clears it once its setup is done.
std::vector<std::string> calls;

// Joins the callback's name and the event's message number, so a key-down event with message 1 is
// logged as "down1". This shows which event arrived as well as which callback took it.
void Record(const char* what, KeyEvent* event) { calls.push_back(what + std::to_string(event->message)); }
void KeyDown(KeyEvent* e) { Record("down", e); }
void KeyRepeat(KeyEvent* e) { Record("repeat", e); }
void KeyUp(KeyEvent* e) { Record("up", e); }
void MouseDown(KeyEvent* e) { Record("mdown", e); }
void MouseUp(KeyEvent* e) { Record("mup", e); }
void MouseMove(KeyEvent* e) { Record("move", e); }
void Other(KeyEvent* e) { Record("other", e); }
void Logic() { calls.push_back("logic"); }
void Draw() { calls.push_back("draw"); }
int Suspend(DeviceContext*, int kind) {
    calls.push_back("suspend" + std::to_string(kind));
    return 1;
}
void Activate(int active) { calls.push_back("activate" + std::to_string(active)); }
void ModeSwitch(ModeInfo* mode, int windowed) {
    calls.push_back("switch" + std::to_string(mode->xRes) + "," + std::to_string(windowed));
}

// Readies the headless device to play a script for the next MainLoop. It resets the input first,
// so events are to be posted after this call, not before. A failed parse only leaves this helper;
// the calling test carries on.
void UseScript(const char* text) {
    std::vector<ScriptLine> lines;
    std::string error;
    ASSERT_TRUE(ParseScript(text, "t", &lines, &error)) << error;
    HostResetInput();
    UseDevice(HeadlessDevice());
    PlayScript(lines, "t", false);
    SetIterationHook(nullptr);
}

// Everything but the type and the message stays zero, since those are the two fields the tests
// look at.
void Post(uint16_t type, uint32_t message) {
    KeyEvent event = {};
    event.type = type;
    event.message = message;
    HostPostEvent(event);
}

TEST(MainLoop, DispatchesEachEventTypeThenLogicThenDraw) {
    SetKeyDownCallback(KeyDown);
    SetKeyRepeatCallback(KeyRepeat);
    SetKeyUpCallback(KeyUp);
    SetMouseDownCallback(MouseDown);
    SetMouseUpCallback(MouseUp);
    SetMouseMoveCallback(MouseMove);
    SetEventCallback(Other);
    SetLogicCallback(Logic);
    SetDrawCallback(Draw);
    UseScript("tick 2");
    calls.clear();
    // The last two types have no callback of their own and must fall through to the general one.
    // Each message number is the event's place in this list.
    const uint16_t types[] = {EVT_MOUSEMOVE, EVT_KEYDOWN, EVT_KEYREPEAT, EVT_KEYUP,
                              EVT_MOUSEDOWN, EVT_MOUSEUP, EVT_TIMER,     0x100};
    for (uint32_t i = 0; i < 8; ++i) Post(types[i], i);
    EXPECT_EQ(MainLoop(), 0);
    // The script lasts two iterations. The first empties the whole queue before its logic and
    // draw; the second finds no events and adds only "logic" and "draw".
    const std::vector<std::string> expected = {"move0",  "down1",  "repeat2", "up3",  "mdown4", "mup5",
                                               "other6", "other7", "logic",   "draw", "logic",  "draw"};
    EXPECT_EQ(calls, expected);
}

TEST(MainLoop, NoDrawWhileSuspendedAndTheCallbacksHearOfIt) {
    SetLogicCallback(Logic);
    SetDrawCallback(Draw);
    SetSuspendCallback(Suspend);
    SetActivateCallback(Activate);
    SetModeSwitchCallback(ModeSwitch);
    UseDevice(HeadlessDevice());
    ASSERT_NE(FrameworkInit("Brindlemoor"), nullptr);
    ModeInfo mode;
    ASSERT_EQ(FindMode(&mode, screenWidth, screenHeight, 8), 1);
    ASSERT_EQ(SetMode(&mode, 1, 2, 1), 1);
    // Setting up the mode may already have called the callbacks, so the log starts here.
    calls.clear();
    // What the device reports reaches the game's callbacks (a player at the keys: no script
    // follows the game while it is minimised).
    UseScriptRun(nullptr);
    // Reported as suspend kind 1. The tick that follows logs "logic" with no "draw"; after
    // HostHidden(false), reported as kind 2, drawing is back.
    HostHidden(true);
    UseScript("tick");
    MainLoop();
    UseScriptRun(nullptr);
    HostHidden(false);
    UseScript("tick");
    MainLoop();
    HostFocus(false);
    // Full screen reaches the callback as windowed 0, together with the current mode, hence
    // "switch640,0".
    HostFullScreenChanged(true);
    const std::vector<std::string> expected = {"suspend1", "logic",     "suspend2",   "logic",
                                               "draw",     "activate0", "switch640,0"};
    EXPECT_EQ(calls, expected);
}

TEST(MainLoop, ExitMainLoopFinishesTheIterationThatAsked) {
    // Asks to leave on the first of two queued events. The second event, the logic and the draw
    // must still happen, and the other four of the script's five ticks must not.
    SetKeyDownCallback([](KeyEvent* e) {
        calls.push_back("down" + std::to_string(e->message));
        ExitMainLoop();
    });
    SetKeyUpCallback(KeyUp);
    SetLogicCallback(Logic);
    SetDrawCallback(Draw);
    UseScript("tick 5");
    calls.clear();
    Post(EVT_KEYDOWN, 1);
    Post(EVT_KEYUP, 2);
    EXPECT_EQ(MainLoop(), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"down1", "up2", "logic", "draw"}));
    // The request does not outlive the loop it ended.
    calls.clear();
    UseScript("tick");
    MainLoop();
    EXPECT_EQ(calls, (std::vector<std::string>{"logic", "draw"}));
}

std::vector<std::string> gameArgs;
// Returns the count only if the list ends in a null pointer, else -1, so the one value RunGame
// hands back checks both the length and the terminator.
int RecordArgs(int argc, char** argv) {
    gameArgs.clear();
    for (int i = 0; i < argc; ++i) gameArgs.push_back(argv[i]);
    return argv[argc] == nullptr ? argc : -1;
}

TEST(RunGame, PassesTheProgramPathAndAtMostEighteenWords) {
    // 17, 18 and 19 surround the limit. With 30 words, 18 are kept and the game sees 19 arguments,
    // the program path being the first.
    for (int words : {0, 1, 17, 18, 19, 30}) {
        std::vector<std::string> storage = {"/opt/game/brindlemoor"};
        for (int i = 1; i <= words; ++i) storage.push_back("w" + std::to_string(i));
        std::vector<char*> argv;
        // These pointers lead into the strings in storage, so storage must be complete before this
        // loop: growing it later could move the strings.
        for (std::string& s : storage) argv.push_back(&s[0]);
        argv.push_back(nullptr);
        int kept = words < 18 ? words : 18;
        EXPECT_EQ(RunGame(int(storage.size()), argv.data(), RecordArgs), kept + 1) << words << " words";
        ASSERT_EQ(gameArgs.size(), size_t(kept + 1)) << words << " words";
        EXPECT_EQ(gameArgs[0], "/opt/game/brindlemoor");
        if (kept > 0) {
            EXPECT_EQ(gameArgs.back(), "w" + std::to_string(kept));
        }
    }
}

}  // namespace

namespace {

// What the game-end hook heard: the programs around the game finish a recording or check an
// outcome there, so it must run exactly once on every way out, and its answer is the exit code.
std::vector<int> endsHeard;

// Turns 0 into 3, so an exit code of 3 proves that the hook's answer was used and not the game's
// own. A failure code passes through unchanged.
int HearEnd(int code) {
    endsHeard.push_back(code);
    std::fprintf(stderr, "hook heard %d\n", code);
    return code == 0 ? 3 : code;
}

int GameReturning(int, char**) { return 0; }
// Sets the hook while the game is already running, to show that RunGame looks for it when the game
// ends, not when it starts.
int GameReturningAfterHookGone(int, char**) {
    SetGameEndHook(HearEnd);
    return 0;
}
int GameExiting(int, char**) { ExitGame(0); }
int GameFailing(int, char**) { FatalError("Couldn't find file chrome.bmp"); }
// The 7 would come back only if GetEvent returned; the test expects the hook's 3 instead.
int GameWhoseScriptEndsOnAScreen(int, char**) {
    UseDevice(HeadlessDevice());
    PlayScript({}, "t", false);
    KeyEvent event;
    GetEvent(&event, EVT_EVERYTHING);  // nothing in the script: the game ends here
    return 7;
}

TEST(GameEndHook, RunsOnceOnEveryWayOutAndGivesTheExitCode) {
    static char program[] = "brindlemoor";
    char* argv[] = {program, nullptr};
    endsHeard.clear();
    SetGameEndHook(HearEnd);
    EXPECT_EQ(RunGame(1, argv, GameReturning), 3);
    EXPECT_EQ(endsHeard, std::vector<int>{0});
    EXPECT_EQ(RunGame(1, argv, GameReturning), 0);  // once: the hook is spent
    EXPECT_EQ(endsHeard, std::vector<int>{0});
    // The ways out from inside the game come back to RunGame too, through the hook.
    for (GameEntry game : {GameExiting, GameWhoseScriptEndsOnAScreen}) {
        SetGameEndHook(HearEnd);
        EXPECT_EQ(RunGame(1, argv, game), 3);
    }
    // Drops the script that the last game left in force, so the failing game starts without one.
    UseScriptRun(nullptr);
    SetGameEndHook(HearEnd);
    int ended = -1;
    // The text also fixes the order: the error message is written before the hook runs. It is
    // compared only when StderrOf could capture it.
    const std::optional<std::string> said = StderrOf([&] { ended = RunGame(1, argv, GameFailing); });
    EXPECT_EQ(ended, 1);
    if (said) {
        EXPECT_EQ(*said, "Couldn't find file chrome.bmp\nhook heard 1\n");
    }
    // One entry for the first return, none for the run with the spent hook, two for the ways out
    // in the loop, and 1 for the fatal error.
    EXPECT_EQ(endsHeard, (std::vector<int>{0, 0, 0, 1}));
    SetGameEndHook(nullptr);
    EXPECT_EQ(RunGame(1, argv, GameReturningAfterHookGone), 3);
    SetGameEndHook(nullptr);
}

}  // namespace
