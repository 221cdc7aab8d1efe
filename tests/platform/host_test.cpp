// The host's policy on a fake device: the input on its way to the game (all of it before an
// iteration, one event at a time while a picture waits), held keys let go when the focus goes, the
// host's own keys kept from the game, and the one way the game ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <png.h>
#endif

#include "test_system.h"
#include "platform/contract/keys.h"
#include "platform/host/device.h"
#include "platform/host/host.h"
#include "platform/host/mixer.h"
#include "platform/host/sound_feed.h"
#include "platform/host/sound_output.h"
#include "platform/host/script_run.h"
#include "stderr_of.h"

namespace {

// What the fake device was asked to do, in order.
std::string deviceLog;
bool answerYes = true;
int64_t fakeNow = 0;

void Note(const std::string& what) {
    if (!deviceLog.empty()) deviceLog += ' ';
    deviceLog += what;
}

void FakeClose() { Note("close"); }
// The picture the device was given last, which it may show later (the page does, at its next
// wait): what it held at each wait.
const uint8_t* heldPicture = nullptr;
std::string heldAtWaits;
void FakePresent(const uint8_t* pixels, const uint32_t*) { heldPicture = pixels; }
int64_t FakeNow() { return fakeNow; }
void FakeSleepUntil(int64_t when) {
    if (heldPicture != nullptr) heldAtWaits += std::to_string(heldPicture[0]);
    if (when > fakeNow) fakeNow = when;
}
std::string questionAsked;  // the last question, "TITLE: QUESTION"
bool FakeConfirm(const char* title, const char* question) {
    questionAsked = std::string(title) + ": " + question;
    Note(answerYes ? "asked:yes" : "asked:no");
    return answerYes;
}
void FakeFatalBox(const char* title, const char* message) { Note(std::string("box:") + title + ": " + message); }
bool FakeFullScreen(bool on) {
    Note(on ? "fullscreen" : "window");
    return true;
}
std::string notices;  // what the window's title was given to show, one line each
void FakeNotice(const char* text) {
    if (text != nullptr) notices += std::string(text) + "\n";
}

// The fake device's sound: whether it opens, and the frames it was given.
bool soundOpens = true;
int soundOpenings = 0;
int soundFrames = 0;
int soundCloses = 0;
bool FakeSoundOpen() {
    ++soundOpenings;
    return soundOpens;
}
void FakeSoundClose() { ++soundCloses; }
int FakeSoundQueued() { return soundFrames; }  // nothing is played
void FakeSoundAppend(const int16_t*, int frameCount) { soundFrames += frameCount; }
int FakeSoundDrop() { return 0; }
const SoundOutputDevice fakeSound = {FakeSoundOpen, FakeSoundClose, FakeSoundQueued, FakeSoundAppend, FakeSoundDrop};

const Device fakeDevice = {
    .name = "fake",
    .close = FakeClose,
    .present = FakePresent,
    .now = FakeNow,
    .sleepUntil = FakeSleepUntil,
    .confirm = FakeConfirm,
    .showFatalError = FakeFatalBox,
    .setFullScreen = FakeFullScreen,
    .showNotice = FakeNotice,
    .sound = &fakeSound,
};

std::string modeSwitches;
void NoSuspend(int) {}
void NoActivate(int) {}
void ModeSwitch(int windowed) { modeSwitches += std::to_string(windowed); }

class Host : public testing::Test {
protected:
    void SetUp() override {
        UseDevice(&fakeDevice);
        UseScriptRun(nullptr);
        HostListen(FrameworkListener{NoSuspend, NoActivate, ModeSwitch});
        ASSERT_TRUE(HostOpenWindow("Brindlemoor", 640, 480));
        HostResetInput();
        deviceLog.clear();
        notices.clear();
        modeSwitches.clear();
        answerYes = true;
    }
    void TearDown() override {
        HostCloseWindow();
        UseDevice(nullptr);
    }
};

std::string Describe(const KeyEvent& event) {
    const char* type = event.type == EVT_KEYDOWN     ? "D"
                       : event.type == EVT_KEYUP     ? "U"
                       : event.type == EVT_KEYREPEAT ? "R"
                                                     : "M";
    return type + std::to_string(EventScanCode(event));
}

// Everything the game would take from the queue now.
std::string Queued() {
    std::string taken;
    KeyEvent event;
    while (HostTakeEvent(&event, EVT_EVERYTHING)) taken += (taken.empty() ? "" : " ") + Describe(event);
    return taken;
}

TEST_F(Host, EverythingPendingReachesTheGameBeforeAnIteration) {
    HostKey(EVT_KEYDOWN, scanLeft, 0, false);
    HostKey(EVT_KEYREPEAT, scanLeft, 0, false);
    HostMouse(EVT_MOUSEDOWN, 1, 10, 10);
    HostKey(EVT_KEYUP, scanLeft, 0, false);
    EXPECT_EQ(Queued(), "");  // nothing reaches the game between iterations
    ASSERT_TRUE(HostBeginIteration());
    EXPECT_EQ(Queued(), "D75 R75 M0 U75");
    EXPECT_FALSE(HostKeyDown(scanLeft));
}

TEST_F(Host, APictureThatWaitsTakesOneEventAtATime) {
    HostKey(EVT_KEYDOWN, scanSpace, ' ', false);
    HostKey(EVT_KEYUP, scanSpace, ' ', false);
    HostWaitForEvent();
    EXPECT_EQ(Queued(), "D57");
    EXPECT_TRUE(HostKeyDown(scanSpace));  // the key's state follows the events handed over
    ASSERT_TRUE(HostBeginIteration());
    EXPECT_EQ(Queued(), "U57");
    EXPECT_FALSE(HostKeyDown(scanSpace));
}

TEST_F(Host, LosingTheFocusLetsGoOfEveryHeldKeyWithTheKeyUpsTheGameSees) {
    HostKey(EVT_KEYDOWN, scanLeft, 0, false);
    HostKey(EVT_KEYDOWN, scanLeftShift, 0, false);
    HostKey(EVT_KEYDOWN, scanSpace, ' ', false);
    HostKey(EVT_KEYUP, scanSpace, ' ', false);  // already let go: no second key-up
    ASSERT_TRUE(HostBeginIteration());
    EXPECT_EQ(Queued(), "D75 D42 D57 U57");
    ASSERT_TRUE(HostKeyDown(scanLeft));
    HostFocus(false);  // Left and Shift are let go in another window
    ASSERT_TRUE(HostBeginIteration());
    EXPECT_EQ(Queued(), "U42 U75");
    EXPECT_FALSE(HostKeyDown(scanLeft));
    EXPECT_FALSE(HostKeyDown(scanLeftShift));
    HostFocus(true);  // coming back lets nothing go twice
    ASSERT_TRUE(HostBeginIteration());
    EXPECT_EQ(Queued(), "");
}

TEST_F(Host, AKeyStillPendingWhenTheFocusGoesIsLetGoToo) {
    HostKey(EVT_KEYDOWN, scanRight, 0, false);
    HostFocus(false);
    ASSERT_TRUE(HostBeginIteration());
    EXPECT_EQ(Queued(), "D77 U77");
    EXPECT_FALSE(HostKeyDown(scanRight));
}

TEST_F(Host, AltEnterAndF12AreTheHostsOwnAndNeverReachTheGame) {
    HostKey(EVT_KEYDOWN, scanEnter, '\r', true);
    HostKey(EVT_KEYREPEAT, scanEnter, '\r', true);
    HostKey(EVT_KEYUP, scanEnter, '\r', false);  // Alt let go first: the key-up is still the host's
    HostKey(EVT_KEYDOWN, scanF12, 0, false);
    HostKey(EVT_KEYUP, scanF12, 0, false);
    ASSERT_TRUE(HostBeginIteration());
    EXPECT_EQ(Queued(), "");
    EXPECT_EQ(deviceLog, "fullscreen");
    EXPECT_EQ(modeSwitches, "0");
    HostKey(EVT_KEYDOWN, scanEnter, '\r', true);  // and back
    HostKey(EVT_KEYUP, scanEnter, '\r', true);
    EXPECT_EQ(deviceLog, "fullscreen window");
    EXPECT_EQ(modeSwitches, "01");
    HostKey(EVT_KEYDOWN, scanEnter, '\r', false);  // Enter alone is the game's
    HostKey(EVT_KEYUP, scanEnter, '\r', false);
    ASSERT_TRUE(HostBeginIteration());
    EXPECT_EQ(Queued(), "D28 U28");
}

// F9 mutes and unmutes the sound; like F12 it never reaches the game, and a key held down
// switches once.
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)  // the pictures folder is the known folder on Windows
// F12 as a player uses it: each press a new numbered PNG in the pictures folder, never over the one
// before, with the colours of the palette the frame was shown with.
class Screenshots : public Host {
protected:
    void SetUp() override {
        Host::SetUp();
        folder = MakeTemporaryFolder("bm-shots");
        SetEnvironment("XDG_PICTURES_DIR", folder.c_str());
    }
    void TearDown() override {
        SetEnvironment("XDG_PICTURES_DIR", nullptr);
        std::filesystem::remove_all(folder);
        Host::TearDown();
    }
    static void PressF12() {
        HostKey(EVT_KEYDOWN, scanF12, 0, false);
        HostKey(EVT_KEYUP, scanF12, 0, false);
    }
    std::string folder;
};

// The RGB of every pixel of the PNG at path; empty when it cannot be read.
std::vector<uint8_t> ReadRgb(const std::string& path) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (image.width != 640 || image.height != 480 ||
        png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
        return {};
    }
    return rgb;
}

TEST_F(Screenshots, EachPressIsANewPictureInThePaletteShown) {
    PaletteEntry palette[256] = {};
    palette[1].red = 200;  // red, green and blue all different: a swap shows
    palette[1].green = 10;
    palette[1].blue = 60;
    palette[2].red = 5;
    palette[2].green = 250;
    palette[2].blue = 130;
    HostRealizePalette(palette);
    std::vector<uint8_t> frame(640 * 480, 1);
    frame[640 * 479 + 639] = 2;  // the last pixel
    HostPresent(frame.data(), 640, 480, 1);
    PressF12();
    const std::string first = folder + "/Brindlemoor/brindlemoor-0001.png";
    const std::string firstBytes = ReadWholeFile(first);
    ASSERT_FALSE(firstBytes.empty()) << "no " << first;
    // The next frame is all colour 2; the palette in force later plays no part in it.
    std::fill(frame.begin(), frame.end(), 2);
    HostPresent(frame.data(), 640, 480, 1);
    palette[2] = {0, 0, 0, 0};
    HostRealizePalette(palette);
    PressF12();
    EXPECT_EQ(ReadWholeFile(first), firstBytes) << "the second press wrote over the first";
    const std::vector<uint8_t> one = ReadRgb(first), two = ReadRgb(folder + "/Brindlemoor/brindlemoor-0002.png");
    ASSERT_FALSE(one.empty());
    ASSERT_FALSE(two.empty()) << "no second screenshot";
    EXPECT_EQ(std::vector<uint8_t>(one.begin(), one.begin() + 3), (std::vector<uint8_t>{200, 10, 60}));
    EXPECT_EQ(std::vector<uint8_t>(one.end() - 3, one.end()), (std::vector<uint8_t>{5, 250, 130}));
    EXPECT_EQ(std::vector<uint8_t>(two.begin(), two.begin() + 3), (std::vector<uint8_t>{5, 250, 130}));
    EXPECT_EQ(notices, "Screenshot saved to " + first + "\nScreenshot saved to " + folder +
                           "/Brindlemoor/brindlemoor-0002.png\n");
}

// A pictures folder that cannot hold the game's folder: nothing is saved anywhere else, and the
// player is told why.
TEST_F(Screenshots, AnUnusablePicturesFolderIsToldAndNothingIsSavedElsewhere) {
    const std::string blocked = folder + "/Brindlemoor";
    std::ofstream(blocked) << "a file where the folder would be\n";
    std::vector<uint8_t> frame(640 * 480, 1);
    HostPresent(frame.data(), 640, 480, 1);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    testing::internal::CaptureStderr();
    PressF12();
    const std::string told = testing::internal::GetCapturedStderr();
    std::filesystem::current_path(before);
    const std::string why = "cannot make the folder " + blocked + " (Not a directory)";
    EXPECT_EQ(told, "Screenshot not saved: " + why + "\n");
    EXPECT_EQ(notices, "Screenshot not saved: " + why + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder + "/brindlemoor-0001.png")) << "saved into the current folder instead";
}
#endif

TEST_F(Host, F9MutesAndUnmutesAndNeverReachesTheGame) {
    ASSERT_FALSE(SoundMuted());
    HostKey(EVT_KEYDOWN, scanF1 + 8, 0, false);
    HostKey(EVT_KEYREPEAT, scanF1 + 8, 0, false);
    HostKey(EVT_KEYDOWN, scanF1 + 8, 0, false);  // held: a second key-down from the system
    HostKey(EVT_KEYUP, scanF1 + 8, 0, false);
    EXPECT_TRUE(SoundMuted());
    HostKey(EVT_KEYDOWN, scanF1 + 8, 0, false);
    HostKey(EVT_KEYUP, scanF1 + 8, 0, false);
    EXPECT_FALSE(SoundMuted());
    // Held when the focus went and let go elsewhere: the next press on coming back mutes.
    HostKey(EVT_KEYDOWN, scanF1 + 8, 0, false);
    HostFocus(false);
    HostFocus(true);
    EXPECT_TRUE(SoundMuted());
    HostKey(EVT_KEYDOWN, scanF1 + 8, 0, false);
    HostKey(EVT_KEYUP, scanF1 + 8, 0, false);
    EXPECT_FALSE(SoundMuted());
    ASSERT_TRUE(HostBeginIteration());
    EXPECT_EQ(Queued(), "");
}

// The sound opens once the first picture is shown, not before (however long it takes to open, the
// title is not held back); then each iteration hands it its 800 frames (after a cushion of silence
// the first time). A sound that cannot open leaves the window open and the game going, silently.
TEST_F(Host, TheSoundOpensWithTheFirstPictureAndTakes800FramesAnIteration) {
    const std::vector<uint8_t> picture(640 * 480, 3);
    for (bool opens : {true, false}) {
        HostCloseWindow();
        soundOpens = opens;
        soundOpenings = soundFrames = soundCloses = 0;
        ASSERT_TRUE(HostOpenWindow("Brindlemoor", 640, 480));
        ASSERT_TRUE(HostBeginIteration());
        HostEndIteration();
        EXPECT_EQ(soundOpenings, 0) << "before the first picture";
        HostPresent(picture.data(), 640, 480, 1);
        EXPECT_EQ(soundOpenings, 1);
        HostPresent(picture.data(), 640, 480, 1);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(HostBeginIteration());
            HostEndIteration();
        }
        EXPECT_EQ(soundOpenings, 1) << "opened once";
        EXPECT_EQ(soundFrames, opens ? SoundFeed::cushionFrames + 3 * 800 : 0);
        HostCloseWindow();
        EXPECT_EQ(soundCloses, opens ? 1 : 0) << "what never opened is not closed";
    }
    soundOpens = true;
}

// BRINDLEMOOR_TIMING_LOG: what the device notes, each key-down and each present, on any device.
TEST_F(Host, TheTimingLogHasTheDevicesNoteAKeyAndEveryPresent) {
    HostCloseWindow();
    const std::string log = MakeTemporaryFolder("timing") + "/timing.log";
    SetEnvironment("BRINDLEMOOR_TIMING_LOG", log.c_str());
    ASSERT_TRUE(HostOpenWindow("Brindlemoor", 640, 480));
    SetEnvironment("BRINDLEMOOR_TIMING_LOG", nullptr);
    HostTimingNote("renderer fake");
    HostKey(EVT_KEYDOWN, scanSpace, ' ', false);
    HostKey(EVT_KEYUP, scanSpace, ' ', false);
    std::vector<uint8_t> frame(640 * 480);
    HostPresent(frame.data(), 640, 480, 0);
    HostHidden(true);
    HostHidden(false);  // shown again: a present of its own
    HostCloseWindow();
    std::vector<std::string> lines;
    {
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    std::string words;
    for (const std::string& line : lines) words += line.substr(0, line.find(' ')) + ' ';
    EXPECT_EQ(words, "renderer key present present ");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "renderer fake");
    EXPECT_EQ(lines[1].substr(lines[1].rfind(' ')), " 57");  // Space's scan code
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(log).parent_path(), ignored);
}

// A second frame in one iteration waits for its turn with the first still the one the device holds.
TEST_F(Host, ASecondFrameWaitsForItsTurnWithTheFirstStillShown) {
    std::vector<uint8_t> first(640 * 480, 1), second(640 * 480, 2);
    heldAtWaits.clear();
    ASSERT_TRUE(HostBeginIteration());
    HostPresent(first.data(), 640, 480, 1);
    HostPresent(second.data(), 640, 480, 1);
    HostEndIteration();
    EXPECT_EQ(heldAtWaits, "1");
    ASSERT_NE(heldPicture, nullptr);
    EXPECT_EQ(heldPicture[0], 2);
    HostCloseWindow();
    heldPicture = nullptr;
}

// A timedemo: as fast as the machine goes, every iteration its own, nothing from the player.
class UnpacedRun : public ScriptRun {
public:
    bool Paced() const override { return false; }
    bool TakesPlayerInput() const override { return false; }
    bool BeginIteration() override { return true; }
    void EndIteration() override {}
    bool WaitForEvent() override { return false; }
    bool Delivered(const KeyEvent&) override { return true; }
    void Closed() override {}
    void Stop() override {}
    bool Stopped() const override { return false; }
    void FrameShown() override {}
};

// A timedemo mixes as a played game does, but its iterations come faster than sound is heard: the
// device's sound is never opened or handed a frame.
TEST_F(Host, ATimedemoOutputsNoSound) {
    HostCloseWindow();
    UnpacedRun timedemo;
    UseScriptRun(&timedemo);
    soundOpenings = soundFrames = soundCloses = 0;
    const std::vector<uint8_t> picture(640 * 480, 3);
    ASSERT_TRUE(HostOpenWindow("Brindlemoor", 640, 480));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(HostBeginIteration());
        HostPresent(picture.data(), 640, 480, 1);
        HostEndIteration();
    }
    HostCloseWindow();
    UseScriptRun(nullptr);
    EXPECT_EQ(soundOpenings, 0);
    EXPECT_EQ(soundFrames, 0);
    EXPECT_EQ(soundCloses, 0);
}

// A device that names nothing but itself (as the headless one) gets the host's own calls: a window
// that opens, the picture's own size to map the mouse through, the close box answered Yes, no
// switch to full screen.
TEST_F(Host, ADeviceThatNamesNoCallsGetsTheHostsOwn) {
    const Device bare = {.name = "bare"};
    UseDevice(&bare);  // the fake device's window closed first
    EXPECT_EQ(deviceLog, "close");
    deviceLog.clear();
    ASSERT_TRUE(HostOpenWindow("Brindlemoor", 640, 480));
    HostMouse(EVT_MOUSEDOWN, 1, 639, 479);
    HostKey(EVT_KEYDOWN, scanEnter, 0, true);  // Alt+Enter: nothing to switch
    HostCloseRequested();
    EXPECT_FALSE(HostBeginIteration());
    KeyEvent click;
    ASSERT_TRUE(HostTakeEvent(&click, EVT_MOUSEDOWN));
    EXPECT_EQ(click.whereX, 639);
    EXPECT_EQ(click.whereY, 479);
    EXPECT_EQ(modeSwitches, "");
    EXPECT_EQ(deviceLog, "");
}

TEST_F(Host, TheCloseBoxAnsweredNoChangesNothingAndYesEndsTheLoop) {
    answerYes = false;
    HostCloseRequested();
    EXPECT_TRUE(HostBeginIteration());
    answerYes = true;
    HostKey(EVT_KEYDOWN, scanSpace, ' ', false);
    HostCloseRequested();
    HostKey(EVT_KEYUP, scanSpace, ' ', false);
    EXPECT_FALSE(HostBeginIteration());  // the events before the close still reached the game
    EXPECT_EQ(Queued(), "D57");
    EXPECT_EQ(deviceLog, "asked:no asked:yes");
    EXPECT_EQ(questionAsked, "Confirm Exit: Are you sure you want to quit?");
}

// The one way out, on every path: the hook, then the window closed, then the device's end, and the
// exit code the hook answered back where the game was started.
int HookSaysSeven(int code) {
    Note("hook:" + std::to_string(code));
    return 7;
}

int CloseBoxOnAWaitingPicture(int, char**) {
    HostSetGameEndHook(HookSaysSeven);
    HostCloseRequested();
    HostWaitForEvent();
    Note("after");  // never here
    return 0;
}

int FatalErrorInTheGame(int, char**) {
    HostSetGameEndHook(HookSaysSeven);
    HostFatalError("Couldn't find file chrome.bmp");
}

TEST_F(Host, TheCloseBoxWhileAPictureWaitsRunsTheHookThenClosesTheWindow) {
    EXPECT_EQ(HostRunGame(CloseBoxOnAWaitingPicture, 0, nullptr), 7);
    EXPECT_EQ(deviceLog, "asked:yes hook:0 close");
}

TEST_F(Host, AFatalErrorShowsTheBoxThenRunsTheHookAndEndsWithOne) {
    int ended = -1;
    const std::optional<std::string> said = StderrOf([&] { ended = HostRunGame(FatalErrorInTheGame, 0, nullptr); });
    EXPECT_EQ(ended, 1);
    if (said) {
        EXPECT_EQ(*said, "Couldn't find file chrome.bmp\n");
    }
    EXPECT_EQ(deviceLog, "box:Fatal Error!: Couldn't find file chrome.bmp hook:1 close");
}

// A device whose process outlives the game (a core inside a front end) hears that the game is over,
// with the exit code, once the hook has run and the window is closed, and then has control back
// where it started the game.
void EndNoted(int exitCode) { Note("end:" + std::to_string(exitCode)); }

int GameThatQuits(int, char**) {
    HostSetGameEndHook(HookSaysSeven);
    HostEndGame(0);
}

int ScriptRefusedMidway(int, char**) {
    HostSetGameEndHook(HookSaysSeven);
    HostAbandonGame(2);
}

TEST_F(Host, ADeviceHearsTheEndAfterTheHookAndTheCloseThenHasControlBack) {
    Device noting = fakeDevice;
    noting.endGame = EndNoted;
    UseDevice(&noting);
    ASSERT_TRUE(HostOpenWindow("Brindlemoor", 640, 480));
    deviceLog.clear();
    EXPECT_EQ(HostRunGame(GameThatQuits, 0, nullptr), 7);
    EXPECT_EQ(HostRunGame(ScriptRefusedMidway, 0, nullptr), 2);
    // An abandoned run is no game's end: the hook is left out.
    EXPECT_EQ(deviceLog, "hook:0 close end:7 end:2");
    HostSetGameEndHook(nullptr);
}

}  // namespace
