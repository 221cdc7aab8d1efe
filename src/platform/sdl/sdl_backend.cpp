// The SDL2 back end: the game's window, its 8-bit back buffer shown through the palette, the
// steady 60 frames per second, and the keyboard, mouse and window events fed into the kit.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <vector>

#include "platform/backend.h"
#include "platform/display.h"
#include "platform/kit_events.h"
#include "platform/keys.h"
#include "platform/png_encode.h"
#include "platform/script.h"
#include "platform/script_player.h"
#include "platform/script_recorder.h"
#include "platform/sdl/sdl_gamepad.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_scaling.h"
#include "platform/sdl/sdl_vsync.h"
#include "platform/sdl/sdl_window_icon.h"
#include "platform/sdl/window_script.h"
#include "platform/timedemo.h"

namespace {

const int waitSliceMs = 10;   // longest single wait of a screen waiting for a key
const int64_t nanosPerSecond = 1000000000;

// --- Pacing ------------------------------------------------------------------------------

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

// Holds the caller to framesPerSecond whatever the display does. Frame n is due at
// epoch + n / framesPerSecond; a frame that runs late is caught up by the next ones, and once we
// are more than two frames behind the schedule starts afresh rather than bursting.
struct FramePacer {
    int64_t epoch = 0;
    int64_t framesSinceEpoch = 0;
    bool running = false;

    int64_t DueTime(int64_t frame) const { return epoch + frame * nanosPerSecond / framesPerSecond; }

    void WaitForNextFrame() {
        int64_t now = ClockNow();
        if (!running || now > DueTime(framesSinceEpoch) + 2 * nanosPerSecond / framesPerSecond) {
            epoch = now;
            framesSinceEpoch = 0;
            running = true;
        }
        SleepUntilTime(DueTime(framesSinceEpoch));
        ++framesSinceEpoch;
    }
};

// --- Timing log --------------------------------------------------------------------------

// With BRINDLEMOOR_TIMING_LOG=PATH the window writes one line per key press and per present to
// PATH: "key MICROSECONDS SCANCODE" when a key-down reaches the back end, "present MICROSECONDS
// CPU_MICROSECONDS" just after a frame was shown, with the processor time the game has used so
// far. Times are CLOCK_REALTIME, so that a script can set them against the moment it started the
// game. For measuring the window, never needed to play.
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

void OpenTimingLog() {
    const char* path = SDL_getenv("BRINDLEMOOR_TIMING_LOG");
    if (!path || !*path || timingLog) return;
    timingLog = std::fopen(path, "w");
    if (!timingLog) std::fprintf(stderr, "Cannot write the timing log %s\n", path);
}

void LogKey(int scanCode) {
    if (!timingLog) return;
    std::fprintf(timingLog, "key %lld %d\n", (long long)ClockMicros(CLOCK_REALTIME), scanCode);
    std::fflush(timingLog);
}

void LogPresent() {
    if (!timingLog) return;
    std::fprintf(timingLog, "present %lld %lld\n", (long long)ClockMicros(CLOCK_REALTIME),
                 (long long)ClockMicros(CLOCK_PROCESS_CPUTIME_ID));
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
    std::vector<uint8_t> frame;       // the last frame's palette indices, kept to convert it again
    uint32_t colours[256] = {};       // palette index -> ARGB for the last frame
    PaletteEntry shownPalette[256] = {};   // the last frame's palette, for screenshots
    bool hasFrame = false;
    bool fullScreen = false;
    bool minimised = false;
    bool presentedThisIteration = false;
    bool enterHeldWithAlt = false;    // the Enter of an Alt+Enter: its key-up is not passed on
    WindowPlace place;                // the plain window's place, as the player last left it
    WindowPlace movedTo;              // where it went last, not yet held long enough to count
    int64_t movedAt = 0;              // when it went there; 0 when nothing is waiting to count
    int64_t returningUntil = 0;       // just out of full screen: until then the window is held to place
    FramePacer pacer;
};

GameWindow game;

// --- Input on its way to the kit ---------------------------------------------------------

// What the window has read and not yet handed to the kit. Before an iteration everything read is
// handed over (as much as the kit's queue holds); while a screen waits, one event at a time, so
// that the events after the one the screen waited for reach the next iteration, as in a replay.
struct KitInput {
    enum class Kind { Key, Mouse, Close } kind;
    KeyEvent event;
    bool setsKeyState;   // key-down and key-up of a key with a scan code
    bool down;
};

std::deque<KitInput> pendingInput;

// The demo modes (window_script.h).
ScriptRecorder* recorder = nullptr;
ScriptPlayer* scriptPlayer = nullptr;
bool scriptPaced = true;
bool scriptStopped = false;
bool screenShownSinceWait = false;   // a frame was shown since the last wait of a screen
void (*iterationHook)(unsigned long) = nullptr;
unsigned long iterations = 0;
TimedemoClock* timedemo = nullptr;

// How long a played script lets a picture that waits for a key stay in view.
const Uint32 playedScreenMs = 1000;

bool FollowsScript() { return recorder != nullptr || scriptPlayer != nullptr; }

// Hands one input to the kit, and to the recording. False when nothing reached the kit (a key a
// script cannot name, a mouse release or move, while recording).
bool Deliver(const KitInput& input) {
    if (recorder != nullptr) {
        if (input.kind == KitInput::Kind::Key) {
            const char* name = ScriptKeyName(EventScanCode(input.event), EventAscii(input.event));
            if (name == nullptr) return false;
            const char* command = input.event.type == EVT_KEYREPEAT ? "repeat" : input.down ? "down" : "up";
            recorder->Event(command, name);
        } else if (input.kind == KitInput::Kind::Mouse) {
            if (input.event.type != EVT_MOUSEDOWN) return false;
            recorder->Event("click", nullptr);
        }
    }
    if (input.setsKeyState) KitSetKeyState(EventScanCode(input.event), input.down);
    return KitPostEvent(input.event);
}

void QueueInput(KitInput::Kind kind, const KeyEvent& event, bool setsKeyState, bool down) {
    pendingInput.push_back(KitInput{kind, event, setsKeyState, down});
}

bool CreateTexture() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    game.texture = SDL_CreateTexture(game.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     game.width, game.height);
    return game.texture != nullptr;
}

// The pacer keeps the beat; the retrace wait is chosen for the display (see sdl_vsync.h).
SDL_Renderer* CreateRenderer() {
    SDL_Renderer* renderer = SDL_CreateRenderer(game.window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) renderer = SDL_CreateRenderer(game.window, -1, SDL_RENDERER_SOFTWARE);
    // A timedemo shows every frame as soon as it is drawn: no waiting for the display.
    if (scriptPaced) ChooseRetraceWait(renderer, game.window);
    return renderer;
}

// Draws the kept frame letterboxed at 4:3 with black bars, with crisp pixels, and shows it.
void ShowFrame() {
    if (!game.renderer) return;
    SDL_SetRenderDrawColor(game.renderer, 0, 0, 0, 255);
    SDL_RenderClear(game.renderer);
    if (game.hasFrame && game.texture) CopyFrameCrisply(game.renderer, game.texture, game.width, game.height);
    SDL_RenderPresent(game.renderer);
}

void BuildColourTable(const PaletteEntry* palette) {
    for (int i = 0; i < 256; ++i) {
        uint32_t red = palette ? palette[i].red : uint32_t(i);
        uint32_t green = palette ? palette[i].green : uint32_t(i);
        uint32_t blue = palette ? palette[i].blue : uint32_t(i);
        game.colours[i] = 0xFF000000u | (red << 16) | (green << 8) | blue;
    }
}

// Keeps the frame's palette indices; a smaller frame leaves the rest of the window's as it was.
void KeepFrame(const uint8_t* pixels, int width, int height) {
    int rows = height < game.height ? height : game.height;
    int columns = width < game.width ? width : game.width;
    if (rows == game.height && columns == game.width && width == game.width) {
        std::memcpy(game.frame.data(), pixels, game.frame.size());
        return;
    }
    for (int y = 0; y < rows; ++y)
        std::memcpy(game.frame.data() + size_t(y) * size_t(game.width), pixels + size_t(y) * size_t(width),
                    size_t(columns));
}

// The one conversion of a frame: palette indices through the colour table straight into the
// locked streaming texture.
bool ConvertIntoTexture() {
    if (!game.texture) return false;
    void* target = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(game.texture, nullptr, &target, &pitch) != 0) return false;
    for (int y = 0; y < game.height; ++y) {
        const uint8_t* source = game.frame.data() + size_t(y) * size_t(game.width);
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target) + size_t(y) * size_t(pitch));
        for (int x = 0; x < game.width; ++x) row[x] = game.colours[source[x]];
    }
    SDL_UnlockTexture(game.texture);
    return true;
}

// After the graphics device was lost the texture must be made again, from the kept frame.
void RecreateTexture() {
    DropCrispScaling();
    if (game.texture) SDL_DestroyTexture(game.texture);
    game.texture = nullptr;
    if (!CreateTexture()) return;
    if (game.hasFrame) ConvertIntoTexture();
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

void SwitchWindowMode(bool toFullScreen) {
    if (toFullScreen == game.fullScreen) return;
    game.movedAt = 0;
    if (SDL_SetWindowFullscreen(game.window, toFullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
    game.fullScreen = toFullScreen;
    if (!toFullScreen) {
        // Back to the size and place the player had chosen, and plain: a window that went full
        // screen through the maximise box can still count as maximised.
        PutWindowInPlace();
        game.returningUntil = ClockNow() + 2 * placeSettleNanos;
    }
    ShowFrame();
    FrameworkNotifyModeSwitch(toFullScreen ? 0 : 1);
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

// --- Screenshots -------------------------------------------------------------------------

const int maxScreenshots = 9999;

// F12: the frame last shown as brindlemoor-NNNN.png in the current directory, the first free
// number from 0001. A screenshot that cannot be written is reported, and play goes on.
void TakeScreenshot() {
    if (!game.hasFrame) {
        std::fprintf(stderr, "Screenshot not taken: nothing has been shown yet\n");
        return;
    }
    char name[32];
    for (int number = 1; number <= maxScreenshots; ++number) {
        std::snprintf(name, sizeof name, "brindlemoor-%04d.png", number);
        int fd = open(name, O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0 && errno == EEXIST) continue;
        std::FILE* file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
        if (file == nullptr) {
            std::fprintf(stderr, "Screenshot not taken: cannot write %s (%s)\n", name, std::strerror(errno));
            if (fd >= 0) {
                close(fd);
                std::remove(name);
            }
            return;
        }
        bool written = WritePng(file, game.width, game.height, game.frame.data(), game.shownPalette);
        if (std::fclose(file) != 0) written = false;
        if (!written) {
            std::remove(name);
            std::fprintf(stderr, "Screenshot not taken: cannot write %s\n", name);
            return;
        }
        std::printf("%s\n", name);
        std::fflush(stdout);
        return;
    }
    std::fprintf(stderr, "Screenshot not taken: brindlemoor-0001.png to brindlemoor-%04d.png all exist\n", maxScreenshots);
}

// --- Keys --------------------------------------------------------------------------------

bool IsEnter(const SDL_Keysym& key) {
    return key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
}

void QueueKeyEvent(uint16_t type, const SDL_Keysym& key, uint8_t scanCode) {
    KeyEvent event = {};
    event.when = SDL_GetTicks();
    event.type = type;
    event.message = uint32_t(AsciiCode(key.sym, key.mod)) | (uint32_t(scanCode) << 8);
    QueueInput(KitInput::Kind::Key, event, type != EVT_KEYREPEAT && scanCode != 0, type == EVT_KEYDOWN);
}

// A controller's turn, fire or Escape: queued like the keyboard's keys, so that recordings and
// waiting pictures see it the same way. While a script plays, it is ignored like the keyboard.
void QueueGamepadKey(const KeyEvent& event, bool down) {
    if (scriptPlayer != nullptr) return;
    QueueInput(KitInput::Kind::Key, event, EventScanCode(event) != 0, down);
}

void HandleKeyDown(const SDL_KeyboardEvent& key) {
    // F12 is the window's own key: the game never sees it.
    if (key.keysym.scancode == SDL_SCANCODE_F12) {
        if (!key.repeat) TakeScreenshot();
        return;
    }
    if (IsEnter(key.keysym) && (key.keysym.mod & KMOD_ALT)) {
        game.enterHeldWithAlt = true;
        if (key.repeat) return;
        // From the plain window the place to come back to is where it is now, however recently
        // it got there. (From the maximise box it is where the window was before, the maximised
        // place never having held long enough to count.)
        if (!game.fullScreen && WindowIsPlain()) game.place = CurrentPlace();
        SwitchWindowMode(!game.fullScreen);
        return;
    }
    uint8_t scanCode = PcScanCode(key.keysym.scancode);
    if (scriptPlayer != nullptr) {
        // A script is playing: the keyboard only stops it.
        if (scanCode == scanEscape) scriptStopped = true;
        return;
    }
    if (scanCode == 0 && AsciiCode(key.keysym.sym, key.keysym.mod) == 0) return;
    if (!key.repeat) LogKey(scanCode);
    QueueKeyEvent(key.repeat ? EVT_KEYREPEAT : EVT_KEYDOWN, key.keysym, scanCode);
}

void HandleKeyUp(const SDL_KeyboardEvent& key) {
    if (key.keysym.scancode == SDL_SCANCODE_F12) return;
    if (IsEnter(key.keysym) && game.enterHeldWithAlt) {
        game.enterHeldWithAlt = false;
        return;
    }
    if (scriptPlayer != nullptr) return;
    uint8_t scanCode = PcScanCode(key.keysym.scancode);
    if (scanCode == 0 && AsciiCode(key.keysym.sym, key.keysym.mod) == 0) return;
    QueueKeyEvent(EVT_KEYUP, key.keysym, scanCode);
}

// --- Mouse -------------------------------------------------------------------------------

// Positions are in back-buffer pixels: the renderer's logical size maps them through the letterbox.
void QueueMouseEvent(uint16_t type, uint32_t buttons, int x, int y) {
    if (scriptPlayer != nullptr) return;
    KeyEvent event = {};
    event.when = SDL_GetTicks();
    event.type = type;
    event.message = buttons;
    event.whereX = x;
    event.whereY = y;
    QueueInput(KitInput::Kind::Mouse, event, false, false);
}

// --- Window events -----------------------------------------------------------------------

// While a script is recorded or played the game keeps drawing when minimised: a script has no
// word for it, and the frames drawn move the objects.
void ResumeIfMinimised() {
    if (!game.minimised) return;
    game.minimised = false;
    if (!FollowsScript()) FrameworkNotifySuspend(2);
}

void HandleWindowEvent(const SDL_WindowEvent& window) {
    switch (window.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
        if (game.minimised) break;
        game.minimised = true;
        if (!FollowsScript()) FrameworkNotifySuspend(1);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        ResumeIfMinimised();
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        ResumeIfMinimised();
        if (game.fullScreen) break;
        // The maximise box means full screen. Un-maximise first, so that leaving full screen
        // later gives back the plain window instead of maximising it again.
        SDL_RestoreWindow(game.window);
        SwitchWindowMode(true);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        FrameworkNotifyActivate(1);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        FrameworkNotifyActivate(0);
        break;
    case SDL_WINDOWEVENT_MOVED:
        NoteWindowMoved();
        break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        if (scriptPaced) ChooseRetraceWait(game.renderer, game.window);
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

// Reads one event: input for the kit is queued (the close box, once answered Yes, too).
void HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        // A played script is stopped without a question.
        if (scriptPlayer != nullptr) {
            scriptStopped = true;
        } else if (PlayerConfirmsExit()) {
            QueueInput(KitInput::Kind::Close, KeyEvent{}, false, false);
        }
        break;
    case SDL_KEYDOWN:
        HandleKeyDown(event.key);
        break;
    case SDL_KEYUP:
        HandleKeyUp(event.key);
        break;
    case SDL_MOUSEBUTTONDOWN:
        QueueMouseEvent(EVT_MOUSEDOWN, event.button.button, event.button.x, event.button.y);
        break;
    case SDL_MOUSEBUTTONUP:
        QueueMouseEvent(EVT_MOUSEUP, event.button.button, event.button.x, event.button.y);
        break;
    case SDL_MOUSEMOTION:
        QueueMouseEvent(EVT_MOUSEMOVE, event.motion.state, event.motion.x, event.motion.y);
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
        if (IsGamepadEvent(event)) HandleGamepadEvent(event, QueueGamepadKey);
        break;
    }
}

void PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
}

// Hands the kit what was read before an iteration, as much as its queue holds (the rest waits
// for the next iteration). False when the close box was answered Yes: the main loop ends.
bool DeliverBeforeIteration() {
    int delivered = 0;
    while (!pendingInput.empty() && delivered < kitEventCapacity) {
        KitInput input = pendingInput.front();
        pendingInput.pop_front();
        if (input.kind == KitInput::Kind::Close) {
            if (recorder != nullptr) recorder->Close();
            return false;
        }
        if (Deliver(input)) ++delivered;
    }
    return true;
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

[[noreturn]] void EndProcessAfterClose() {
    int code = FrameworkGameEnds(0);
    BackendCloseWindow();
    std::exit(code);
}

// A played script while a screen waits: the picture stays in view a moment when paced, then the
// script goes on to the next event.
void WaitInScript() {
    if (scriptPaced && screenShownSinceWait) {
        Uint32 start = SDL_GetTicks();
        while (!scriptStopped && SDL_GetTicks() - start < playedScreenMs) {
            SDL_Delay(waitSliceMs);
            PumpEvents();
        }
    }
    screenShownSinceWait = false;
    PumpEvents();
    if (scriptStopped || !scriptPlayer->WaitForEvent()) EndProcessAfterClose();
}

}  // namespace

// --- The back-end interface --------------------------------------------------------------

bool BackendOpenWindow(const char* title, int width, int height) {
    BackendCloseWindow();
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
        BackendCloseWindow();
        return false;
    }
    game.width = width;
    game.height = height;
    game.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_RESIZABLE);
    ShowCraftIcon(game.window);
    if (game.window) game.renderer = CreateRenderer();
    if (game.renderer) SDL_RenderSetLogicalSize(game.renderer, width, height);
    if (!game.renderer || !CreateTexture()) {
        std::fprintf(stderr, "Cannot open the window: %s\n", SDL_GetError());
        BackendCloseWindow();
        return false;
    }
    game.frame.assign(size_t(width) * size_t(height), 0);
    game.place = CurrentPlace();
    OpenTimingLog();
    ShowFrame();
    StartGamepads();
    return true;
}

void BackendCloseWindow() {
    StopGamepads();
    DropCrispScaling();
    if (game.texture) SDL_DestroyTexture(game.texture);
    if (game.renderer) SDL_DestroyRenderer(game.renderer);
    if (game.window) SDL_DestroyWindow(game.window);
    bool wasOpen = game.window != nullptr;
    game = GameWindow();
    if (timingLog) std::fclose(timingLog);
    timingLog = nullptr;
    if (wasOpen || SDL_WasInit(SDL_INIT_VIDEO)) SDL_Quit();
}

void BackendPresent(const uint8_t* pixels, int width, int height, const PaletteEntry* palette, int waitForRetrace) {
    if (!game.window || !pixels) return;
    BuildColourTable(palette);
    KeepFrame(pixels, width, height);
    for (int i = 0; i < 256; ++i) {
        game.shownPalette[i] = palette ? palette[i] : PaletteEntry{uint8_t(i), uint8_t(i), uint8_t(i), 0};
    }
    // The iteration's wait came before its input; a second frame in the same iteration (a picture
    // shown from inside it) waits its turn. A timedemo never waits.
    if (waitForRetrace && scriptPaced && game.presentedThisIteration) game.pacer.WaitForNextFrame();
    game.presentedThisIteration = true;
    screenShownSinceWait = true;
    game.hasFrame = ConvertIntoTexture() || game.hasFrame;
    ShowFrame();
    LogPresent();
}

// Each iteration first waits for its turn in the 60 per second, then reads the input: the keys a
// frame answers are those that arrived up to the moment its work began, and its present follows
// a frame's work later rather than a whole period later. Minimised, with nothing shown, the loop
// keeps the same beat.
bool BackendBeginIteration() {
    if (scriptPaced) game.pacer.WaitForNextFrame();
    game.presentedThisIteration = false;
    SettleWindowPlace();
    PumpEvents();
    if (scriptPlayer != nullptr) {
        if (scriptStopped || !scriptPlayer->BeginIteration()) return false;
    } else if (!DeliverBeforeIteration()) {
        return false;
    }
    if (recorder != nullptr) recorder->IterationBegins();
    if (timedemo != nullptr) timedemo->IterationBegins();
    return true;
}

void BackendEndIteration(bool /*drew*/) {
    if (timedemo != nullptr) timedemo->IterationEnds();
    if (recorder != nullptr) recorder->IterationEnds();
    ++iterations;
    if (iterationHook != nullptr) iterationHook(iterations);
}

// A screen waits: one event reaches it at a time.
void BackendWaitForEvents() {
    if (scriptPlayer != nullptr) {
        WaitInScript();
        return;
    }
    SettleWindowPlace();
    if (pendingInput.empty()) {
        if (!game.window) {
            SDL_Delay(waitSliceMs);
            return;
        }
        SDL_Event event;
        if (!SDL_WaitEventTimeout(&event, waitSliceMs)) return;
        HandleEvent(event);
        PumpEvents();
    }
    while (!pendingInput.empty()) {
        KitInput input = pendingInput.front();
        pendingInput.pop_front();
        if (input.kind == KitInput::Kind::Close) {
            if (recorder != nullptr) recorder->Close();
            EndProcessAfterClose();
        }
        if (Deliver(input)) return;
    }
}

void BackendShowFatalError(const char* message) {
    // Works without the window too; where there is no display at all it fails at once, and the
    // message has already gone to stderr.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Fatal Error!", message, game.window);
}

// --- window_script.h ---------------------------------------------------------------------

void WindowRecordInto(ScriptRecorder* into) { recorder = into; }

void WindowPlayScript(ScriptPlayer* player, bool paced) {
    scriptPlayer = player;
    scriptPaced = paced;
    scriptStopped = false;
}

bool WindowScriptStopped() { return scriptStopped; }

void WindowSetIterationHook(void (*hook)(unsigned long iteration)) { iterationHook = hook; }

void WindowSetTimedemoClock(TimedemoClock* clock) { timedemo = clock; }
