// The web back end: the game in a page. The 8-bit back buffer goes through the palette in force
// into the canvas's ImageData; the keys come from the page's key events through the same scan-code
// table as the other back ends, the clicks from the canvas. The game's loop and its screens that
// wait for Space block as they do everywhere else: the build is asyncified, and the present, the
// end of an iteration and a screen's wait for a key give the browser its turn.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <cstring>

#include "platform/backend.h"
#include "platform/display.h"
#include "platform/keys.h"
#include "platform/web/web_keys.h"

namespace {

constexpr int framesPerSecond = 60;
constexpr double frameMs = 1000.0 / framesPerSecond;
constexpr unsigned waitSliceMs = 10;   // longest single wait of a screen waiting for a key
constexpr const char* canvasTarget = "#canvas";

// --- The page's side ----------------------------------------------------------------------

// The window's title becomes the page's.
EM_JS(void, PageOpenCanvas, (const char* title, int width, int height), {
    if (title && UTF8ToString(title)) document.title = UTF8ToString(title);
    var canvas = Module.canvas || document.getElementById("canvas");
    canvas.width = width;
    canvas.height = height;
    var context = canvas.getContext("2d", {alpha: false});
    Module.gameScreen = {canvas: canvas, context: context, image: context.createImageData(width, height), presents: 0};
});

EM_JS(void, PageShowFrame, (const uint8_t* rgba, int width, int height), {
    var screen = Module.gameScreen;
    if (!screen) return;
    screen.image.data.set(HEAPU8.subarray(rgba, rgba + width * height * 4));
    screen.context.putImageData(screen.image, 0, 0);
    screen.presents++;
});

// Full screen holds the canvas's frame (#screen), so that the page's messages come along.
EM_JS(void, PageToggleFullScreen, (), {
    var screen = document.getElementById("screen") || Module.canvas;
    if (document.fullscreenElement) document.exitFullscreen();
    else if (screen.requestFullscreen) screen.requestFullscreen().catch(function () {});
});

EM_JS(void, PageGameOver, (), {
    if (Module.showGameOver) Module.showGameOver();
});

EM_JS(void, PageFatalError, (const char* message), {
    var text = UTF8ToString(message);
    if (Module.showFatalError) Module.showFatalError(text);
    else console.error("Fatal Error! " + text);
});

// --- Pacing ------------------------------------------------------------------------------

// Holds the game to framesPerSecond from the page's clock, whatever the display's refresh rate.
// Frame n is due at epoch + n / framesPerSecond; a frame that runs late is caught up by the next
// ones, and once we are more than two frames behind (a hidden tab, a slow frame) the schedule
// starts afresh rather than bursting. Every wait gives the browser its turn at least once, so the
// frame just drawn is shown and the keys pressed meanwhile arrive.
struct FramePacer {
    double epoch = 0;
    double framesSinceEpoch = 0;
    bool running = false;

    double DueTime() const { return epoch + framesSinceEpoch * frameMs; }

    void WaitForNextFrame() {
        double now = emscripten_get_now();
        if (!running || now > DueTime() + 2 * frameMs) {
            epoch = now;
            framesSinceEpoch = 0;
            running = true;
        }
        bool yielded = false;
        for (;;) {
            double remainingMs = DueTime() - emscripten_get_now();
            if (remainingMs <= 0) break;
            emscripten_sleep(unsigned(remainingMs));
            yielded = true;
        }
        if (!yielded) emscripten_sleep(0);
        framesSinceEpoch += 1;
    }
};

// --- The canvas ---------------------------------------------------------------------------

struct GamePage {
    bool open = false;
    bool hidden = false;
    bool presentedThisIteration = false;
    uint32_t colours[256] = {};                  // palette index -> RGBA as ImageData holds it
    uint8_t rgba[screenWidth * screenHeight * 4];
    uint32_t heldKeys[256] = {};                 // per scan code, the message of its key-down; 0 when up
    bool enterHeldWithAlt = false;               // the Enter of an Alt+Enter: its key-up is not passed on
    FramePacer pacer;
};

GamePage page;

void BuildColourTable(const PaletteEntry* palette) {
    for (int i = 0; i < 256; ++i) {
        uint32_t red = palette ? palette[i].red : uint32_t(i);
        uint32_t green = palette ? palette[i].green : uint32_t(i);
        uint32_t blue = palette ? palette[i].blue : uint32_t(i);
        page.colours[i] = red | (green << 8) | (blue << 16) | 0xFF000000u;
    }
}

void ConvertFrame(const uint8_t* pixels) {
    for (int i = 0; i < screenWidth * screenHeight; ++i) {
        uint32_t colour = page.colours[pixels[i]];
        std::memcpy(page.rgba + size_t(i) * 4, &colour, 4);
    }
}

// --- Keys --------------------------------------------------------------------------------

// Milliseconds since the page opened, wrapping like a 32-bit tick count (through 64 bits, so that
// the conversion itself never goes out of range).
uint32_t Now() { return uint32_t(uint64_t(emscripten_get_now())); }

void PostKey(uint16_t type, uint32_t message) {
    KeyEvent event = {};
    event.when = Now();
    event.type = type;
    event.message = message;
    KitPostEvent(event);
}

bool IsFunctionKey(uint8_t scanCode) {
    return (scanCode >= scanF1 && scanCode < scanF1 + 10) || scanCode == scanF11 || scanCode == scanF12;
}

EM_BOOL OnKey(int eventType, const EmscriptenKeyboardEvent* key, void*) {
    if (!page.open) return EM_FALSE;
    uint8_t scanCode = PcScanCodeOfPlace(key->code);
    if (scanCode == scanEnter && eventType == EMSCRIPTEN_EVENT_KEYDOWN && key->altKey) {
        page.enterHeldWithAlt = true;
        if (!key->repeat) PageToggleFullScreen();
        return EM_TRUE;
    }
    if (scanCode == scanEnter && eventType == EMSCRIPTEN_EVENT_KEYUP && page.enterHeldWithAlt) {
        page.enterHeldWithAlt = false;
        return EM_TRUE;
    }
    uint8_t ascii = AsciiCodeOfKey(key->key, key->code);
    if (scanCode == scanNone && ascii == asciiNone) return EM_FALSE;
    uint32_t message = uint32_t(ascii) | (uint32_t(scanCode) << 8);
    if (eventType == EMSCRIPTEN_EVENT_KEYDOWN) {
        if (key->repeat) {
            PostKey(EVT_KEYREPEAT, message);
        } else {
            if (scanCode != scanNone) {
                KitSetKeyState(scanCode, true);
                page.heldKeys[scanCode] = message;
            }
            PostKey(EVT_KEYDOWN, message);
        }
    } else {
        if (scanCode != scanNone) {
            KitSetKeyState(scanCode, false);
            page.heldKeys[scanCode] = 0;
        }
        PostKey(EVT_KEYUP, message);
    }
    // The page does not scroll on the arrows and Space; the browser keeps its own shortcuts, the
    // function keys among them (reload, full screen).
    return (key->ctrlKey || key->metaKey || IsFunctionKey(scanCode)) ? EM_FALSE : EM_TRUE;
}

// A key let go while the page had no focus never tells us: every held key is let go on leaving.
void ReleaseHeldKeys() {
    for (int scanCode = 1; scanCode < 256; ++scanCode) {
        if (page.heldKeys[scanCode] == 0) continue;
        KitSetKeyState(uint8_t(scanCode), false);
        PostKey(EVT_KEYUP, page.heldKeys[scanCode]);
        page.heldKeys[scanCode] = 0;
    }
}

// --- Mouse -------------------------------------------------------------------------------

// A position along one side of the back buffer, 0 to size - 1: a click on a black bar counts as
// the nearest edge.
int32_t Within(double position, int size) {
    if (!(position > 0)) return 0;
    if (position >= size - 1) return size - 1;
    return int32_t(position);
}

// Positions are in back-buffer pixels: the picture is shown scaled at 4:3, in full screen with
// black bars beside or above it.
EM_BOOL OnMouse(int eventType, const EmscriptenMouseEvent* mouse, void*) {
    if (!page.open) return EM_FALSE;
    double boxWidth = 0;
    double boxHeight = 0;
    emscripten_get_element_css_size(canvasTarget, &boxWidth, &boxHeight);
    double scale = boxWidth * screenHeight < boxHeight * screenWidth ? boxWidth / screenWidth : boxHeight / screenHeight;
    double shownWidth = scale * screenWidth;
    double shownHeight = scale * screenHeight;
    double left = (boxWidth - shownWidth) / 2;
    double top = (boxHeight - shownHeight) / 2;
    KeyEvent event = {};
    event.when = Now();
    if (eventType == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        event.type = EVT_MOUSEDOWN;
        event.message = uint32_t(mouse->button) + 1;   // 1 left, 2 middle, 3 right
    } else if (eventType == EMSCRIPTEN_EVENT_MOUSEUP) {
        event.type = EVT_MOUSEUP;
        event.message = uint32_t(mouse->button) + 1;
    } else {
        event.type = EVT_MOUSEMOVE;
        event.message = mouse->buttons;
    }
    event.whereX = scale > 0 ? Within((double(mouse->targetX) - left) / scale, screenWidth) : 0;
    event.whereY = scale > 0 ? Within((double(mouse->targetY) - top) / scale, screenHeight) : 0;
    KitPostEvent(event);
    return EM_FALSE;
}

// --- The page's focus and visibility ------------------------------------------------------

EM_BOOL OnFocus(int eventType, const EmscriptenFocusEvent*, void*) {
    if (!page.open) return EM_FALSE;
    if (eventType == EMSCRIPTEN_EVENT_BLUR) {
        ReleaseHeldKeys();
        FrameworkNotifyActivate(0);
    } else {
        FrameworkNotifyActivate(1);
    }
    return EM_FALSE;
}

// A hidden tab is the page's minimised window: the drawing stops while the craft keeps flying.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* visibility, void*) {
    if (!page.open || bool(visibility->hidden) == page.hidden) return EM_FALSE;
    page.hidden = visibility->hidden;
    FrameworkNotifySuspend(page.hidden ? 1 : 2);
    return EM_FALSE;
}

EM_BOOL OnFullScreen(int, const EmscriptenFullscreenChangeEvent* change, void*) {
    if (page.open) FrameworkNotifyModeSwitch(change->isFullscreen ? 0 : 1);
    return EM_FALSE;
}

void ListenToThePage(bool listen) {
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(window, nullptr, EM_TRUE, listen ? OnKey : nullptr);
    emscripten_set_keyup_callback(window, nullptr, EM_TRUE, listen ? OnKey : nullptr);
    emscripten_set_mousedown_callback(canvasTarget, nullptr, EM_TRUE, listen ? OnMouse : nullptr);
    emscripten_set_mouseup_callback(canvasTarget, nullptr, EM_TRUE, listen ? OnMouse : nullptr);
    emscripten_set_mousemove_callback(canvasTarget, nullptr, EM_TRUE, listen ? OnMouse : nullptr);
    emscripten_set_blur_callback(window, nullptr, EM_TRUE, listen ? OnFocus : nullptr);
    emscripten_set_focus_callback(window, nullptr, EM_TRUE, listen ? OnFocus : nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, listen ? OnVisibility : nullptr);
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE,
                                             listen ? OnFullScreen : nullptr);
}

}  // namespace

// --- The back-end interface --------------------------------------------------------------

bool BackendOpenWindow(const char* title, int width, int height) {
    if (width != screenWidth || height != screenHeight) return false;
    PageOpenCanvas(title, width, height);
    std::memset(page.heldKeys, 0, sizeof page.heldKeys);
    page.open = true;
    page.hidden = false;
    ListenToThePage(true);
    return true;
}

// The game has ended (Escape, q on the end picture): the page says so instead of freezing.
void BackendCloseWindow() {
    if (!page.open) return;
    ListenToThePage(false);
    page.open = false;
    PageGameOver();
}

void BackendPresent(const uint8_t* pixels, int width, int height, const PaletteEntry* palette, int waitForRetrace) {
    if (!page.open || pixels == nullptr || width != screenWidth || height != screenHeight) return;
    BuildColourTable(palette);
    ConvertFrame(pixels);
    page.presentedThisIteration = true;
    if (waitForRetrace) page.pacer.WaitForNextFrame();
    PageShowFrame(page.rgba, width, height);
}

bool BackendBeginIteration() {
    page.presentedThisIteration = false;
    return true;
}

void BackendEndIteration(bool) {
    // Nothing was shown (the tab is hidden): keep the loop at the same 60 iterations a second.
    if (!page.presentedThisIteration) page.pacer.WaitForNextFrame();
}

void BackendWaitForEvents() { emscripten_sleep(waitSliceMs); }

void BackendShowFatalError(const char* message) { PageFatalError(message); }
