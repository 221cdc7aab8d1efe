// The Windows controllers through a stand-in for XInput: each look at the controllers reads the
// states a row sets up, and the game keys that go down and up are the ones the SDL build's
// controller gives (the shared table), as the keyboard's scan code and ASCII byte (left 75,
// right 77, left Shift 42, Space 57 with 32, Escape 1 with 27).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/devices/win32/xinput_pads.h"
#if defined(_WIN32)
#include "platform/devices/win32/xinput_library.h"
#endif

namespace {

// What the stand-in's four slots hold; a slot left out has no controller.
std::map<unsigned, XInputReading> slots;
int reads = 0;

bool StandInRead(unsigned slot, XInputReading* reading) {
    ++reads;
    auto found = slots.find(slot);
    if (found == slots.end()) return false;
    *reading = found->second;
    return true;
}

XInputReading Pad(uint16_t buttons, int16_t stickX = 0, uint8_t leftTrigger = 0, uint8_t rightTrigger = 0) {
    XInputReading r;
    r.buttons = buttons;
    r.thumbLX = stickX;
    r.leftTrigger = leftTrigger;
    r.rightTrigger = rightTrigger;
    r.thumbLY = -32768;  // the axes the game does not use, pushed all the way
    r.thumbRX = 32767;
    return r;
}

std::string Written(const std::vector<GamepadKeyChange>& changes) {
    std::string text;
    for (const GamepadKeyChange& c : changes) {
        if (!text.empty()) text += ", ";
        text += std::string(c.down ? "down " : "up ") + std::to_string(c.scanCode) + " " + std::to_string(c.ascii);
    }
    return text;
}

// One look: the slots as they are then. Looks run one after the other, so an empty slot is
// seen only on the first look (and every emptySlotInterval-th after it).
using Look = std::map<unsigned, XInputReading>;

struct PadCase {
    const char* what;
    std::vector<Look> looks;
    const char* changes;
};

const uint16_t unused = 0x0001 | 0x0002 | 0x0010 | 0x0040 | 0x0080 | 0x2000 | 0x4000 |
                        0x8000;  // up, down, Start, sticks, B, X, Y

TEST(Win32XInput, ControllerStatesPressAndReleaseTheGameKeys) {
    // clang-format off
    const PadCase cases[] = {
        {"A fires", {{{0, Pad(xinputA)}}, {{0, Pad(0)}}}, "down 57 32, up 57 32"},
        {"the D-pad turns", {{{1, Pad(xinputDpadLeft)}}, {{1, Pad(xinputDpadRight)}}, {{1, Pad(0)}}},
         "down 75 0, up 75 0, down 77 0, up 77 0"},
        {"either shoulder turns fast", {{{0, Pad(xinputLeftShoulder)}}, {{0, Pad(xinputRightShoulder)}}}, "down 42 0"},
        {"Back quits", {{{0, Pad(xinputBack)}}}, "down 1 27"},
        {"the stick pushed left, held past the release mark, let go",
         {{{0, Pad(0, -20000)}}, {{0, Pad(0, -9000)}}, {{0, Pad(0, -7000)}}}, "down 75 0, up 75 0"},
        {"the stick inside the dead zone", {{{0, Pad(0, 11000)}}}, ""},
        {"the stick as far left as it goes", {{{0, Pad(0, -32768)}}}, "down 75 0"},
        // 255 on XInput's scale is 32767 on the axes': the marks fall at 94 and 63.
        {"the right trigger fires, the left turns fast", {{{0, Pad(0, 0, 255, 94)}}}, "down 42 0, down 57 32"},
        {"a light touch of a trigger does nothing", {{{0, Pad(0, 0, 93, 93)}}}, ""},
        {"A let go as the trigger takes over is one Space",
         {{{0, Pad(xinputA)}}, {{0, Pad(0, 0, 0, 255)}}, {{0, Pad(0)}}}, "down 57 32, up 57 32"},
        {"two controllers hold one key until both let go",
         {{{0, Pad(xinputA)}, {2, Pad(xinputA)}}, {{0, Pad(0)}, {2, Pad(xinputA)}}, {{0, Pad(0)}, {2, Pad(0)}}},
         "down 57 32, up 57 32"},
        {"a controller pulled out lets go of what it held",
         {{{3, Pad(xinputA, -30000)}}, {}}, "down 75 0, down 57 32, up 75 0, up 57 32"},
        {"the buttons and axes the game does not use", {{{0, Pad(unused)}}}, ""},
    };
    // clang-format on
    for (const PadCase& c : cases) {
        XInputPads pads(StandInRead);
        std::vector<GamepadKeyChange> changes;
        for (const Look& look : c.looks) {
            slots = look;
            pads.Poll(changes);
        }
        EXPECT_EQ(Written(changes), c.changes) << c.what;
    }
}

// A controller plugged in while the game runs is taken up at the next look at the empty slots,
// within a second; in between the empty slots are not asked after, the connected ones every time.
TEST(Win32XInput, APadPluggedInIsTakenUpWithinASecond) {
    XInputPads pads(StandInRead);
    std::vector<GamepadKeyChange> changes;
    slots = {{1, Pad(0)}};
    reads = 0;
    pads.Poll(changes);
    EXPECT_EQ(reads, int(xinputSlots)) << "the first look asks every slot";
    slots = {{1, Pad(0)}, {2, Pad(xinputA)}};
    reads = 0;
    for (unsigned look = 1; look < emptySlotInterval; ++look) pads.Poll(changes);
    EXPECT_EQ(reads, int(emptySlotInterval - 1)) << "only the connected slot is asked between";
    EXPECT_EQ(Written(changes), "");
    pads.Poll(changes);
    EXPECT_EQ(Written(changes), "down 57 32");
}

TEST(Win32XInput, ReleaseAllLetsGoAndTheNextLookTakesUpWhatIsStillHeld) {
    XInputPads pads(StandInRead);
    std::vector<GamepadKeyChange> changes;
    slots = {{0, Pad(xinputDpadRight | xinputLeftShoulder)}};
    pads.Poll(changes);
    changes.clear();
    pads.ReleaseAll(changes);
    EXPECT_EQ(Written(changes), "up 77 0, up 42 0");
    changes.clear();
    pads.ReleaseAll(changes);
    EXPECT_EQ(Written(changes), "") << "let go once";
    pads.Poll(changes);
    EXPECT_EQ(Written(changes), "down 77 0, down 42 0");
}

TEST(Win32XInput, NoXInputNoControllers) {
    XInputPads pads(nullptr);
    std::vector<GamepadKeyChange> changes;
    pads.Poll(changes);
    pads.ReleaseAll(changes);
    EXPECT_TRUE(changes.empty());
}

#if defined(_WIN32)
// The real library: a system without it gives no reader (and the game runs on); where it is
// there, a slot without a controller reads as empty.
TEST(Win32XInput, LoadsFromTheSystemFolderOrNotAtAll) {
    const wchar_t* const missing[] = {L"no-such-xinput.dll"};
    EXPECT_EQ(LoadXInputFrom(missing, 1), nullptr);
    const wchar_t* const notXInput[] = {L"kernel32.dll"};
    EXPECT_EQ(LoadXInputFrom(notXInput, 1), nullptr) << "a library without XInputGetState";
    XInputRead read = LoadXInput();
    if (read == nullptr) GTEST_SKIP() << "neither xinput1_4.dll nor xinput9_1_0.dll on this system";
    XInputPads pads(read);
    std::vector<GamepadKeyChange> changes;
    pads.Poll(changes);
    EXPECT_TRUE(changes.empty()) << "no controller is plugged in here";
}
#endif

}  // namespace
