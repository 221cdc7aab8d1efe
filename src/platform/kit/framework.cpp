// The game framework: driver options, the 640 x 480 x 8 mode and its back buffer, the page swap,
// the callbacks and the main loop that dispatches to them.
#include "platform/contract/framework.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <string>
#include <vector>

#include "platform/contract/kit.h"
#include "platform/host/host.h"
#include "platform/contract/saved_state.h"
#include "platform/os/command_line.h"
#include "platform/contract/display.h"
#include "platform/kit/kit_internal.h"
#include "platform/os/os.h"

namespace {

constexpr int modeWidth = screenWidth;
constexpr int modeHeight = screenHeight;
constexpr int modeNumber = 0x101;  // the one mode the framework offers: 640 x 480, 256 colours
constexpr int titleCapacity = 80;  // 79 characters and the terminator

DriverOptions options = {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 15};
char windowTitle[titleCapacity];
DeviceContext drawDC;
// FrameworkInit hands out this object's address, so the game sees later changes to the mode and
// windowed state through it.
FrameworkContext context;
bool initialised = false;
// The same buffer is presented at each swap, and SetMode clears it; SwapBuffers itself does not.
uint8_t backBuffer[modeWidth * modeHeight];

// Starts true so that drawing works before any notification arrives.
bool active = true;
bool exitRequested = false;

DrawCallback drawCallback = nullptr;
LogicCallback logicCallback = nullptr;
EventCallback keyDownCallback = nullptr;
EventCallback keyRepeatCallback = nullptr;
EventCallback keyUpCallback = nullptr;
EventCallback mouseDownCallback = nullptr;
EventCallback mouseUpCallback = nullptr;
EventCallback mouseMoveCallback = nullptr;
EventCallback eventCallback = nullptr;
ModeSwitchCallback modeSwitchCallback = nullptr;
SuspendCallback suspendCallback = nullptr;
ActivateCallback activateCallback = nullptr;

// The general event callback gets only types without a case here. A key repeat with no repeat
// callback set is dropped, not passed on to it.
void Dispatch(KeyEvent* event) {
    EventCallback callback;
    switch (event->type) {
        case EVT_KEYDOWN: callback = keyDownCallback; break;
        case EVT_KEYREPEAT: callback = keyRepeatCallback; break;
        case EVT_KEYUP: callback = keyUpCallback; break;
        case EVT_MOUSEDOWN: callback = mouseDownCallback; break;
        case EVT_MOUSEUP: callback = mouseUpCallback; break;
        case EVT_MOUSEMOVE: callback = mouseMoveCallback; break;
        default: callback = eventCallback; break;
    }
    if (callback != nullptr) callback(event);
}

void FrameworkNotifyModeSwitch(int windowed) {
    // Stored first, so a callback that reads the context already sees the new state.
    context.windowed = windowed;
    if (modeSwitchCallback != nullptr) modeSwitchCallback(&context.mode, windowed);
}

// A suspend marks the game inactive, a resume active, before the suspend callback hears of it.
void FrameworkNotifySuspend(int kind) {
    if (kind == 1) active = false;
    if (kind == 2) active = true;
    if (suspendCallback != nullptr) suspendCallback(&drawDC, kind);
}

// Leaves the active flag alone: losing activation does not stop drawing, only a suspend does.
void FrameworkNotifyActivate(int isActive) {
    if (activateCallback != nullptr) activateCallback(isActive);
}

void ListenToTheHost() {
    HostListen(FrameworkListener{FrameworkNotifySuspend, FrameworkNotifyActivate, FrameworkNotifyModeSwitch});
}

}  // namespace

// The loop's flags, the draw DC's palette and whether it is the kit's current DC (SetMode made it
// so); the rest (the mode, the title, the options) is set once at start-up.
void SaveFrameworkState(StateWriter& out) {
    out.Tag("FRMW");
    out.Value(uint8_t(CurrentDC() == &drawDC));
    out.Value(uint8_t(active));
    out.Value(uint8_t(exitRequested));
    out.Value(context.windowed);
    out.Bytes(drawDC.palette, sizeof drawDC.palette);
}

bool LoadFrameworkState(StateReader& in) {
    uint8_t drawing = 0, readActive = 0, readExit = 0;
    int32_t windowed = 0;
    PaletteEntry readPalette[256];
    if (!in.Tag("FRMW") || !in.Value(&drawing) || !in.Value(&readActive) || !in.Value(&readExit) ||
        !in.Value(&windowed) || !in.Bytes(readPalette, sizeof readPalette)) {
        return false;
    }
    if (!in.Check(drawing <= 1 && readActive <= 1 && readExit <= 1, "a flag that is neither set nor clear"))
        return false;
    if (!in.Applying()) return true;
    MakeCurrentDC(drawing != 0 ? &drawDC : nullptr);
    active = readActive != 0;
    exitRequested = readExit != 0;
    context.windowed = windowed;
    std::memcpy(drawDC.palette, readPalette, sizeof drawDC.palette);
    return true;
}

void SetDriverOptions(const DriverOptions* newOptions) {
    if (newOptions != nullptr) options = *newOptions;
}

FrameworkContext* FrameworkInit(const char* title) {
    std::memset(windowTitle, 0, sizeof windowTitle);
    // Copies at most 79 characters; the zeroed array supplies the terminator for a longer title.
    if (title != nullptr) std::strncpy(windowTitle, title, titleCapacity - 1);
    // A repeated call changes only the title and keeps the surface and mode already set.
    if (!initialised) {
        std::memset(&drawDC, 0, sizeof drawDC);
        std::memset(&context, 0, sizeof context);
        context.drawDC = &drawDC;
        initialised = true;
    }
    ListenToTheHost();
    return &context;
}

// The only mode there is: 640 x 480 with 8 bits per pixel, while the bit-depth mask allows 8 bpp.
int FindMode(ModeInfo* mode, int xRes, int yRes, int bitsPerPixel) {
    if (xRes != modeWidth || yRes != modeHeight || bitsPerPixel != 8 || (options.bitDepthMask & 1) == 0) {
        KitSetResult(kitNoMode);
        return 0;
    }
    // A null mode just asks whether the mode is available.
    if (mode != nullptr) {
        mode->mode = modeNumber;
        mode->xRes = modeWidth;
        mode->yRes = modeHeight;
        mode->bitsPerPixel = 8;
        mode->bytesPerLine = screenPitch;
        mode->maxPages = 2;
    }
    return 1;
}

// The last two arguments are ignored. On failure the result code is set and 0 returned.
int SetMode(ModeInfo* mode, int windowed, int, int) {
    if (!initialised) {
        KitSetResult(kitNotInitialised);
        return 0;
    }
    if (mode == nullptr || mode->xRes != modeWidth || mode->yRes != modeHeight || mode->bitsPerPixel != 8) {
        KitSetResult(kitNoMode);
        return 0;
    }
    // Opened before any drawing state changes, so a failure leaves the buffer, DC and context as
    // they were.
    if (!HostOpenWindow(windowTitle, modeWidth, modeHeight)) {
        KitSetResult(kitNoDisplay);
        return 0;
    }
    std::memset(backBuffer, 0, sizeof backBuffer);
    drawDC.surface = backBuffer;
    drawDC.bitsPerPixel = 8;
    drawDC.width = modeWidth;
    drawDC.height = modeHeight;
    drawDC.bytesPerLine = screenPitch;
    // A copy, so the caller's record need not outlive the call.
    context.mode = *mode;
    context.windowed = windowed;
    MakeCurrentDC(&drawDC);
    return 1;
}

void SwapBuffers(int waitForRetrace) {
    // The surface is null until SetMode succeeds, and then there is nothing to present.
    if (drawDC.surface == nullptr) return;
    HostPresent(drawDC.surface, drawDC.width, drawDC.height, waitForRetrace);
}

// In these setters null removes a callback. The pointers are read at each use, so a change made
// inside a callback applies from the next dispatch.
void SetDrawCallback(DrawCallback callback) { drawCallback = callback; }
void SetLogicCallback(LogicCallback callback) { logicCallback = callback; }
void SetKeyDownCallback(EventCallback callback) { keyDownCallback = callback; }
void SetKeyRepeatCallback(EventCallback callback) { keyRepeatCallback = callback; }
void SetKeyUpCallback(EventCallback callback) { keyUpCallback = callback; }
void SetMouseDownCallback(EventCallback callback) { mouseDownCallback = callback; }
void SetMouseUpCallback(EventCallback callback) { mouseUpCallback = callback; }
void SetMouseMoveCallback(EventCallback callback) { mouseMoveCallback = callback; }
void SetEventCallback(EventCallback callback) { eventCallback = callback; }
void SetModeSwitchCallback(ModeSwitchCallback callback) { modeSwitchCallback = callback; }
void SetSuspendCallback(SuspendCallback callback) { suspendCallback = callback; }
void SetActivateCallback(ActivateCallback callback) { activateCallback = callback; }

// One iteration: every queued event to its callback, the logic, then the frame while active.
// ExitMainLoop is looked at only here at the top, so the iteration that asked still finishes.
int MainLoop() {
    while (!exitRequested) {
        // A false here ends the loop before events, logic or drawing run for that iteration.
        if (!HostBeginIteration()) break;
        KeyEvent event;
        while (HostTakeEvent(&event, EVT_EVERYTHING)) Dispatch(&event);
        // Logic runs even while the game is inactive; only drawing is held back.
        if (logicCallback != nullptr) logicCallback();
        if (active && drawCallback != nullptr) drawCallback();
        HostEndIteration();
    }
    // Cleared so that a later MainLoop can run. An ExitMainLoop called before the loop starts
    // makes it return without an iteration.
    exitRequested = false;
    HostCloseWindow();
    return 0;
}

void ExitMainLoop() { exitRequested = true; }

void SetGameEndHook(GameEndHook hook) { HostSetGameEndHook(hook); }

void ExitGame(int code) { HostEndGame(code); }

// The game sees the program path and at most 18 words after it; the rest of a longer command line
// is dropped before the game reads it.
int RunGame(int argc, char** argv, GameEntry entry) {
    constexpr int maxWords = commandLineMaxWords;
    static char programName[] = "brindlemoor";
    char* gameArgv[maxWords + 2];
    int count = 0;
    gameArgv[count++] = (argc > 0 && argv != nullptr && argv[0] != nullptr) ? argv[0] : programName;
    for (int i = 1; i < argc && count <= maxWords; ++i) gameArgv[count++] = argv[i];
    gameArgv[count] = nullptr;
    ListenToTheHost();
    return HostRunGame(entry, count, gameArgv);
}

int RunGameFromCommandLine(int argc, char** argv, GameEntry entry) {
    std::string programPath;
    std::string line;
    if (!ProcessCommandLine(&programPath, &line)) return RunGame(argc, argv, entry);
    std::vector<std::string> words = SplitCommandLine(line);
    if (programPath.empty())
        programPath = (argc > 0 && argv != nullptr && argv[0] != nullptr) ? argv[0] : "brindlemoor";
    std::vector<char*> gameArgv;
    gameArgv.push_back(&programPath[0]);
    for (std::string& word : words) gameArgv.push_back(&word[0]);
    gameArgv.push_back(nullptr);
    return RunGame(int(gameArgv.size() - 1), gameArgv.data(), entry);
}
