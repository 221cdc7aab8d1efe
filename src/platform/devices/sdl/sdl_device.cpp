// The SDL2 device: the game's window, its picture shown through the host's colour table into a
// streaming texture and scaled crisply, and the keyboard, mouse, controller and window events
// reported to the host.
#include <SDL.h>

#if defined(__linux__)
#include <dirent.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/contract/display.h"
#include "platform/contract/keys.h"
#include "platform/devices/sdl/sdl_audio.h"
#include "platform/devices/sdl/sdl_device.h"
#include "platform/devices/sdl/sdl_gamepad.h"
#include "platform/devices/sdl/sdl_keys.h"
#include "platform/devices/sdl/sdl_scaling.h"
#include "platform/devices/sdl/sdl_vsync.h"
#include "platform/devices/sdl/sdl_window_icon.h"
#include "platform/devices/sdl/sdl_x11_errors.h"
#include "platform/host/device.h"

namespace {

const int64_t nanosPerSecond = 1000000000;
const int waitSliceMs = 10;   // longest single wait while the exit question is asked

// --- The clock ---------------------------------------------------------------------------

// A monotonic clock in nanoseconds and a sleep until a point on it. On Linux the sleep is one
// clock_nanosleep to an absolute deadline, which wakes well within a millisecond of it; elsewhere
// SDL_Delay sleeps to the millisecond before the deadline and the rest is waited out in short naps.
#if defined(__linux__)
int64_t ClockNow() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * nanosPerSecond + now.tv_nsec;
}

void SleepUntilTime(int64_t due) {
    timespec deadline;
    deadline.tv_sec = time_t(due / nanosPerSecond);
    deadline.tv_nsec = long(due % nanosPerSecond);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}
#else
int64_t ClockNow() {
    static const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 ticks = SDL_GetPerformanceCounter();
    return int64_t(ticks / frequency) * nanosPerSecond + int64_t((ticks % frequency) * nanosPerSecond / frequency);
}

void SleepUntilTime(int64_t due) {
    for (;;) {
        int64_t remaining = due - ClockNow();
        if (remaining <= 0) return;
        SDL_Delay(remaining > 2000000 ? Uint32(remaining / 1000000 - 1) : 0);
    }
}
#endif

// --- Timing log --------------------------------------------------------------------------

// With BRINDLEMOOR_TIMING_LOG=PATH the window writes "renderer NAME" (SDL's name of the renderer it
// shows the picture with) and then one line per key press and per present to PATH: "key
// MICROSECONDS SCANCODE" when a key-down reaches the back end, "present MICROSECONDS
// CPU_MICROSECONDS PRESENT_CPU_MICROSECONDS" just after a frame was shown, with the processor time
// the game has used so far and the part of it that showing this frame took (from the picture
// handed over to the present done). Times are CLOCK_REALTIME, so that a script can set them
// against the moment it started the game. For measuring the window, never needed to play.
FILE* timingLog = nullptr;

#if defined(__unix__) || defined(__APPLE__)
int64_t ClockMicros(clockid_t clock) {
    timespec now;
    clock_gettime(clock, &now);
    return int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}
#else
enum { CLOCK_REALTIME, CLOCK_PROCESS_CPUTIME_ID };
int64_t ClockMicros(int clock) { return clock == CLOCK_REALTIME ? ClockNow() / 1000 : 0; }
#endif

void OpenTimingLog(SDL_Renderer* renderer) {
    const char* path = SDL_getenv("BRINDLEMOOR_TIMING_LOG");
    if (!path || !*path || timingLog) return;
    timingLog = std::fopen(path, "w");
    if (!timingLog) {
        std::fprintf(stderr, "Cannot write the timing log %s\n", path);
        return;
    }
    SDL_RendererInfo info;
    if (renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0) std::fprintf(timingLog, "renderer %s\n", info.name);
    std::fflush(timingLog);
}

void LogKey(int scanCode) {
    if (!timingLog) return;
    std::fprintf(timingLog, "key %lld %d\n", (long long)ClockMicros(CLOCK_REALTIME), scanCode);
    std::fflush(timingLog);
}

int64_t CpuMicros() { return timingLog ? ClockMicros(CLOCK_PROCESS_CPUTIME_ID) : 0; }

void LogPresent(int64_t cpuBefore) {
    if (!timingLog) return;
    const int64_t cpu = ClockMicros(CLOCK_PROCESS_CPUTIME_ID);
    std::fprintf(timingLog, "present %lld %lld %lld\n", (long long)ClockMicros(CLOCK_REALTIME), (long long)cpu,
                 (long long)(cpu - cpuBefore));
    std::fflush(timingLog);
}

// --- The window --------------------------------------------------------------------------

// Where the player had the window before full screen, to put it back there afterwards.
struct WindowPlace {
    int x = SDL_WINDOWPOS_CENTERED;
    int y = SDL_WINDOWPOS_CENTERED;
    int width = 0;
    int height = 0;
};

// A move or resize of the plain window counts as the player's choice once it has held for this
// long. The window manager's own steps on the way to maximised or back from full screen pass
// through sizes and places of their own, each gone within a few milliseconds.
const int64_t placeSettleNanos = 300 * 1000000LL;

struct GameWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    bool hasFrame = false;
    bool fullScreen = false;
    bool minimised = false;
    std::string title;
    bool paced = true;
    WindowPlace place;                // the plain window's place, as the player last left it
    WindowPlace movedTo;              // where it went last, not yet held long enough to count
    int64_t movedAt = 0;              // when it went there; 0 when nothing is waiting to count
    int64_t returningUntil = 0;       // just out of full screen: until then the window is held to place
};

GameWindow game;

bool CreateTexture() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    game.texture = SDL_CreateTexture(game.renderer, PictureTextureFormat(game.renderer), SDL_TEXTUREACCESS_STREAMING,
                                     game.width, game.height);
    return game.texture != nullptr;
}

bool PlayerChoseRenderer() {
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return driver != nullptr && *driver != '\0';
}

// Whether OpenGL could draw on a graphics card here: on Linux, a graphics driver's device node (the
// kernel's /dev/dri/card* or renderD*, or NVIDIA's own); elsewhere taken to be so.
bool HasGraphicsDriver() {
#if defined(__linux__)
    if (access("/dev/nvidiactl", F_OK) == 0) return true;
    DIR* nodes = opendir("/dev/dri");
    if (nodes == nullptr) return false;
    bool found = false;
    while (const dirent* node = readdir(nodes)) {
        if (std::strncmp(node->d_name, "card", 4) == 0 || std::strncmp(node->d_name, "renderD", 7) == 0) found = true;
    }
    closedir(nodes);
    return found;
#else
    return true;
#endif
}

// The host keeps the beat; the retrace wait is chosen for the display (see sdl_vsync.h). Where the
// renderer SDL offers first is OpenGL on a software rasteriser (a machine without a graphics
// driver), the software renderer takes its place: both show the picture fitted into the letterbox
// on the processor, but the rasteriser then clears, samples and copies out a back buffer of the
// window's size on every present, several times the processor time of the software renderer's
// copy straight into the window. Where there is no graphics driver at all the software renderer is
// made at once: making an OpenGL renderer only to find it on the rasteriser costs some 40 ms of
// the start. A renderer the player names in SDL_RENDER_DRIVER is kept.
SDL_Renderer* CreateRenderer() {
    SDL_Renderer* renderer = nullptr;
    if (!PlayerChoseRenderer() && !HasGraphicsDriver()) renderer = SDL_CreateRenderer(game.window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) renderer = SDL_CreateRenderer(game.window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer && !PlayerChoseRenderer() && OpenGlOnTheProcessor(renderer)) {
        SDL_DestroyRenderer(renderer);
        renderer = SDL_CreateRenderer(game.window, -1, SDL_RENDERER_SOFTWARE);
        // Where the window has no surface of its own to draw into, OpenGL on the rasteriser after all.
        if (!renderer) renderer = SDL_CreateRenderer(game.window, -1, SDL_RENDERER_ACCELERATED);
    }
    if (!renderer) renderer = SDL_CreateRenderer(game.window, -1, SDL_RENDERER_SOFTWARE);
    // A timedemo shows every frame as soon as it is drawn: no waiting for the display.
    if (game.paced) ChooseRetraceWait(renderer, game.window);
    return renderer;
}

// Draws the texture letterboxed at 4:3 with black bars, with crisp pixels, and shows it.
void ShowFrame() {
    if (!game.renderer) return;
    SDL_SetRenderDrawColor(game.renderer, 0, 0, 0, 255);
    // The picture blackens the bars around itself; without one the whole window is black.
    if (!game.hasFrame || !game.texture || !ShowCrispPicture(game.renderer, game.texture)) {
        SDL_RenderClear(game.renderer);
    }
    SDL_RenderPresent(game.renderer);
}

// After the graphics device was lost the texture must be made again; the host gives the picture
// once more.
void RecreateTexture() {
    DropCrispScaling();
    if (game.texture) SDL_DestroyTexture(game.texture);
    game.texture = nullptr;
    game.hasFrame = false;
    if (!CreateTexture()) return;
    HostRedraw();
    ShowFrame();
}

bool WindowIsPlain() {
    if (!game.window || game.fullScreen) return false;
    return (SDL_GetWindowFlags(game.window) &
            (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_FULLSCREEN)) == 0;
}

WindowPlace CurrentPlace() {
    WindowPlace place;
    SDL_GetWindowPosition(game.window, &place.x, &place.y);
    SDL_GetWindowSize(game.window, &place.width, &place.height);
    return place;
}

// The plain window was moved or resized: it counts once it has stayed there (SettleWindowPlace).
void NoteWindowMoved() {
    if (!WindowIsPlain()) return;
    game.movedTo = CurrentPlace();
    game.movedAt = ClockNow();
}

bool SamePlace(const WindowPlace& a, const WindowPlace& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

void PutWindowInPlace() {
    if (SDL_GetWindowFlags(game.window) & SDL_WINDOW_MAXIMIZED) SDL_RestoreWindow(game.window);
    SDL_SetWindowSize(game.window, game.place.width > 0 ? game.place.width : game.width,
                      game.place.height > 0 ? game.place.height : game.height);
    SDL_SetWindowPosition(game.window, game.place.x, game.place.y);
}

// A place held long enough becomes the player's; but just after leaving full screen, a window
// manager still finishing its own steps may leave the window elsewhere (at the maximised size,
// say), and then it is put back where the player had it.
void SettleWindowPlace() {
    if (game.movedAt == 0) return;
    const int64_t now = ClockNow();
    if (now - game.movedAt < placeSettleNanos) return;
    game.movedAt = 0;
    if (!WindowIsPlain()) return;
    if (now < game.returningUntil) {
        if (!SamePlace(game.movedTo, game.place)) PutWindowInPlace();
        return;
    }
    game.place = game.movedTo;
}

bool SwitchWindowMode(bool toFullScreen) {
    if (toFullScreen == game.fullScreen) return false;
    game.movedAt = 0;
    if (SDL_SetWindowFullscreen(game.window, toFullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
    game.fullScreen = toFullScreen;
    if (!toFullScreen) {
        // Back to the size and place the player had chosen, and plain: a window that went full
        // screen through the maximise box can still count as maximised.
        PutWindowInPlace();
        game.returningUntil = ClockNow() + 2 * placeSettleNanos;
    }
    ShowFrame();
    return true;
}

// --- Exit confirmation -------------------------------------------------------------------

// The question is a box of its own that blocks whoever shows it. Where the box lives in its own
// connection to the display (X11, Wayland), it is asked on a helper thread while this thread goes
// on answering the window manager (its "are you alive" pings) and redrawing the window when it is
// uncovered; keys and clicks stay queued for after the answer. Elsewhere it is asked here.
struct ExitQuestion {
    SDL_MessageBoxData box = {};
    int pressed = -1;
    int result = -1;
    SDL_atomic_t answered = {};
};

int AskExitQuestion(void* data) {
    ExitQuestion* question = static_cast<ExitQuestion*>(data);
    question->result = SDL_ShowMessageBox(&question->box, &question->pressed);
    SDL_AtomicSet(&question->answered, 1);
    return 0;
}

bool QuestionMayRunBesideTheWindow() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
}

// Takes the window's "draw me again" events out of the queue, leaving every other event there.
int TakeRedrawEvents(void* redraw, SDL_Event* event) {
    if (event->type == SDL_WINDOWEVENT &&
        (event->window.event == SDL_WINDOWEVENT_EXPOSED || event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
        *static_cast<bool*>(redraw) = true;
        return 0;
    }
    return 1;
}

void KeepWindowAliveUntilAnswered(ExitQuestion& question) {
    while (!SDL_AtomicGet(&question.answered)) {
        SDL_PumpEvents();
        bool redraw = false;
        SDL_FilterEvents(TakeRedrawEvents, &redraw);
        if (redraw) ShowFrame();
        SDL_Delay(waitSliceMs);
    }
}

bool PlayerConfirmsExit() {
    static const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
    };
    ExitQuestion question;
    question.box.flags = SDL_MESSAGEBOX_WARNING | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    question.box.window = game.window;
    question.box.title = "Confirm Exit";
    question.box.message = "Are you sure you want to quit?";
    question.box.numbuttons = 2;
    question.box.buttons = buttons;
    SDL_Thread* asker = nullptr;
    if (QuestionMayRunBesideTheWindow()) asker = SDL_CreateThread(AskExitQuestion, "exit question", &question);
    if (asker) {
        KeepWindowAliveUntilAnswered(question);
        SDL_WaitThread(asker, nullptr);
    } else {
        AskExitQuestion(&question);
    }
    // When the question cannot be asked, the close box still closes the game.
    if (question.result != 0) return true;
    return question.pressed == 1;
}

// --- Keys, mouse and window events --------------------------------------------------------

void ReportKey(uint16_t type, const SDL_Keysym& key) {
    const uint8_t scanCode = PcScanCode(key.scancode);
    const uint8_t ascii = AsciiCode(key.sym, key.mod);
    if (type == EVT_KEYDOWN) LogKey(scanCode);
    HostKey(type, scanCode, ascii, (key.mod & KMOD_ALT) != 0);
}

// A controller's turn, fire or Escape: reported like the keyboard's keys, so that recordings and
// waiting pictures see it the same way.
void ReportGamepadKey(const KeyEvent& event, bool down) {
    HostKey(down ? EVT_KEYDOWN : EVT_KEYUP, EventScanCode(event), EventAscii(event), false);
}

// SDL gives mouse positions in window points; the host wants the output's pixels.
void ReportMouse(uint16_t type, uint32_t buttons, int x, int y) {
    int windowWidth = 0, windowHeight = 0, outputWidth = 0, outputHeight = 0;
    SDL_GetWindowSize(game.window, &windowWidth, &windowHeight);
    if (game.renderer) SDL_GetRendererOutputSize(game.renderer, &outputWidth, &outputHeight);
    if (windowWidth > 0 && windowHeight > 0 && outputWidth > 0 && outputHeight > 0) {
        x = int(int64_t(x) * outputWidth / windowWidth);
        y = int(int64_t(y) * outputHeight / windowHeight);
    }
    HostMouse(type, buttons, x, y);
}

void NoteMinimised(bool minimised) {
    if (game.minimised == minimised) return;
    game.minimised = minimised;
    HostHidden(minimised);
}

void HandleWindowEvent(const SDL_WindowEvent& window) {
    switch (window.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
        NoteMinimised(true);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        NoteMinimised(false);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        NoteMinimised(false);
        if (game.fullScreen) break;
        // The maximise box means full screen. Un-maximise first, so that leaving full screen
        // later gives back the plain window instead of maximising it again.
        SDL_RestoreWindow(game.window);
        if (SwitchWindowMode(true)) HostFullScreenChanged(true);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        HostFocus(true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        HostFocus(false);
        break;
    case SDL_WINDOWEVENT_MOVED:
        NoteWindowMoved();
        break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        if (game.paced) ChooseRetraceWait(game.renderer, game.window);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        NoteWindowMoved();
        ShowFrame();
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        ShowFrame();
        break;
    default:
        break;
    }
}

void HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        HostCloseRequested();
        break;
    case SDL_KEYDOWN:
        ReportKey(event.key.repeat ? EVT_KEYREPEAT : EVT_KEYDOWN, event.key.keysym);
        break;
    case SDL_KEYUP:
        ReportKey(EVT_KEYUP, event.key.keysym);
        break;
    case SDL_MOUSEBUTTONDOWN:
        ReportMouse(EVT_MOUSEDOWN, event.button.button, event.button.x, event.button.y);
        break;
    case SDL_MOUSEBUTTONUP:
        ReportMouse(EVT_MOUSEUP, event.button.button, event.button.x, event.button.y);
        break;
    case SDL_MOUSEMOTION:
        ReportMouse(EVT_MOUSEMOVE, event.motion.state, event.motion.x, event.motion.y);
        break;
    case SDL_WINDOWEVENT:
        HandleWindowEvent(event.window);
        break;
    case SDL_RENDER_DEVICE_RESET:
        RecreateTexture();
        break;
    case SDL_RENDER_TARGETS_RESET:
        ShowFrame();
        break;
    default:
        if (IsGamepadEvent(event)) HandleGamepadEvent(event, ReportGamepadKey);
        break;
    }
}

// SDL falls back to drivers that show nothing when there is no display (DISPLAY unset, no
// Wayland). The game would then fly unseen and never end; only a player who asks for such a
// driver by name (SDL_VIDEODRIVER=offscreen, say) gets one.
bool HasDisplay() {
    static const char* const invisibleDrivers[] = {"offscreen", "dummy", "evdev"};
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (requested && *requested) return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    for (const char* invisible : invisibleDrivers)
        if (SDL_strcasecmp(driver, invisible) == 0) return false;
    return true;
}

// --- The device's calls -------------------------------------------------------------------

void CloseWindow();

bool OpenWindow(const char* title, int width, int height, bool paced) {
    CloseWindow();
    // Ctrl+C and kill end the game at once instead of asking through the close box.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The software renderer draws into the window's own surface; left to itself SDL would back that
    // surface with a second, accelerated renderer and copy every frame through it once more.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The window's class on X11, unless the player chose another.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", BRINDLEMOOR_WINDOW_CLASS, 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "Cannot open the window: %s\n", SDL_GetError());
        return false;
    }
    if (!HasDisplay()) {
        std::fprintf(stderr, "Cannot open the window: no display\n");
        CloseWindow();
        return false;
    }
    game.width = width;
    game.height = height;
    game.title = title != nullptr ? title : "";
    game.paced = paced;
    game.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_RESIZABLE);
    ShowCraftIcon(game.window);
    if (game.window) game.renderer = CreateRenderer();
    if (!game.renderer || !CreateTexture()) {
        std::fprintf(stderr, "Cannot open the window: %s\n", SDL_GetError());
        CloseWindow();
        return false;
    }
    game.place = CurrentPlace();
    OpenTimingLog(game.renderer);
    ShowFrame();
    StartGamepads();
    return true;
}

void CloseWindow() {
    StopGamepads();
    ForgetCrispPicture();
    if (game.texture) SDL_DestroyTexture(game.texture);
    if (game.renderer) SDL_DestroyRenderer(game.renderer);
    if (game.window) SDL_DestroyWindow(game.window);
    bool wasOpen = game.window != nullptr;
    game = GameWindow();
    if (timingLog) std::fclose(timingLog);
    timingLog = nullptr;
    if (wasOpen || SDL_WasInit(SDL_INIT_VIDEO)) QuitSdlLettingXErrorsPass();
}

void Present(const uint8_t* pixels, const uint32_t* colours) {
    if (!game.window) return;
    const int64_t cpuBefore = CpuMicros();
    // Palette indices through the colour table into a texture, once, when the frame is shown.
    KeepCrispPicture(pixels, colours, game.width, game.height);
    game.hasFrame = true;
    ShowFrame();
    LogPresent(cpuBefore);
}

void TakeEvents(int waitMs) {
    SettleWindowPlace();
    SDL_Event event;
    if (!game.window) {
        if (waitMs > 0) SDL_Delay(Uint32(waitMs));
        return;
    }
    if (waitMs > 0) {
        if (!SDL_WaitEventTimeout(&event, waitMs)) return;
        HandleEvent(event);
    }
    while (SDL_PollEvent(&event)) HandleEvent(event);
}

bool ConfirmExit() { return PlayerConfirmsExit(); }

void ShowFatalError(const char* message) {
    // Works without the window too; where there is no display at all it fails at once, and the
    // message has already gone to stderr.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Fatal Error!", message, game.window);
}

bool SetFullScreen(bool fullScreen) {
    if (!game.window) return false;
    // From the plain window the place to come back to is where it is now, however recently it got
    // there. (From the maximise box it is where the window was before, the maximised place never
    // having held long enough to count.)
    if (fullScreen && !game.fullScreen && WindowIsPlain()) game.place = CurrentPlace();
    return SwitchWindowMode(fullScreen);
}

void OutputSize(int* width, int* height) {
    *width = *height = 0;
    if (game.renderer) SDL_GetRendererOutputSize(game.renderer, width, height);
}

void ShowNotice(const char* text) {
    if (!game.window) return;
    if (text == nullptr) {
        SDL_SetWindowTitle(game.window, game.title.c_str());
        return;
    }
    SDL_SetWindowTitle(game.window, (game.title + " - " + text).c_str());
}

const Device sdlDevice = {"sdl",        ColourOrder::Argb, OpenWindow,     CloseWindow,   Present,    TakeEvents,
                          ClockNow,     SleepUntilTime,    ConfirmExit,    ShowFatalError, SetFullScreen, OutputSize,
                          ShowNotice,   nullptr,           &sdlSound, nullptr};

}  // namespace

const Device* SdlDevice() { return &sdlDevice; }
const Device* WindowDevice() { return &sdlDevice; }
