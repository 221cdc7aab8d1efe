// The host's loop: the device it shows the game on, the script run that may drive it, the pace, the
// host's own keys, focus and minimising, the picture last shown, and the one way the game ends.
#include "platform/host/host.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/contract/display.h"
#include "platform/contract/keys.h"
#include "platform/files/bmp_encode.h"
#include "platform/files/png_encode.h"
#include "platform/host/colours.h"
#include "platform/host/device.h"
#include "platform/host/input.h"
#include "platform/host/mixer.h"
#include "platform/host/pacer.h"
#include "platform/host/player_settings.h"
#include "platform/host/saved_state.h"
#include "platform/host/scaling.h"
#include "platform/host/screenshots.h"
#include "platform/host/script_run.h"
#include "platform/host/sound_output.h"
#include "platform/host/timing_log.h"
#include "platform/os/clock.h"
#include "platform/os/os.h"

namespace {

// What a program gets before it chose a device: nothing is shown and no clock runs, so it never
// waits.
bool NoWindow(const char*, int, int, bool) {
    std::fprintf(stderr, "Cannot open the window: this program has no device to show the game on\n");
    return false;
}
int64_t NoClock() { return 0; }
void NoSleep(int64_t) {}

const Device noDevice = {.name = "none", .open = NoWindow, .now = NoClock, .sleepUntil = NoSleep};

struct Window {
    bool open = false;
    int width = 0;
    int height = 0;
    bool fullScreen = false;
    bool hidden = false;
    bool presentedThisIteration = false;
    bool enterHeldWithAlt = false;  // the Enter of an Alt+Enter: its key-up is not passed on
    bool f12Held = false;
    bool soundWanted = false;     // the sound opens once the first picture is shown
    bool shownSinceWait = false;  // a frame was shown since a played script's picture last waited
    int64_t noticeUntil = 0;      // when the notice in the title goes; 0 for none
    std::vector<uint8_t> frame;   // the frame last shown, black before the first
    bool hasFrame = false;
    PaletteEntry frameColours[256] = {};  // its palette, for screenshots
    uint32_t colours[256] = {};           // the colour table it went through
};

Window window;
PaletteEntry paletteInForce[256];  // the palette in force on the display

// --- The host's own calls, for a device that names none of its own ---------------------------

bool OpenNothing(const char*, int, int, bool) { return true; }
void Nothing() {}
void ShowNothing(const uint8_t*, const uint32_t*) {}
void NothingComes(int) {}
bool NobodyToAsk(const char*, const char*) { return true; }
void NoBox(const char*, const char*) {}
bool StaysAsItIs(bool) { return false; }
void ThePicturesOwnSize(int* width, int* height) {
    *width = window.width;
    *height = window.height;
}
void NowhereToTell(const char*) {}

Device WithTheHostsOwnCalls(const Device& chosen) {
    Device full = chosen;
    if (full.open == nullptr) full.open = OpenNothing;
    if (full.close == nullptr) full.close = Nothing;
    if (full.present == nullptr) full.present = ShowNothing;
    if (full.takeEvents == nullptr) full.takeEvents = NothingComes;
    if (full.now == nullptr) full.now = MonotonicNanos;
    if (full.sleepUntil == nullptr) full.sleepUntil = SleepUntilNanos;
    if (full.confirm == nullptr) full.confirm = NobodyToAsk;
    if (full.showFatalError == nullptr) full.showFatalError = NoBox;
    if (full.setFullScreen == nullptr) full.setFullScreen = StaysAsItIs;
    if (full.outputSize == nullptr) full.outputSize = ThePicturesOwnSize;
    if (full.showNotice == nullptr) full.showNotice = NowhereToTell;
    return full;
}

// The device in use, with the host's own calls wherever it names none (device.h says what each
// one does).
const Device* deviceChosen = &noDevice;
Device deviceInUse = WithTheHostsOwnCalls(noDevice);

ScriptRun* scriptRun = nullptr;
FrameworkListener listener = {nullptr, nullptr, nullptr};
GameEndHook gameEndHook = nullptr;

int64_t DeviceNow() { return deviceInUse.now(); }
void DeviceSleepUntil(int64_t when) { deviceInUse.sleepUntil(when); }
Pacer pacer({DeviceNow, DeviceSleepUntil});

// How long a screen waiting for a key waits for the device at a time.
constexpr int waitSliceMs = 10;
// How long a played script lets a picture that waits for a key stay in view.
constexpr int64_t playedPictureNanos = 1000LL * 1000000;
// How long a notice (a screenshot saved) stays in the title.
constexpr int64_t noticeNanos = 2000LL * 1000000;

// The host's texts in the device's boxes.
const char* const exitQuestionTitle = "Confirm Exit";
const char* const exitQuestion = "Are you sure you want to quit?";
const char* const fatalErrorTitle = "Fatal Error!";

uint32_t NowMillis() { return uint32_t(uint64_t(deviceInUse.now() / 1000000)); }

bool FollowsScript() { return scriptRun != nullptr; }
bool PlayerInputReachesGame() { return scriptRun == nullptr || scriptRun->TakesPlayerInput(); }

bool CheckDelivery(const PendingInput& input) {
    if (scriptRun == nullptr) return true;
    return scriptRun->Delivered(input.event);
}

// The frame last shown, to the device: a new picture or the same one again (the window back from
// minimised or in its other mode).
void ShowTheFrame() {
    const int64_t processorBefore = TimingBeforePresent();
    deviceInUse.present(window.frame.data(), window.colours);
    LogPresent(processorBefore);
}

void ExpireNotice() {
    if (window.noticeUntil != 0 && deviceInUse.now() >= window.noticeUntil) {
        window.noticeUntil = 0;
        deviceInUse.showNotice(nullptr);
    }
}

void SwitchFullScreen(bool toFullScreen) {
    if (toFullScreen == window.fullScreen) return;
    if (!deviceInUse.setFullScreen(toFullScreen)) return;
    window.fullScreen = toFullScreen;
    if (window.hasFrame) ShowTheFrame();
    if (listener.modeSwitch != nullptr) listener.modeSwitch(toFullScreen ? 0 : 1);
    FullScreenSettingChanged(toFullScreen);
}

[[noreturn]] void EndAfterClose() {
    if (scriptRun != nullptr) scriptRun->Closed();
    HostEndGame(0);
}

// Takes input, waiting up to waitMs for some; where the device keeps the pace, until the next
// frame's turn instead.
void TakeEventsAWhile(int waitMs) {
    if (deviceInUse.awaitFrame == nullptr) {
        deviceInUse.takeEvents(waitMs);
        return;
    }
    deviceInUse.awaitFrame(false);
    deviceInUse.takeEvents(0);
}

// A played script's picture that waits for a key stays in view a moment when paced; the keyboard
// can still stop it meanwhile.
void HoldPlayedPicture() {
    if (!scriptRun->Paced() || !window.shownSinceWait || !window.open) return;
    const int64_t until = deviceInUse.now() + playedPictureNanos;
    while (!scriptRun->Stopped() && deviceInUse.now() < until) TakeEventsAWhile(waitSliceMs);
}

}  // namespace

// --- Set-up ------------------------------------------------------------------------------------

// Another device: a window still open is closed on the device that opened it.
void UseDevice(const Device* chosen) {
    if (chosen == nullptr) chosen = &noDevice;
    if (chosen == deviceChosen) return;
    HostCloseWindow();
    deviceChosen = chosen;
    deviceInUse = WithTheHostsOwnCalls(*chosen);
}
void UseScriptRun(ScriptRun* chosen) { scriptRun = chosen; }
void HostListen(const FrameworkListener& heard) { listener = heard; }

// --- The window --------------------------------------------------------------------------------

bool HostOpenWindow(const char* title, int width, int height) {
    HostCloseWindow();
    const bool paced = scriptRun == nullptr || scriptRun->Paced();
    OpenTimingLog();  // first, so that the device can note in it how it shows the picture
    if (!deviceInUse.open(title, width, height, paced)) {
        CloseTimingLog();
        return false;
    }
    window.open = true;
    window.width = width;
    window.height = height;
    window.frame.assign(size_t(width) * size_t(height), 0);
    BuildColourTable(nullptr, deviceInUse.colourOrder, window.colours);
    pacer.Restart();
    // A timedemo (unpaced) mixes every iteration's sound as a played game does, but outputs
    // nothing: its iterations come faster than the sound could be heard. Otherwise the sound opens
    // once the first picture is on the screen, so that however long the sound device takes to
    // open (or to fail: a tenth of a second on a machine without one), the title is not held back.
    // The player's settings, in a program that keeps them; full screen straight away when they
    // ask for it.
    if (paced && ApplyPlayerSettings() && deviceInUse.setFullScreen(true)) window.fullScreen = true;
    window.soundWanted = paced;
    return true;
}

void HostCloseWindow() {
    if (!window.open) return;
    CloseSoundOutput();
    deviceInUse.close();
    CloseTimingLog();
    window = Window();
}

void HostRealizePalette(const PaletteEntry* entries) { std::memcpy(paletteInForce, entries, sizeof paletteInForce); }

const PaletteEntry* HostPalette() { return paletteInForce; }

void HostPresent(const uint8_t* pixels, int width, int height, int waitForRetrace) {
    if (!window.open || pixels == nullptr || width != window.width || height != window.height) return;
    // The iteration's wait came before its input; a second frame in the same iteration (a picture
    // shown from inside it) waits its turn, the frame before it still the one shown. A timedemo
    // never waits.
    const bool paced = (scriptRun == nullptr || scriptRun->Paced()) && deviceInUse.awaitFrame == nullptr;
    if (waitForRetrace && paced && window.presentedThisIteration) pacer.WaitForNextIteration();
    std::memcpy(window.frame.data(), pixels, window.frame.size());
    std::memcpy(window.frameColours, paletteInForce, sizeof paletteInForce);
    window.hasFrame = true;
    BuildColourTable(paletteInForce, deviceInUse.colourOrder, window.colours);
    window.presentedThisIteration = true;
    window.shownSinceWait = true;
    if (!window.hidden || FollowsScript()) ShowTheFrame();
    if (window.soundWanted) {
        window.soundWanted = false;
        // A device whose sound cannot be had has said why on stderr; the player sees it too.
        if (!OpenSoundOutput(deviceInUse.sound, PacerClock{DeviceNow, DeviceSleepUntil},
                             deviceInUse.awaitFrame != nullptr) &&
            deviceInUse.sound != nullptr) {
            HostShowNotice("No sound");
        }
    }
    if (scriptRun != nullptr) scriptRun->FrameShown();
}

// Each iteration first waits for its turn in the 60 a second, then takes the input: the keys a
// frame answers are those that arrived up to the moment its work began. Minimised, with nothing
// shown, the loop keeps the same beat.
bool HostBeginIteration() {
    if (deviceInUse.awaitFrame != nullptr) {
        deviceInUse.awaitFrame(true);
    } else if (scriptRun == nullptr || scriptRun->Paced()) {
        pacer.WaitForNextIteration();
    }
    window.presentedThisIteration = false;
    ExpireNotice();
    deviceInUse.takeEvents(0);
    if (scriptRun != nullptr && !scriptRun->TakesPlayerInput()) {
        // A played script: the player's input only stopped it (Escape, the close box).
        return scriptRun->BeginIteration();
    }
    if (!input::DeliverAll(CheckDelivery)) {
        if (scriptRun != nullptr) scriptRun->Closed();
        return false;
    }
    return scriptRun == nullptr || scriptRun->BeginIteration();
}

void HostEndIteration() {
    MixSoundIteration();
    if (scriptRun != nullptr) scriptRun->EndIteration();
}

// --- Input -------------------------------------------------------------------------------------

bool HostPostEvent(const KeyEvent& event) { return input::Post(event); }
bool HostTakeEvent(KeyEvent* event, uint16_t mask) { return input::Take(event, mask); }
void HostSetKeyState(uint8_t scanCode, bool down) { input::SetKeyState(scanCode, down); }
bool HostKeyDown(uint8_t scanCode) { return input::KeyDown(scanCode); }
void HostResetInput() { input::Reset(); }

// A picture waits: one event reaches it at a time.
void HostWaitForEvent() {
    if (scriptRun != nullptr && !scriptRun->TakesPlayerInput()) {
        HoldPlayedPicture();
        window.shownSinceWait = false;
        deviceInUse.takeEvents(0);
        if (!scriptRun->WaitForEvent()) HostEndGame(0);
        return;
    }
    ExpireNotice();
    if (!input::HasPending()) TakeEventsAWhile(window.open ? waitSliceMs : 0);
    if (!window.open && !input::HasPending()) {
        // Nothing to take input from: wait as a window would, without spinning.
        deviceInUse.sleepUntil(deviceInUse.now() + int64_t(waitSliceMs) * 1000000);
    }
    bool closed = false;
    input::DeliverOne(CheckDelivery, &closed);
    if (closed) EndAfterClose();
}

// --- What devices report -----------------------------------------------------------------------

void HostKey(uint16_t type, uint8_t scanCode, uint8_t ascii, bool alt) {
    if (type == EVT_KEYDOWN) LogKeyDown(scanCode);
    // F12 is the host's own key: the game never sees it.
    if (scanCode == scanF12) {
        if (type == EVT_KEYDOWN && !window.f12Held) HostTakeScreenshot();
        window.f12Held = type != EVT_KEYUP;
        return;
    }
    // The settings' keys (the volume, the sound and the music off and on); the game never sees
    // them either.
    if (SettingsKey(type, scanCode)) return;
    if (scanCode == scanEnter && type != EVT_KEYUP && alt) {
        const bool first = !window.enterHeldWithAlt && type == EVT_KEYDOWN;
        window.enterHeldWithAlt = true;
        if (first) SwitchFullScreen(!window.fullScreen);
        return;
    }
    if (scanCode == scanEnter && type == EVT_KEYUP && window.enterHeldWithAlt) {
        window.enterHeldWithAlt = false;
        return;
    }
    if (!PlayerInputReachesGame()) {
        // A script is playing: the keyboard only stops it.
        if (scanCode == scanEscape && type == EVT_KEYDOWN) scriptRun->Stop();
        return;
    }
    if (scanCode == scanNone && ascii == 0) return;
    input::QueueKey(type, scanCode, ascii, NowMillis());
}

void HostMouse(uint16_t type, uint32_t buttons, int x, int y) {
    if (!PlayerInputReachesGame() || !window.open) return;
    int outputWidth = 0, outputHeight = 0;
    deviceInUse.outputSize(&outputWidth, &outputHeight);
    const CrispScale plan = PlanCrispScale(window.width, window.height, outputWidth, outputHeight);
    int frameX = 0, frameY = 0;
    MapToFrame(plan, window.width, window.height, x, y, &frameX, &frameY);
    input::QueueMouse(type, buttons, frameX, frameY, NowMillis());
}

void HostCloseRequested() {
    if (!PlayerInputReachesGame()) {
        // A played script is stopped without a question.
        scriptRun->Stop();
        return;
    }
    if (deviceInUse.confirm(exitQuestionTitle, exitQuestion)) input::QueueClose();
}

// A key let go while the window had no focus never tells us: every held key is let go on leaving,
// with the key-up events the game would have seen.
void HostFocus(bool hasFocus) {
    if (!hasFocus) {
        window.enterHeldWithAlt = false;
        window.f12Held = false;
        ReleaseSettingsKeys();
        if (PlayerInputReachesGame()) input::ReleaseHeldKeys(NowMillis());
    }
    if (listener.activate != nullptr) listener.activate(hasFocus ? 1 : 0);
}

// While a script is recorded or played the game keeps drawing when minimised: a script has no word
// for it, and the frames drawn move the objects.
void HostHidden(bool hidden) {
    window.hidden = hidden;
    if (!FollowsScript() && listener.suspend != nullptr) listener.suspend(hidden ? 1 : 2);
    if (!hidden && window.hasFrame) ShowTheFrame();
}

void HostTimingNote(const char* line) { LogNote(line); }

void HostFullScreenChanged(bool fullScreen) {
    if (fullScreen == window.fullScreen) return;
    window.fullScreen = fullScreen;
    if (listener.modeSwitch != nullptr) listener.modeSwitch(fullScreen ? 0 : 1);
    FullScreenSettingChanged(fullScreen);
}

void HostShowNotice(const char* text) {
    deviceInUse.showNotice(text);
    window.noticeUntil = deviceInUse.now() + noticeNanos;
    if (window.noticeUntil == 0) window.noticeUntil = 1;
}

// --- The way the game ends ---------------------------------------------------------------------

namespace {

// The host's own end of a game: what HostEndGame throws to reach the HostRunGame that started it.
struct GameOver {
    int exitCode;
};

[[noreturn]] void ReturnToRunGame(int exitCode) { throw GameOver{exitCode}; }

// Runs the hook (once, even when the hook itself ends the game) and gives the exit code it answers.
int RunGameEndHook(int exitCode) {
    GameEndHook hook = gameEndHook;
    gameEndHook = nullptr;
    return hook != nullptr ? hook(exitCode) : exitCode;
}

// What is written is out, the window is closed, the device hears of the end, and the game is
// over: back to the HostRunGame that started it.
[[noreturn]] void EndThroughTheDevice(int exitCode) {
    std::fflush(stdout);
    std::fflush(stderr);
    HostCloseWindow();
    if (deviceInUse.endGame != nullptr) deviceInUse.endGame(exitCode);
    ReturnToRunGame(exitCode);
}

}  // namespace

int HostRunGame(GameEntry entry, int argc, char** argv) {
    try {
        return RunGameEndHook(entry != nullptr ? entry(argc, argv) : 0);
    } catch (const GameOver& over) {
        return over.exitCode;
    }
}

void HostSetGameEndHook(GameEndHook hook) { gameEndHook = hook; }

void HostEndGame(int exitCode) { EndThroughTheDevice(RunGameEndHook(exitCode)); }

void HostAbandonGame(int exitCode) { EndThroughTheDevice(exitCode); }

void HostFatalError(const char* message) {
    if (message == nullptr) message = "";
    std::fflush(stdout);
    // One line on stderr, whatever the message holds.
    for (const char* c = message; *c != '\0'; ++c) std::fputc(*c == '\n' || *c == '\r' ? ' ' : *c, stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    deviceInUse.showFatalError(fatalErrorTitle, message);
    RunGameEndHook(1);  // a fatal error ends with 1 whatever the hook answers
    EndThroughTheDevice(1);
}

// --- Pictures ----------------------------------------------------------------------------------

bool HostDumpFrame(const char* path, std::string* why) {
    static std::vector<uint8_t> black;
    const uint8_t* pixels = window.hasFrame ? window.frame.data() : nullptr;
    int width = window.width, height = window.height;
    if (pixels == nullptr || width <= 0) {
        width = screenWidth;
        height = screenHeight;
        black.assign(size_t(width) * size_t(height), 0);
        pixels = black.data();
    }
    return IsPngPath(path) ? WritePngFile(path, width, height, pixels, paletteInForce, why)
                           : WriteBitmapFile(path, width, height, pixels, paletteInForce, why);
}

void HostTakeScreenshot() {
    if (!window.hasFrame) {
        std::fprintf(stderr, "Screenshot not taken: nothing has been shown yet\n");
        return;
    }
    std::string path, why;
    if (deviceInUse.saveScreenshot != nullptr) {
        std::vector<uint8_t> rgb(window.frame.size() * 3);
        for (size_t i = 0; i < window.frame.size(); ++i) {
            const PaletteEntry& colour = window.frameColours[window.frame[i]];
            rgb[i * 3] = colour.red;
            rgb[i * 3 + 1] = colour.green;
            rgb[i * 3 + 2] = colour.blue;
        }
        if (deviceInUse.saveScreenshot("brindlemoor.png", rgb.data(), window.width, window.height)) {
            path = "brindlemoor.png";
        } else {
            why = "the page could not offer it";
        }
    } else {
        std::string folder;
        if (ScreenshotFolder(PicturesFolder(), &folder, &why)) {
            path = SaveScreenshot(folder, window.width, window.height, window.frame.data(), window.frameColours, &why);
        }
    }
    if (path.empty()) {
        std::fprintf(stderr, "Screenshot not saved: %s\n", why.c_str());
        HostShowNotice(("Screenshot not saved: " + why).c_str());
    } else {
        PrintLine(path.c_str());
        HostShowNotice(("Screenshot saved to " + path).c_str());
    }
}

// --- Saved states -------------------------------------------------------------------------------

void SaveHostState(StateWriter& out) {
    out.Tag("HOST");
    out.Bytes(paletteInForce, sizeof paletteInForce);
    for (bool flag : {window.presentedThisIteration, window.shownSinceWait, window.enterHeldWithAlt, window.f12Held}) {
        out.Value(uint8_t(flag));
    }
}

bool LoadHostState(StateReader& in) {
    PaletteEntry readPalette[256];
    uint8_t flags[4] = {};
    if (!in.Tag("HOST") || !in.Bytes(readPalette, sizeof readPalette) || !in.Bytes(flags, sizeof flags)) return false;
    for (uint8_t flag : flags) {
        if (!in.Check(flag <= 1, "a flag that is neither set nor clear")) return false;
    }
    if (!in.Applying()) return true;
    std::memcpy(paletteInForce, readPalette, sizeof paletteInForce);
    window.presentedThisIteration = flags[0] != 0;
    window.shownSinceWait = flags[1] != 0;
    window.enterHeldWithAlt = flags[2] != 0;
    window.f12Held = flags[3] != 0;
    return true;
}
