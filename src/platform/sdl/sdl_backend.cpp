// The SDL2 back end: the game's window, its 8-bit back buffer shown through the palette, the
// steady 60 frames per second, and the keyboard, mouse and window events fed into the kit.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/backend.h"
#include "platform/display.h"
#include "platform/sdl/sdl_gamepad.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_scaling.h"
#include "platform/sdl/sdl_vsync.h"
#include "platform/sdl/sdl_window_icon.h"

namespace {

const int waitSliceMs = 10;   // longest single wait of a screen waiting for a key

// --- Pacing ------------------------------------------------------------------------------

// Holds the caller to framesPerSecond whatever the display does. Frame n is due at
// epoch + n / framesPerSecond; a frame that runs late is caught up by the next ones, and once we
// are more than two frames behind the schedule starts afresh rather than bursting.
struct FramePacer {
    Uint64 ticksPerSecond = 0;
    Uint64 epoch = 0;
    Uint64 framesSinceEpoch = 0;
    bool running = false;

    Uint64 DueTime(Uint64 frame) const { return epoch + frame * ticksPerSecond / framesPerSecond; }
    Uint64 FrameTicks() const { return ticksPerSecond / framesPerSecond; }

    void Restart(Uint64 now) {
        epoch = now;
        framesSinceEpoch = 0;
        running = true;
    }

    void SleepUntil(Uint64 due) const {
        for (;;) {
            Uint64 now = SDL_GetPerformanceCounter();
            if (now >= due) return;
            Uint64 remainingUs = (due - now) * 1000000 / ticksPerSecond;
            // Sleep all but the last millisecond or so, then spin the rest for an even beat.
            if (remainingUs > 1200) SDL_Delay(Uint32(remainingUs > 2000 ? (remainingUs - 1000) / 1000 : 1));
        }
    }

    void WaitForNextFrame() {
        if (ticksPerSecond == 0) ticksPerSecond = SDL_GetPerformanceFrequency();
        Uint64 now = SDL_GetPerformanceCounter();
        if (!running || now > DueTime(framesSinceEpoch) + 2 * FrameTicks()) Restart(now);
        SleepUntil(DueTime(framesSinceEpoch));
        ++framesSinceEpoch;
    }
};

// --- The window --------------------------------------------------------------------------

struct GameWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> frame;      // the last frame in ARGB, kept to show it again
    uint32_t colours[256] = {};       // palette index -> ARGB for the frame being converted
    bool hasFrame = false;
    bool fullScreen = false;
    bool minimised = false;
    bool presentedThisIteration = false;
    bool enterHeldWithAlt = false;    // the Enter of an Alt+Enter: its key-up is not passed on
    FramePacer pacer;
};

GameWindow game;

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
    ChooseRetraceWait(renderer, game.window);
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

void UploadFrame() {
    SDL_UpdateTexture(game.texture, nullptr, game.frame.data(), game.width * int(sizeof(uint32_t)));
}

// After the graphics device was lost the texture must be made again.
void RecreateTexture() {
    DropCrispScaling();
    if (game.texture) SDL_DestroyTexture(game.texture);
    game.texture = nullptr;
    if (!CreateTexture()) return;
    if (game.hasFrame) UploadFrame();
    ShowFrame();
}

void BuildColourTable(const PaletteEntry* palette) {
    for (int i = 0; i < 256; ++i) {
        uint32_t red = palette ? palette[i].red : uint32_t(i);
        uint32_t green = palette ? palette[i].green : uint32_t(i);
        uint32_t blue = palette ? palette[i].blue : uint32_t(i);
        game.colours[i] = 0xFF000000u | (red << 16) | (green << 8) | blue;
    }
}

void ConvertFrame(const uint8_t* pixels, int width, int height) {
    int rows = height < game.height ? height : game.height;
    int columns = width < game.width ? width : game.width;
    for (int y = 0; y < rows; ++y) {
        const uint8_t* source = pixels + size_t(y) * size_t(width);
        uint32_t* target = game.frame.data() + size_t(y) * size_t(game.width);
        for (int x = 0; x < columns; ++x) target[x] = game.colours[source[x]];
    }
}

void SwitchWindowMode(bool toFullScreen) {
    if (toFullScreen == game.fullScreen) return;
    if (SDL_SetWindowFullscreen(game.window, toFullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
    game.fullScreen = toFullScreen;
    if (!toFullScreen) {
        SDL_SetWindowSize(game.window, game.width, game.height);
        SDL_SetWindowPosition(game.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    ShowFrame();
    FrameworkNotifyModeSwitch(toFullScreen ? 0 : 1);
}

// --- Exit confirmation -------------------------------------------------------------------

bool PlayerConfirmsExit() {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
    };
    SDL_MessageBoxData box = {};
    box.flags = SDL_MESSAGEBOX_WARNING | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = game.window;
    box.title = "Confirm Exit";
    box.message = "Are you sure you want to quit?";
    box.numbuttons = 2;
    box.buttons = buttons;
    int pressed = -1;
    // When the question cannot be asked, the close box still closes the game.
    if (SDL_ShowMessageBox(&box, &pressed) != 0) return true;
    return pressed == 1;
}

// --- Keys --------------------------------------------------------------------------------

bool IsEnter(const SDL_Keysym& key) {
    return key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
}

void PostKeyEvent(uint16_t type, const SDL_Keysym& key, uint8_t scanCode) {
    KeyEvent event = {};
    event.when = SDL_GetTicks();
    event.type = type;
    event.message = uint32_t(AsciiCode(key.sym, key.mod)) | (uint32_t(scanCode) << 8);
    KitPostEvent(event);
}

void HandleKeyDown(const SDL_KeyboardEvent& key) {
    if (IsEnter(key.keysym) && (key.keysym.mod & KMOD_ALT)) {
        game.enterHeldWithAlt = true;
        if (!key.repeat) SwitchWindowMode(!game.fullScreen);
        return;
    }
    uint8_t scanCode = PcScanCode(key.keysym.scancode);
    if (scanCode == 0 && AsciiCode(key.keysym.sym, key.keysym.mod) == 0) return;
    if (key.repeat) {
        PostKeyEvent(EVT_KEYREPEAT, key.keysym, scanCode);
        return;
    }
    if (scanCode != 0) KitSetKeyState(scanCode, true);
    PostKeyEvent(EVT_KEYDOWN, key.keysym, scanCode);
}

void HandleKeyUp(const SDL_KeyboardEvent& key) {
    if (IsEnter(key.keysym) && game.enterHeldWithAlt) {
        game.enterHeldWithAlt = false;
        return;
    }
    uint8_t scanCode = PcScanCode(key.keysym.scancode);
    if (scanCode == 0 && AsciiCode(key.keysym.sym, key.keysym.mod) == 0) return;
    if (scanCode != 0) KitSetKeyState(scanCode, false);
    PostKeyEvent(EVT_KEYUP, key.keysym, scanCode);
}

// --- Mouse -------------------------------------------------------------------------------

// Positions are in back-buffer pixels: the renderer's logical size maps them through the letterbox.
void PostMouseEvent(uint16_t type, uint32_t buttons, int x, int y) {
    KeyEvent event = {};
    event.when = SDL_GetTicks();
    event.type = type;
    event.message = buttons;
    event.whereX = x;
    event.whereY = y;
    KitPostEvent(event);
}

// --- Window events -----------------------------------------------------------------------

void ResumeIfMinimised() {
    if (!game.minimised) return;
    game.minimised = false;
    FrameworkNotifySuspend(2);
}

void HandleWindowEvent(const SDL_WindowEvent& window) {
    switch (window.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
        if (game.minimised) break;
        game.minimised = true;
        FrameworkNotifySuspend(1);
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
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        ChooseRetraceWait(game.renderer, game.window);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        ShowFrame();
        break;
    default:
        break;
    }
}

// Feeds one event to the kit; false once the player has confirmed closing the window.
bool HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        return !PlayerConfirmsExit();
    case SDL_KEYDOWN:
        HandleKeyDown(event.key);
        break;
    case SDL_KEYUP:
        HandleKeyUp(event.key);
        break;
    case SDL_MOUSEBUTTONDOWN:
        PostMouseEvent(EVT_MOUSEDOWN, event.button.button, event.button.x, event.button.y);
        break;
    case SDL_MOUSEBUTTONUP:
        PostMouseEvent(EVT_MOUSEUP, event.button.button, event.button.x, event.button.y);
        break;
    case SDL_MOUSEMOTION:
        PostMouseEvent(EVT_MOUSEMOVE, event.motion.state, event.motion.x, event.motion.y);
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
        if (IsGamepadEvent(event)) HandleGamepadEvent(event);
        break;
    }
    return true;
}

bool PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (!HandleEvent(event)) return false;
    }
    return true;
}

[[noreturn]] void EndProcessAfterClose() {
    BackendCloseWindow();
    std::exit(0);
}

}  // namespace

// --- The back-end interface --------------------------------------------------------------

bool BackendOpenWindow(const char* title, int width, int height) {
    BackendCloseWindow();
    // Ctrl+C and kill end the game at once instead of asking through the close box.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window's class on X11, unless the player chose another.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", BRINDLEMOOR_WINDOW_CLASS, 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "Cannot open the window: %s\n", SDL_GetError());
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
    game.frame.assign(size_t(width) * size_t(height), 0xFF000000u);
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
    if (wasOpen || SDL_WasInit(SDL_INIT_VIDEO)) SDL_Quit();
}

void BackendPresent(const uint8_t* pixels, int width, int height, const PaletteEntry* palette, int waitForRetrace) {
    if (!game.window || !pixels) return;
    BuildColourTable(palette);
    ConvertFrame(pixels, width, height);
    UploadFrame();
    game.hasFrame = true;
    game.presentedThisIteration = true;
    if (waitForRetrace) game.pacer.WaitForNextFrame();
    ShowFrame();
}

bool BackendBeginIteration() {
    game.presentedThisIteration = false;
    return PumpEvents();
}

void BackendEndIteration(bool /*drew*/) {
    // Nothing was shown (the game is minimised): keep the loop at the same 60 iterations a second.
    if (!game.presentedThisIteration) game.pacer.WaitForNextFrame();
}

void BackendWaitForEvents() {
    if (!game.window) {
        SDL_Delay(waitSliceMs);
        return;
    }
    SDL_Event event;
    if (!SDL_WaitEventTimeout(&event, waitSliceMs)) return;
    if (!HandleEvent(event) || !PumpEvents()) EndProcessAfterClose();
}

void BackendShowFatalError(const char* message) {
    // Works without the window too; where there is no display at all it fails at once, and the
    // message has already gone to stderr.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Fatal Error!", message, game.window);
}
