// The SDL2 device: the game's window, its picture shown through the host's colour table into a
// streaming texture and scaled crisply, and the keyboard, mouse, controller and window events
// reported to the host.
#include <SDL.h>

#if defined(__linux__)
#include <dirent.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/contract/display.h"
#include "platform/contract/keys.h"
#include "platform/devices/sdl/sdl_audio.h"
#include "platform/devices/sdl/sdl_device.h"
#include "platform/devices/sdl/sdl_exit_question.h"
#include "platform/devices/sdl/sdl_gamepad.h"
#include "platform/devices/sdl/sdl_keys.h"
#include "platform/devices/sdl/sdl_scaling.h"
#include "platform/devices/sdl/sdl_vsync.h"
#include "platform/devices/sdl/sdl_window_icon.h"
#include "platform/devices/sdl/sdl_window_place.h"
#include "platform/devices/sdl/sdl_x11_errors.h"
#include "platform/host/device.h"
#include "platform/os/clock.h"

namespace {

// --- The window --------------------------------------------------------------------------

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
    WindowPlace place;  // where the player keeps the plain window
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
    if (!PlayerChoseRenderer() && !HasGraphicsDriver())
        renderer = SDL_CreateRenderer(game.window, -1, SDL_RENDERER_SOFTWARE);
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

// After the graphics device was lost the texture must be made again, and the picture is drawn
// into it anew from the host's frame.
void RecreateTexture() {
    DropCrispScaling();
    if (game.texture) SDL_DestroyTexture(game.texture);
    game.texture = nullptr;
    if (!CreateTexture()) return;
    ShowFrame();
}

bool SwitchWindowMode(bool toFullScreen) {
    if (toFullScreen == game.fullScreen) return false;
    game.place.Switching();
    if (SDL_SetWindowFullscreen(game.window, toFullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
    game.fullScreen = toFullScreen;
    if (!toFullScreen) {
        // Back to the size and place the player had chosen, and plain: a window that went full
        // screen through the maximise box can still count as maximised.
        game.place.BackFromFullScreen(game.window, game.width, game.height);
    }
    ShowFrame();
    return true;
}

// --- Keys, mouse and window events --------------------------------------------------------

void ReportKey(uint16_t type, const SDL_Keysym& key) {
    const uint8_t scanCode = PcScanCode(key.scancode);
    const uint8_t ascii = AsciiCode(key.sym, key.mod);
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
        case SDL_WINDOWEVENT_MINIMIZED: NoteMinimised(true); break;
        case SDL_WINDOWEVENT_RESTORED: NoteMinimised(false); break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            NoteMinimised(false);
            if (game.fullScreen) break;
            // The maximise box means full screen. Un-maximise first, so that leaving full screen
            // later gives back the plain window instead of maximising it again.
            SDL_RestoreWindow(game.window);
            if (SwitchWindowMode(true)) HostFullScreenChanged(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: HostFocus(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: HostFocus(false); break;
        case SDL_WINDOWEVENT_MOVED: game.place.Moved(game.window, game.fullScreen); break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            if (game.paced) ChooseRetraceWait(game.renderer, game.window);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            game.place.Moved(game.window, game.fullScreen);
            ShowFrame();
            break;
        case SDL_WINDOWEVENT_EXPOSED: ShowFrame(); break;
        default: break;
    }
}

void HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: HostCloseRequested(); break;
        case SDL_KEYDOWN: ReportKey(event.key.repeat ? EVT_KEYREPEAT : EVT_KEYDOWN, event.key.keysym); break;
        case SDL_KEYUP: ReportKey(EVT_KEYUP, event.key.keysym); break;
        case SDL_MOUSEBUTTONDOWN:
            ReportMouse(EVT_MOUSEDOWN, event.button.button, event.button.x, event.button.y);
            break;
        case SDL_MOUSEBUTTONUP: ReportMouse(EVT_MOUSEUP, event.button.button, event.button.x, event.button.y); break;
        case SDL_MOUSEMOTION: ReportMouse(EVT_MOUSEMOVE, event.motion.state, event.motion.x, event.motion.y); break;
        case SDL_WINDOWEVENT: HandleWindowEvent(event.window); break;
        case SDL_RENDER_DEVICE_RESET: RecreateTexture(); break;
        case SDL_RENDER_TARGETS_RESET: ShowFrame(); break;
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

// The timing log names the renderer that shows the picture (bench/window_measure.sh reads it).
void ReportRendererForTiming(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0 && info.name != nullptr) {
        HostTimingNote((std::string("renderer ") + info.name).c_str());
    }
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
    AnswerXErrorsBeforeSdl();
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
    game.place.Opened(game.window);
    ReportRendererForTiming(game.renderer);
    ShowFrame();
    StartGamepads();
    return true;
}

void TearDown() {
    StopGamepads();
    ForgetCrispPicture();
    if (game.texture) SDL_DestroyTexture(game.texture);
    if (game.renderer) SDL_DestroyRenderer(game.renderer);
    if (game.window) SDL_DestroyWindow(game.window);
    bool wasOpen = game.window != nullptr;
    game = GameWindow();
    if (wasOpen || SDL_WasInit(SDL_INIT_VIDEO)) SDL_Quit();
}

void CloseWindow() { TearDownLettingXErrorsPass(TearDown); }

void Present(const uint8_t* pixels, const uint32_t* colours) {
    if (!game.window) return;
    // Palette indices through the colour table into a texture, once, when the frame is shown.
    KeepCrispPicture(pixels, colours, game.width, game.height);
    game.hasFrame = true;
    ShowFrame();
}

void TakeEvents(int waitMs) {
    game.place.Settle(game.window, game.fullScreen, game.width, game.height);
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

bool Confirm(const char* title, const char* question) { return AskYesOrNo(game.window, title, question, ShowFrame); }

void ShowFatalError(const char* title, const char* message) {
    // Works without the window too; where there is no display at all it fails at once, and the
    // message has already gone to stderr.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, message, game.window);
}

bool SetFullScreen(bool fullScreen) {
    if (!game.window) return false;
    if (fullScreen && !game.fullScreen) game.place.LeavingTheWindow(game.window, game.fullScreen);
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

const Device sdlDevice = {
    .name = "sdl",
    .colourOrder = ColourOrder::Argb,
    .open = OpenWindow,
    .close = CloseWindow,
    .present = Present,
    .takeEvents = TakeEvents,
    .confirm = Confirm,
    .showFatalError = ShowFatalError,
    .setFullScreen = SetFullScreen,
    .outputSize = OutputSize,
    .showNotice = ShowNotice,
    .sound = &sdlSound,
};

}  // namespace

const Device* SdlDevice() { return &sdlDevice; }
