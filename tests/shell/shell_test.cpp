// The shell's callbacks in one process with the real game started on the headless device: the
// driver switches, turning and firing, the energy check, the m key and the HUD.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "maze/level_tree.h"
#include "objects/scene_object.h"
#include "platform/contract/display.h"
#include "platform/contract/framework.h"
#include "platform/devices/headless/headless_device.h"
#include "platform/host/host.h"
#include "platform/scripts/script_runner.h"
#include "platform/contract/kit.h"
#include "platform/contract/saved_state.h"
#include "shell/saved_game.h"
#include "shell/frame.h"
#include "shell/game_reset.h"
#include "shell/player_control.h"
#include "shell/screens.h"
#include "shell/startup.h"
#include "world/game_state.h"
#include "world/play_events.h"

namespace {

// Call this before code that waits for a key, because the script supplies the key presses. A
// failed ASSERT_TRUE returns from this function alone, and the caller carries on.
void UseScript(const std::string& text) {
    std::vector<ScriptLine> lines;
    std::string error;
    ASSERT_TRUE(ParseScript(text, "test", &lines, &error)) << error;
    UseDevice(HeadlessDevice());
    PlayScript(lines, "test", false);
}

// Filled through screenShownHook and emptied before each Shell test.
std::vector<std::string> screensShown;
void RecordScreen(const char* name) { screensShown.push_back(name); }

// Starts the game once for the whole process, before the first test runs. The script's space is
// there to get past the title screen.
class GameStarted : public ::testing::Environment {
public:
    void SetUp() override {
        SetKitRootPath(BRINDLEMOOR_ARTWORK_DIR);
        UseScript("press space\n");
        // argv needs writable characters, which a string literal can't give, and static keeps them
        // alive after SetUp returns.
        static char name[] = "shell_test";
        char* argv[] = {name, nullptr};
        StartGame(1, argv);
        // Hooked up after StartGame, so screens shown during start-up are not recorded.
        screenShownHook = RecordScreen;
    }
};

// Initialising this variable registers the environment before the tests run. GoogleTest takes
// ownership and deletes it.
const ::testing::Environment* const gameStarted = ::testing::AddGlobalTestEnvironment(new GameStarted);

constexpr uint8_t scanSpace = 57, scanLeft = 75, scanRight = 77, scanLeftShift = 42, scanRightShift = 54;

void ReleaseAllKeys() {
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int scan = 0; scan < 256; scan++) HostSetKeyState((uint8_t)scan, false);
}

// Far outside the maze, looking away from it: no wall is near, none is drawn.
void ParkOutsideTheMaze() {
    // The reset has to come first, since it moves the player to (140, 20). Its heading of (0, 1)
    // is kept, so one tick takes y from 5000 to 5001.
    ResetGame();
    player.position = Vec2{5000.0f, 5000.0f};
}

// The game's globals carry over from one test to the next. Each test here starts with no key held,
// no screen recorded and a freshly reset player, but what ResetGame leaves alone, such as
// exitUnlocked, has to be put back by the test that changed it.
class Shell : public ::testing::Test {
protected:
    void SetUp() override {
        ReleaseAllKeys();
        screensShown.clear();
        ParkOutsideTheMaze();
    }
    void TearDown() override { ReleaseAllKeys(); }
};

struct SwitchCase {
    const char* name;
    std::vector<const char*> words;
    DriverOptions expected;
};

TEST(DriverSwitches, ClearOnlyTheNamedEntryIgnoringCase) {
    // The first seven entries follow the order of the words in the "each switch" row. So -NOVGA
    // clears the third and -NoLinear the sixth, giving 1, 1, 0, 1, 1, 0, 1. No word in the table
    // changes the last four.
    const DriverOptions all = {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 15};
    const SwitchCase cases[] = {
        {"no words", {}, all},
        {"each switch",
         {"-nowindirect", "-nodirectdraw", "-novga", "-novgax", "-novbe", "-nolinear", "-novbeaf"},
         {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 15}},
        {"capitals and mixed case", {"-NOVGA", "-NoLinear"}, {1, 1, 0, 1, 1, 0, 1, 1, 0, 0, 15}},
        {"other words", {"-h", "42", "novga", "-novga2", "--novga", ""}, all},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        driverOptions = all;
        std::vector<char*> argv = {const_cast<char*>("brindlemoor")};
        for (const char* w : c.words) argv.push_back(const_cast<char*>(w));
        argv.push_back(nullptr);
        // The count leaves out the closing null: two words make four entries and an argc of 3.
        ParseDriverSwitches((int)argv.size() - 1, argv.data());
        EXPECT_EQ(std::memcmp(&driverOptions, &c.expected, sizeof(DriverOptions)), 0);
    }
    driverOptions = all;
}

TEST_F(Shell, ResetPutsThePlayerAtTheStartWithTheViewConeAroundTheHeading) {
    session.energy = 3;
    session.guardianHitsLeft = 2;
    session.exitUnlocked = 1;
    ResetGame();
    EXPECT_EQ(player.position.x, 140.0f);
    EXPECT_EQ(player.position.y, 20.0f);
    EXPECT_EQ(player.heading.x, 0.0f);
    EXPECT_EQ(player.heading.y, 1.0f);
    // Turning the heading (0, 1) by 120 degrees gives (-sin 120, cos 120), about (-0.866, -0.5). A
    // normal 120 degrees from the heading belongs to an edge 30 degrees from it, so the cone is 60
    // degrees wide. The exact comparison also pins the calculation to double, narrowed to float at
    // the end.
    EXPECT_EQ(player.leftEdgeNormal.x, (float)-std::sin(2.0 * PI / 3.0));
    EXPECT_EQ(player.leftEdgeNormal.y, (float)std::cos(2.0 * PI / 3.0));
    EXPECT_FLOAT_EQ(player.leftEdgeNormal.x, -0.8660254f);
    EXPECT_FLOAT_EQ(player.leftEdgeNormal.y, -0.5f);
    EXPECT_FLOAT_EQ(player.rightEdgeNormal.x, 0.8660254f);
    EXPECT_FLOAT_EQ(player.rightEdgeNormal.y, -0.5f);
    EXPECT_EQ(session.energy, 1000);
    // What a reset leaves alone.
    EXPECT_EQ(session.guardianHitsLeft, 2);
    EXPECT_EQ(session.exitUnlocked, 1);
    // ResetGame won't restore these two, so the values of a new game are put back for the tests
    // that follow.
    session.guardianHitsLeft = 5;
    session.exitUnlocked = 0;
}

TEST_F(Shell, ScreenConstantsComeFromTheDisplay) {
    // Half of the last pixel index on a 640 x 480 screen: 639 / 2 and 479 / 2.
    EXPECT_EQ(player.halfWidth, 319.5f);
    EXPECT_EQ(player.halfHeight, 239.5f);
    EXPECT_EQ(player.bottomRow, 479.0f);
    // PI / 6 is the 30 degrees between the heading and each edge of the view cone.
    EXPECT_EQ(player.projectionScale, 1.0f / (float)std::tan(PI / 6.0));
    // Right turns are negative angles, 0.03 radians for a slow one and 0.1 for a fast one.
    EXPECT_EQ(player.turnRight.sin, (float)std::sin(-0.03));
    EXPECT_EQ(player.turnRightFast.cos, (float)std::cos(-0.1));
}

struct KeyCase {
    const char* name;
    std::vector<uint8_t> held;
    int firing;
    float turnSin;  // sine of the turn applied (0: none)
    // A pointer to member lets the table name a field of assets, and the bitmap itself is looked
    // up at the check.
    BitmapRecord* GameAssets::*picture;
};

TEST_F(Shell, FiringAndTurningFollowTheKeysHeld) {
    const KeyCase cases[] = {
        {"nothing", {}, 0, 0.0f, &GameAssets::craftNormal},
        {"space", {scanSpace}, 1, 0.0f, &GameAssets::craftNormal},
        {"space and left", {scanSpace, scanLeft}, 0, player.turnLeft.sin, &GameAssets::craftLeft},
        {"space and right", {scanSpace, scanRight}, 0, player.turnRight.sin, &GameAssets::craftRight},
        {"both turn keys turn left", {scanLeft, scanRight}, 0, player.turnLeft.sin, &GameAssets::craftLeft},
        {"left shift alone", {scanLeftShift}, 0, 0.0f, &GameAssets::craftNormal},
        {"fast left", {scanLeft, scanLeftShift}, 0, player.turnLeftFast.sin, &GameAssets::craftLeftFast},
        {"fast right", {scanRight, scanLeftShift}, 0, player.turnRightFast.sin, &GameAssets::craftRightFast},
        {"right shift is not fast", {scanRight, scanRightShift}, 0, player.turnRight.sin, &GameAssets::craftRight},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row needs the heading back at (0, 1), or the turns of earlier rows would add up.
        ParkOutsideTheMaze();
        ReleaseAllKeys();
        for (uint8_t scan : c.held) HostSetKeyState(scan, true);
        LogicTick();
        EXPECT_EQ(session.firing, c.firing);
        EXPECT_EQ(session.craftBitmap, assets.*c.picture);
        // From (0, 1), a turn by (s, c) gives the heading (-s, c).
        EXPECT_EQ(player.heading.x, c.turnSin == 0.0f ? 0.0f : -c.turnSin);
        // The move came before the turn.
        EXPECT_EQ(player.position.x, 5000.0f);
        EXPECT_EQ(player.position.y, 5001.0f);
    }
}

TEST_F(Shell, TwoHundredTenSlowLeftTurnsKeepTheViewConeInShape) {
    HostSetKeyState(scanLeft, true);
    // 210 turns of 0.03 make 6.3 radians, 0.0168 more than a full circle, so the heading ends near
    // (-sin 0.0168, cos 0.0168). The checks below limit how far rounding may stretch or skew the
    // vectors on the way.
    for (int i = 0; i < 210; i++) LogicTick();
    const Vec2 h = player.heading;
    EXPECT_NEAR(h.x, -0.0168f, 0.0001f);
    EXPECT_NEAR(h.y, 0.9999f, 0.0001f);
    EXPECT_NEAR(std::sqrt(h.x * h.x + h.y * h.y), 1.0f, 0.00001f);
    for (const Vec2* n : {&player.leftEdgeNormal, &player.rightEdgeNormal}) {
        EXPECT_NEAR(h.x * n->x + h.y * n->y, -0.5f, 0.00001f);  // 120 degrees from the heading
    }
    // The dot product can't tell left from right, so swapped normals would pass the loop above.
    // The sign of the cross product can: heading (0, 1) with left normal (-0.866, -0.5) gives
    // +0.866.
    EXPECT_GT(h.x * player.leftEdgeNormal.y - h.y * player.leftEdgeNormal.x, 0.0f);    // to the left
    EXPECT_LT(h.x * player.rightEdgeNormal.y - h.y * player.rightEdgeNormal.x, 0.0f);  // to the right
}

// What the sound is told: the craft shot down (energy at zero), which has its own cue, or crashed.
std::string newsHeard;

TEST_F(Shell, EnergyAtZeroShowsTheRetryScreenAtOneItDoesNot) {
    // playNews is global, so the callbacks in force are kept here and put back after the last
    // tick.
    const PlayNews listening = playNews;
    playNews.shotDown = [] { newsHeard += "shot down "; };
    playNews.crashed = [] { newsHeard += "crashed "; };
    newsHeard.clear();
    session.energy = 1;
    LogicTick();
    EXPECT_TRUE(screensShown.empty());
    EXPECT_EQ(session.energy, 1);
    EXPECT_EQ(newsHeard, "");

    // Gives the retry screen a space to read, so that LogicTick can return.
    UseScript("press space\n");
    session.energy = 0;
    LogicTick();
    playNews = listening;
    EXPECT_EQ(newsHeard, "shot down ");
    EXPECT_EQ(screensShown, std::vector<std::string>{"retry"});
    EXPECT_EQ(session.energy, 1000);
    EXPECT_EQ(player.position.x, 140.0f);
    EXPECT_EQ(player.position.y, 21.0f);  // reset, then this tick's move
}

bool PaletteInForceIs(const BitmapRecord* bitmap) {
    // Compares all 256 entries, so a single differing colour counts as another palette.
    return std::memcmp(HardwarePalette(), bitmap->palette, 256 * sizeof(PaletteEntry)) == 0;
}

KeyEvent KeyDown(uint8_t ascii, uint8_t scan) {
    KeyEvent e = {};
    e.type = EVT_KEYDOWN;
    // The character sits in the low byte and the scan code in the next: 'm' (0x6D) with scan 50
    // (0x32) gives 0x326D.
    e.message = uint32_t(ascii) | uint32_t(scan) << 8;
    return e;
}

TEST_F(Shell, TheMKeyStartsOutOfStepWithThePalette) {
    // With equal palettes the checks below would pass whichever one was in force.
    ASSERT_NE(std::memcmp(assets.texChrome->palette, assets.texChromeMip->palette, 256 * sizeof(PaletteEntry)), 0);
    // The game palette is the one of texChromeMip, while the flag starts at 0. The first m
    // therefore sets the flag and leaves the colours as they were; from then on the two change
    // together.
    RestoreGamePalette();
    session.mipMapped = 0;
    KeyEvent m = KeyDown('m', 50);
    KeyEvent shiftedM = KeyDown('M', 50);

    OnKeyDown(&m);
    EXPECT_EQ(session.mipMapped, 1);
    EXPECT_TRUE(PaletteInForceIs(assets.texChromeMip));
    // Same scan code but a capital letter: the key is recognised by its character, so nothing
    // changes.
    OnKeyDown(&shiftedM);
    EXPECT_EQ(session.mipMapped, 1);
    OnKeyDown(&m);
    EXPECT_EQ(session.mipMapped, 0);
    EXPECT_TRUE(PaletteInForceIs(assets.texChrome));
    OnKeyDown(&m);
    EXPECT_EQ(session.mipMapped, 1);
    EXPECT_TRUE(PaletteInForceIs(assets.texChromeMip));

    // A mode switch or a suspend puts the game palette back and leaves the flag alone.
    OnKeyDown(&m);
    // The m just before put the texChrome palette in force with the flag at 0, so finding the
    // other palette afterwards shows that OnSuspend restored it.
    OnSuspend(framework->drawDC, 1);
    EXPECT_TRUE(PaletteInForceIs(assets.texChromeMip));
    EXPECT_EQ(session.mipMapped, 0);
    EXPECT_EQ(OnSuspend(framework->drawDC, 3), 1);
}

// Pixels of the energy bar's rows that differ from a frame drawn with no energy.
std::vector<int> BarColumns(int energy) {
    session.energy = 0;
    DrawFrame();
    // A copy is needed because the next DrawFrame draws into the same buffer.
    std::vector<uint8_t> empty(frameBuffer, frameBuffer + screenWidth * screenHeight);
    session.energy = energy;
    DrawFrame();
    std::vector<int> columns;
    for (int x = 0; x < screenWidth; x++) {
        bool whole = true, any = false;
        for (int row = 20; row <= 37; row++) {
            // The bar is drawn in palette index 1. A column counts once any of its 18 rows differs
            // from the empty frame, and then all 18 must be bar.
            bool bar = frameBuffer[row * screenWidth + x] == 1;
            whole = whole && bar;
            any = any || frameBuffer[row * screenWidth + x] != empty[row * screenWidth + x];
        }
        if (any) {
            EXPECT_TRUE(whole) << "column " << x;
            columns.push_back(x);
        }
    }
    // Outside rows 20 to 37 the energy must not change a single pixel.
    for (int i = 0; i < screenWidth * screenHeight; i++) {
        int row = i / 640;
        if (row < 20 || row > 37) {
            EXPECT_EQ(frameBuffer[i], empty[i]) << "pixel " << i;
        }
    }
    return columns;
}

TEST_F(Shell, EnergyBarIsATenthOfTheEnergyWide) {
    // clang-format off
    struct { int energy; int first; int count; } cases[] = {
        {9, 0, 0}, {-50, 0, 0}, {10, 500, 1}, {19, 500, 1}, {1000, 500, 100},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.energy);
        // Each DrawFrame moves the spin on, so every row starts from the same angle.
        session.spinAngle = 0.0f;
        std::vector<int> columns = BarColumns(c.energy);
        // Has to stop the test on a mismatch, since the loop below indexes columns up to c.count.
        ASSERT_EQ((int)columns.size(), c.count);
        for (int i = 0; i < c.count; i++) EXPECT_EQ(columns[i], c.first + i);
    }
}

TEST_F(Shell, SpinAngleWrapsAtThreeHundredSixty) {
    // Exactly 360 is not yet past the limit, so the first frame still adds 0.05. The second frame
    // subtracts 360 and adds nothing.
    session.spinAngle = 360.0f;
    DrawFrame();
    EXPECT_EQ(session.spinAngle, 360.0f + 0.05f);
    DrawFrame();
    // Written as the same sum because floats near 360 are coarse: the result is about 0.04999, not
    // 0.05f.
    EXPECT_EQ(session.spinAngle, (360.0f + 0.05f) - 360.0f);
    session.spinAngle = 0.0f;
}

// A saved state's energy: any the game can reach loads; one beyond the bar, or so far below nothing
// that the next shot would overflow it, is refused and changes nothing.
TEST_F(Shell, ASavedStatesEnergyIsRefusedOutsideWhatPlayCanReach) {
    const struct {
        int32_t energy;
        bool loads;
    } cases[] = {{1000, true}, {0, true}, {-40, true}, {1001, false}, {-1001, false}, {INT32_MIN, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.energy);
        session.energy = c.energy;
        StateWriter out;
        SaveGameState(out);
        // A marker that no row uses, which tells a refused load from one that wrote the energy.
        session.energy = 500;
        // Two readers that differ only in the last flag go over the same bytes, and both must
        // reach the same verdict.
        StateReader check(out.Data().data(), out.Data().size(), false);
        EXPECT_EQ(LoadGameState(check), c.loads) << check.Error();
        StateReader apply(out.Data().data(), out.Data().size(), true);
        EXPECT_EQ(LoadGameState(apply), c.loads) << apply.Error();
        EXPECT_EQ(session.energy, c.loads ? c.energy : 500);
    }
    session.energy = 1000;
}

}  // namespace
