// The web device: the game in a page. The picture goes through the host's colour table into the
// canvas (looked up by WebGL 2 where a graphics card draws it, else into the canvas's ImageData);
// the keys come from the page's key events through the same scan-code table as
// the other devices, the clicks from the canvas. The game's loop and its screens that wait for
// Space block as they do everywhere else: the build is asyncified, and the host's waits (its pace,
// a screen's wait for a key) give the browser its turn.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/contract/display.h"
#include "platform/contract/keys.h"
#include "platform/devices/web/web_audio.h"
#include "platform/devices/web/web_device.h"
#include "platform/devices/web/web_gamepad.h"
#include "platform/devices/web/web_keys.h"
#include "platform/host/colours.h"
#include "platform/host/device.h"
#include "platform/host/scaling.h"

namespace {

constexpr const char* canvasTarget = "#canvas";

// --- The page's side ----------------------------------------------------------------------

// The window's title becomes the page's. The picture is shown by the host's crisp plan for the box
// the page gives it on the screen (Module.pictureBox, in device pixels; screen.refit when it
// changes): in a box that is a whole multiple, the page's canvas is the picture itself, which the
// browser blows up by nearest neighbour ("crisp"); elsewhere the picture is blown up by nearest
// neighbour into the page's canvas at the plan's multiple (the one above the box), which the
// browser then filters smoothly down to the box.
//
// Where the browser has WebGL 2 on a graphics card, the picture goes to the graphics side as it
// is, a byte a pixel, with its 256 colours, and a shader looks each pixel's colour up (and blows
// the picture up): the page's thread only hands over 300 KB. Elsewhere the device expands the
// picture through its colours itself and puts it into a 2D canvas of its own size, blown up from
// there. Either way Module.gameScreen.context.getImageData gives the picture shown,
// at its own size. Returns 1 where the graphics side looks the colours up.
// clang-format off
EM_JS(int, PageOpenCanvas, (const char* title, int width, int height), {
    if (title && UTF8ToString(title)) document.title = UTF8ToString(title);
    var canvas = Module.canvas || document.getElementById("canvas");
    var screen = {canvas: canvas, context: null, multiple: -1, presents: 0, showTimes: null};
    var multipleFor = function (box) {
        var multiple = box ? _WebPictureMultiple(box.width, box.height) : 0;
        canvas.classList.toggle("crisp", multiple === 0);
        return multiple === 1 ? 0 : multiple;   // 1: the picture itself, filtered by the browser
    };
    // After a frame is shown: the page's first frame, the page test's look at every frame, the
    // bench's time for it.
    screen.shown = function (startedMs) {
        if (screen.showTimes) screen.showTimes.push(performance.now() - startedMs);
        if (Module.firstFrameAt === undefined) {
            Module.firstFrameAt = performance.now();   // since the page was opened
            if (Module.firstFrameShown) Module.firstFrameShown();
        }
        if (Module.frameShown) Module.frameShown(screen.context);
    };

    // WebGL only where the graphics side draws it: drawn on the processor (a browser without a
    // graphics card) it costs the browser several times the whole 2D canvas's work. Found out on a
    // canvas of its own, as a canvas that has had WebGL can never be a 2D one (and asked once, for
    // every game played in this page). window.webglEvenOnTheProcessor has it taken wherever it
    // runs (the page test's way through it).
    var anywhere = window.webglEvenOnTheProcessor === true;
    var options = {alpha: false, antialias: false, depth: false, stencil: false, premultipliedAlpha: false,
                   preserveDrawingBuffer: false, failIfMajorPerformanceCaveat: !anywhere};
    var lookUp = null;
    // The shader: the canvas pixel's picture pixel (the picture's rows go down, the canvas's up),
    // its colour number, that colour. Whole numbers all the way, so each pixel is the colour exactly.
    var vertexShader = "#version 300 es\nvoid main() {\n" +
        "  vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));\n" +
        "  gl_Position = vec4(corner * 4.0 - 1.0, 0.0, 1.0);\n}\n";
    var fragmentShader = "#version 300 es\nprecision highp float;\nprecision highp int;\n" +
        "uniform highp usampler2D picture;\nuniform highp sampler2D colours;\nuniform int multiple;\nuniform int rows;\n" +
        "out vec4 colour;\nvoid main() {\n  ivec2 at = ivec2(gl_FragCoord.xy);\n  at.y = rows - 1 - at.y;\n" +
        "  uint index = texelFetch(picture, at / multiple, 0).r;\n" +
        "  colour = texelFetch(colours, ivec2(int(index), 0), 0);\n}\n";
    // The shader, the picture's texture (a byte a pixel) and the colours' (256 x 1), made again
    // after the graphics side has lost them.
    var makeLookUp = function (gl) {
        var compiled = function (type, source) {
            var shader = gl.createShader(type);
            gl.shaderSource(shader, source);
            gl.compileShader(shader);
            return shader;
        };
        var program = gl.createProgram();
        gl.attachShader(program, compiled(gl.VERTEX_SHADER, vertexShader));
        gl.attachShader(program, compiled(gl.FRAGMENT_SHADER, fragmentShader));
        gl.linkProgram(program);
        if (!gl.getProgramParameter(program, gl.LINK_STATUS)) return null;
        gl.useProgram(program);
        var texture = function (unit, format, type, textureWidth, textureHeight) {
            var made = gl.createTexture();
            gl.activeTexture(gl.TEXTURE0 + unit);
            gl.bindTexture(gl.TEXTURE_2D, made);
            gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
            gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
            gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
            gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
            gl.texStorage2D(gl.TEXTURE_2D, 1, format, textureWidth, textureHeight);
            return made;
        };
        gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
        texture(0, gl.R8UI, gl.UNSIGNED_BYTE, width, height);
        texture(1, gl.RGBA8, gl.UNSIGNED_BYTE, 256, 1);
        gl.uniform1i(gl.getUniformLocation(program, "picture"), 0);
        gl.uniform1i(gl.getUniformLocation(program, "colours"), 1);
        return {multiple: gl.getUniformLocation(program, "multiple"), rows: gl.getUniformLocation(program, "rows")};
    };
    if (canvas.pictureWay === undefined) {
        var probe = document.createElement("canvas").getContext("webgl2", options);
        var drawnBy = "";
        if (probe) {
            var named = probe.getExtension("WEBGL_debug_renderer_info");
            drawnBy = probe.getParameter(probe.RENDERER) + " " + (named ? probe.getParameter(named.UNMASKED_RENDERER_WEBGL) : "");
            var lose = probe.getExtension("WEBGL_lose_context");
            if (lose) lose.loseContext();
        }
        var processor = /swiftshader|llvmpipe|softpipe|software|basic render/i.test(drawnBy);
        canvas.pictureWay = probe && (anywhere || !processor) ? "webgl2" : "2d";
    }
    var gl = canvas.pictureWay === "webgl2" ? canvas.getContext("webgl2", options) : null;
    if (gl) lookUp = makeLookUp(gl);
    if (gl && !lookUp) {
        // A WebGL 2 that cannot run the shader: a canvas of its own for the 2D picture (before the
        // game listens to the canvas's clicks).
        var fresh = canvas.cloneNode(false);
        canvas.replaceWith(fresh);
        canvas = screen.canvas = Module.canvas = fresh;
        gl = null;
    }

    if (lookUp) {
        var last = null;
        var upload = function (pixels, colours) {
            gl.activeTexture(gl.TEXTURE0);
            gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, width, height, gl.RED_INTEGER, gl.UNSIGNED_BYTE, HEAPU8, pixels);
            gl.activeTexture(gl.TEXTURE1);
            gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, 256, 1, gl.RGBA, gl.UNSIGNED_BYTE, HEAPU8, colours);
        };
        var draw = function () {
            if (!lookUp) return;
            gl.viewport(0, 0, canvas.width, canvas.height);
            gl.uniform1i(lookUp.multiple, screen.multiple || 1);
            gl.uniform1i(lookUp.rows, canvas.height);
            gl.drawArrays(gl.TRIANGLES, 0, 3);
        };
        screen.show = function (pixels, colours, startedMs) {
            upload(pixels, colours);
            draw();
            last = {pixels: pixels, colours: colours};
            screen.shown(startedMs);
        };
        // A new box: at a new multiple the canvas is sized anew (which clears it), and what it
        // showed is drawn again from the textures.
        screen.refit = function (box) {
            var multiple = multipleFor(box);
            if (multiple === screen.multiple) return;
            screen.multiple = multiple;
            canvas.width = width * (multiple || 1);
            canvas.height = height * (multiple || 1);
            if (last && !gl.isContextLost()) draw();
        };
        // What is on the canvas, at the picture's size: drawn again and read back at once (the
        // browser keeps no drawing once it has shown it), a pixel of each blown-up block.
        screen.context = {getImageData: function (x, y, w, h) {
            var multiple = screen.multiple || 1, rows = canvas.height;
            var all = new Uint8Array(canvas.width * rows * 4);
            draw();
            gl.readPixels(0, 0, canvas.width, rows, gl.RGBA, gl.UNSIGNED_BYTE, all);
            var data = new Uint8ClampedArray(w * h * 4);
            for (var row = 0; row < h; ++row) {
                var from = (rows - 1 - (y + row) * multiple) * canvas.width;
                for (var column = 0; column < w; ++column) {
                    var at = (from + (x + column) * multiple) * 4, to = (row * w + column) * 4;
                    data[to] = all[at];
                    data[to + 1] = all[at + 1];
                    data[to + 2] = all[at + 2];
                    data[to + 3] = all[at + 3];
                }
            }
            return {data: data, width: w, height: h};
        }};
        // A lost context (the graphics side reset, or out of memory) is asked back; once it is
        // back, the shader and textures are made again and the last picture shown (the host keeps
        // it as it is until it presents again). The handlers of the game playing now only.
        if (canvas.pictureHandlers) {
            canvas.removeEventListener("webglcontextlost", canvas.pictureHandlers.lost);
            canvas.removeEventListener("webglcontextrestored", canvas.pictureHandlers.restored);
        }
        canvas.pictureHandlers = {
            lost: function (event) { event.preventDefault(); },
            restored: function () {
                lookUp = makeLookUp(gl);
                if (lookUp && last) {
                    upload(last.pixels, last.colours);
                    draw();
                }
                screen.restored = (screen.restored || 0) + 1;
            },
        };
        canvas.addEventListener("webglcontextlost", canvas.pictureHandlers.lost);
        canvas.addEventListener("webglcontextrestored", canvas.pictureHandlers.restored);
    } else {
        var frame = document.createElement("canvas");
        frame.width = width;
        frame.height = height;
        var frameContext = frame.getContext("2d", {alpha: false});
        var view = null;
        var blowUp = function () {
            if (screen.multiple <= 0) return;
            var shown = canvas.getContext("2d", {alpha: false});
            shown.imageSmoothingEnabled = false;
            shown.drawImage(frame, 0, 0, canvas.width, canvas.height);
        };
        // The picture goes from the game's memory into its canvas in one copy: the image data is
        // a view of the device's picture, made again only when the memory has grown (and moved).
        screen.show = function (rgba, startedMs) {
            if (!view || view.data.buffer !== HEAPU8.buffer) {
                view = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
            }
            screen.context.putImageData(view, 0, 0);
            blowUp();
            screen.shown(startedMs);
        };
        screen.refit = function (box) {
            var multiple = multipleFor(box);
            if (multiple === screen.multiple) return;
            var first = screen.multiple < 0;
            if (!first && screen.multiple === 0) frameContext.drawImage(canvas, 0, 0);
            screen.multiple = multiple;
            canvas.width = width * (multiple || 1);
            canvas.height = height * (multiple || 1);
            var context = canvas.getContext("2d", {alpha: false});
            if (multiple > 0) {
                screen.context = frameContext;
                if (!first) blowUp();
            } else {
                screen.context = context;
                if (!first) context.drawImage(frame, 0, 0);
            }
        };
    }
    screen.coloursLookedUp = !!lookUp;
    screen.refit(Module.pictureBox);
    Module.gameScreen = screen;
    return lookUp ? 1 : 0;
});
// clang-format on

// clang-format off
EM_JS(void, PageShowColourNumbers, (const uint8_t* pixels, const uint32_t* colours, double startedMs), {
    if (Module.gameScreen) Module.gameScreen.show(pixels, colours, startedMs);
});
// clang-format on

// clang-format off
EM_JS(void, PageShowFrame, (const uint8_t* rgba, double startedMs), {
    if (Module.gameScreen) Module.gameScreen.show(rgba, startedMs);
});
// clang-format on

// presents counts every frame the game presents, whether or not the browser got to show it.
// clang-format off
EM_JS(void, PageCountFrame, (), {
    if (Module.gameScreen) Module.gameScreen.presents++;
});
// clang-format on

// Full screen as the page's own button has it (the picture, the page's messages and the touch
// controls); on a page without one, the canvas. Browsers give full screen only at the player's
// key, click or tap: asked at any other moment (as the game starts, where the player's settings
// keep it in full screen) they refuse and warn, so the page does not ask then.
// clang-format off
EM_JS(void, PageToggleFullScreen, (), {
    if (!document.fullscreenElement && navigator.userActivation && !navigator.userActivation.isActive) return;
    if (window.toggleGameFullScreen) { toggleGameFullScreen(); return; }
    var canvas = Module.canvas;
    if (document.fullscreenElement) document.exitFullscreen();
    else if (canvas && canvas.requestFullscreen) canvas.requestFullscreen().catch(function () {});
});
// clang-format on

// A notice (the volume, a screenshot saved) in the page's title for a moment, and to the page, which
// shows it where the title cannot be seen (a phone, full screen); null takes it away.
// clang-format off
EM_JS(void, PageNotice, (const char* text), {
    if (Module.gameTitle === undefined) Module.gameTitle = document.title;
    document.title = text ? Module.gameTitle + " - " + UTF8ToString(text) : Module.gameTitle;
    if (Module.showNotice) Module.showNotice(text ? UTF8ToString(text) : null);
});
// clang-format on

// F12: the picture offered as a PNG download, encoded by the browser.
// clang-format off
EM_JS(int, PageSaveScreenshot, (const char* name, const uint8_t* rgb, int width, int height), {
    var canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    var context = canvas.getContext("2d");
    if (!context) return 0;
    var image = context.createImageData(width, height);
    for (var i = 0, j = 0; i < width * height; ++i, j += 3) {
        image.data[i * 4] = HEAPU8[rgb + j];
        image.data[i * 4 + 1] = HEAPU8[rgb + j + 1];
        image.data[i * 4 + 2] = HEAPU8[rgb + j + 2];
        image.data[i * 4 + 3] = 255;
    }
    context.putImageData(image, 0, 0);
    var fileName = UTF8ToString(name);
    canvas.toBlob(function (blob) {
        if (!blob) return;
        var link = document.createElement("a");
        link.href = URL.createObjectURL(blob);
        link.download = fileName;
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(function () { URL.revokeObjectURL(link.href); }, 1000);
    }, "image/png");
    return 1;
});
// clang-format on

// A page that looks at every picture as it comes (the page test's digests of a played script).
// clang-format off
EM_JS(int, PageWatchesEveryFrame, (), {
    return Module.frameShown ? 1 : 0;
});
// clang-format on

// What the game does, for the page: flying (the iterations run at the display's pace) or a picture
// waiting for a key. The page keeps the screen awake in flight and words a waiting picture for
// touch.
// clang-format off
EM_JS(void, PageGameState, (int flying), {
    if (Module.gameState) Module.gameState(flying ? "flying" : "waiting");
});
// clang-format on

// The page's menu is open: the game stands still until it closes.
// clang-format off
EM_JS(int, PagePaused, (), {
    return Module.gamePaused ? 1 : 0;
});
// clang-format on

// clang-format off
EM_JS(void, PageGameOver, (), {
    if (Module.showGameOver) Module.showGameOver();
});
// clang-format on

// clang-format off
EM_JS(void, PageFatalError, (const char* title, const char* message), {
    var text = UTF8ToString(message);
    if (Module.showFatalError) Module.showFatalError(text, UTF8ToString(title));
    else console.error(UTF8ToString(title) + " " + text);
});
// clang-format on

// --- The picture -------------------------------------------------------------------------

// The browser shows the canvas only when the game gives it its turn, so the picture goes into the
// canvas then: the last one presented, once. Playing at 60 a second that is every picture; a
// timedemo, which never gives the browser its turn, does not copy into the canvas the pictures
// nobody could see. The host keeps the picture and its colour table as they are until it presents
// again or closes the window.
struct HeldFrame {
    const uint8_t* pixels = nullptr;
    const uint32_t* colours = nullptr;
};
HeldFrame heldFrame;
uint8_t canvasRgba[screenWidth * screenHeight * 4];
bool coloursLookedUp = false;  // by the graphics side, not expanded here

void ShowHeldFrame() {
    if (heldFrame.pixels == nullptr) return;
    const double started = emscripten_get_now();
    if (coloursLookedUp) {
        PageShowColourNumbers(heldFrame.pixels, heldFrame.colours, started);
    } else {
        ExpandFrame(heldFrame.pixels, screenWidth, screenHeight, heldFrame.colours, canvasRgba,
                    size_t(screenWidth) * 4);
        PageShowFrame(canvasRgba, started);
    }
    heldFrame = HeldFrame();
}

// --- The clock ---------------------------------------------------------------------------

// The page's waits, each resolved by the browser: the next animation frame (or the tab hidden
// meanwhile, which has none), a timer, or the next input. Module.pageWaits counts the game's
// wake-ups, for the tests.
// clang-format off
EM_JS(void, PageSetUpWaits, (), {
    if (Module.pageWaits !== undefined) return;
    Module.pageWaits = 0;
    Module.pageFrameWait = null;
    Module.pageInputWait = null;
    Module.pageWakeUp = function () {
        var wake = Module.pageInputWait;
        Module.pageInputWait = null;
        if (wake) wake();
    };
    document.addEventListener("visibilitychange", function () {
        var wake = Module.pageFrameWait;
        Module.pageFrameWait = null;
        if (document.hidden && wake) wake();
    });
});
// clang-format on

// clang-format off
EM_JS(int, PageHidden, (), {
    return document.hidden ? 1 : 0;
});
// clang-format on

// Resolves with the animation frame's time in milliseconds, or 0 when the tab is hidden (it has
// none).
// clang-format off
EM_ASYNC_JS(double, PageNextAnimationFrame, (), {
    return await new Promise(function (resolve) {
        if (document.hidden) { resolve(0); return; }
        var frame = requestAnimationFrame(function (time) { Module.pageFrameWait = null; Module.pageWaits++; resolve(time); });
        Module.pageFrameWait = function () { cancelAnimationFrame(frame); Module.pageWaits++; resolve(0); };
    });
});
// clang-format on

// Resolves after ms milliseconds (ms < 0: never), or at the next input.
// clang-format off
EM_ASYNC_JS(void, PageWaitForInput, (double ms), {
    await new Promise(function (resolve) {
        var timer = ms >= 0 ? setTimeout(function () { Module.pageWakeUp(); }, ms) : 0;
        Module.pageInputWait = function () { clearTimeout(timer); Module.pageWaits++; resolve(); };
    });
});
// clang-format on

// clang-format off
EM_JS(void, PageInputArrived, (), {
    if (Module.pageWakeUp) Module.pageWakeUp();
});
// clang-format on

// The game's clock stands still while the page's menu is open: RunningNow is the page's clock with
// the time spent there taken off.
struct PageClock {
    bool hidden = false;
    int64_t hiddenNow = 0;    // while hidden: the game's time, the moment its last wait asked for
    int64_t pausedNanos = 0;  // the time spent in the menu so far
};
PageClock pageClock;

int64_t ToGameTime(double pageMs) { return int64_t(pageMs * 1000000.0) - pageClock.pausedNanos; }
int64_t RunningNow() { return ToGameTime(emscripten_get_now()); }

// An animation frame this close before an iteration is due shows it: half a frame of a 60 Hz
// display, so that the frames of any display up to 144 Hz each take at most one iteration and the
// small unevenness of the frames' times never moves one to the next.
constexpr int64_t earlyNanos = 8000000;

void SetHidden(bool hidden) {
    if (hidden == pageClock.hidden) return;
    if (hidden) pageClock.hiddenNow = RunningNow();
    pageClock.hidden = hidden;
}

// The game's clock in nanoseconds. While the tab is hidden the browser wakes a page about once a
// second or less, so the clock reads as the moment each wait asked for, and the iterations missed
// meanwhile run at once, undrawn: the game keeps 60 iterations a second of its own time, as a
// minimised window does, and carries on from there when the tab comes back.
int64_t Now() { return pageClock.hidden ? pageClock.hiddenNow : RunningNow(); }

// While the page's menu is open the game waits for it to close, its clock standing still.
void WaitWhilePaused() {
    if (!PagePaused()) return;
    const double from = emscripten_get_now();
    while (PagePaused()) PageWaitForInput(-1.0);
    pageClock.pausedNanos += int64_t((emscripten_get_now() - from) * 1000000.0);
}

void TellFlying(bool flying);

// Shown, the game waits for the display: each iteration runs at the animation frame that is to
// show it. Hidden, it waits for the browser's timers.
void SleepUntil(int64_t when) {
    ShowHeldFrame();
    TellFlying(true);
    for (;;) {
        WaitWhilePaused();
        if (pageClock.hidden) {
            const int64_t remaining = when - RunningNow();
            if (remaining > 0) PageWaitForInput(double(remaining) / 1000000.0);
            if (!pageClock.hidden) continue;    // shown again meanwhile
            if (RunningNow() < when) continue;  // woken by input: not yet
            pageClock.hiddenNow = std::max(pageClock.hiddenNow, when);
            return;
        }
        const double frameMs = PageNextAnimationFrame();
        if (PagePaused()) continue;  // the menu opened meanwhile: no iteration before it closes
        if (frameMs > 0 && ToGameTime(frameMs) + earlyNanos >= when) return;
        if (frameMs <= 0 && PageHidden()) SetHidden(true);
    }
}

// --- The canvas ---------------------------------------------------------------------------

struct GamePage {
    bool open = false;
    bool hidden = false;
    bool notice = false;       // a notice is in the title
    bool playsScript = false;  // a played script or demo is on
    bool everyFrame = false;   // the page looks at every picture as it comes
    int flying = -1;           // 1 in flight, 0 while a picture waits, -1 before either
};

GamePage page;

void TellFlying(bool flying) {
    if (page.flying == int(flying) || !page.open) return;
    page.flying = int(flying);
    PageGameState(flying ? 1 : 0);
}

// --- Keys --------------------------------------------------------------------------------

bool IsFunctionKey(uint8_t scanCode) {
    return (scanCode >= scanF1 && scanCode < scanF1 + 10) || scanCode == scanF11 || scanCode == scanF12;
}

EM_BOOL OnKey(int eventType, const EmscriptenKeyboardEvent* key, void*) {
    if (!page.open) return EM_FALSE;
    const uint8_t scanCode = PcScanCodeOfPlace(key->code);
    const uint8_t ascii = AsciiCodeOfKey(key->key, key->code);
    if (scanCode == scanNone && ascii == asciiNone) return EM_FALSE;
    const uint16_t type = eventType == EMSCRIPTEN_EVENT_KEYUP ? EVT_KEYUP : key->repeat ? EVT_KEYREPEAT : EVT_KEYDOWN;
    HostKey(type, scanCode, ascii, key->altKey);
    PageInputArrived();
    // The page does not scroll on the arrows and Space; the browser keeps its own shortcuts: the
    // function keys (reload, full screen) but for F12, the host's screenshot, Ctrl or Meta with a
    // key, and Alt with a key (Alt+Left is Back) but for Alt+Enter, the host's full screen.
    if (scanCode == scanF12) return EM_TRUE;
    // F7, F8 and F10 are the host's too (the volume, the music), and the browser's caret browsing
    // and menu bar would otherwise come with them.
    if (scanCode == scanF7 || scanCode == scanF8 || scanCode == scanF10) return EM_TRUE;
    if (key->altKey) return scanCode == scanEnter ? EM_TRUE : EM_FALSE;
    return (key->ctrlKey || key->metaKey || IsFunctionKey(scanCode)) ? EM_FALSE : EM_TRUE;
}

// --- Mouse -------------------------------------------------------------------------------

// Positions in the canvas's CSS pixels; the host maps them through the letterbox.
EM_BOOL OnMouse(int eventType, const EmscriptenMouseEvent* mouse, void*) {
    if (!page.open) return EM_FALSE;
    uint16_t type = EVT_MOUSEMOVE;
    uint32_t buttons = mouse->buttons;
    if (eventType == EMSCRIPTEN_EVENT_MOUSEDOWN || eventType == EMSCRIPTEN_EVENT_MOUSEUP) {
        type = eventType == EMSCRIPTEN_EVENT_MOUSEDOWN ? EVT_MOUSEDOWN : EVT_MOUSEUP;
        buttons = uint32_t(mouse->button) + 1;  // 1 left, 2 middle, 3 right
    }
    HostMouse(type, buttons, int(mouse->targetX), int(mouse->targetY));
    if (type != EVT_MOUSEMOVE) PageInputArrived();
    return EM_FALSE;
}

// --- The page's focus and visibility ------------------------------------------------------

EM_BOOL OnFocus(int eventType, const EmscriptenFocusEvent*, void*) {
    if (!page.open) return EM_FALSE;
    if (eventType == EMSCRIPTEN_EVENT_BLUR) ReleaseGamepads();
    HostFocus(eventType != EMSCRIPTEN_EVENT_BLUR);
    PageInputArrived();
    return EM_FALSE;
}

// A hidden tab is the page's minimised window: the drawing stops while the craft keeps flying.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* visibility, void*) {
    SetHidden(visibility->hidden);
    if (!page.open || bool(visibility->hidden) == page.hidden) return EM_FALSE;
    page.hidden = visibility->hidden;
    HostHidden(page.hidden);
    PageInputArrived();
    return EM_FALSE;
}

EM_BOOL OnFullScreen(int, const EmscriptenFullscreenChangeEvent* change, void*) {
    if (page.open) HostFullScreenChanged(change->isFullscreen != 0);
    PageInputArrived();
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


// --- The device's calls -------------------------------------------------------------------

bool Open(const char* title, int width, int height, bool) {
    if (width != screenWidth || height != screenHeight) return false;
    coloursLookedUp = PageOpenCanvas(title, width, height) != 0;
    PageSetUpWaits();
    SetHidden(PageHidden() != 0);
    page.open = true;
    page.hidden = false;
    page.everyFrame = PageWatchesEveryFrame() != 0;
    page.flying = -1;
    ListenToThePage(true);
    return true;
}

// The game has ended (Escape, q on the end picture): the page says so instead of freezing.
void Close() {
    if (!page.open) return;
    ShowHeldFrame();
    ListenToThePage(false);
    page.open = false;
    PageGameOver();
}

void Present(const uint8_t* pixels, const uint32_t* colours) {
    if (!page.open || pixels == nullptr) return;
    heldFrame = {pixels, colours};
    PageCountFrame();
    if (page.everyFrame) ShowHeldFrame();
}

// The page's events arrive while the game gives the browser its turn. A picture that waits for a
// key sleeps until input comes (the page wakes for nothing else), or for waitMs while a notice is
// in the title (so that it is taken away in time), a script plays or a controller is plugged in.
void TakeEvents(int waitMs) {
    // A controller has no events of its own: while one is plugged in, it is read at every turn
    // (asked again after a wait, which one plugged in may have ended).
    bool polled = PageHasGamepads();
    if (waitMs > 0) {
        ShowHeldFrame();
        TellFlying(false);
        PageWaitForInput(page.notice || page.playsScript || polled ? double(waitMs) : -1.0);
        polled = PageHasGamepads();
    }
    PollGamepads(polled);
}

void ShowFatalError(const char* title, const char* message) {
    ShowHeldFrame();
    PageFatalError(title, message);
}

bool SetFullScreen(bool) {
    PageToggleFullScreen();
    // The page's full-screen change tells the host when it has happened.
    return false;
}

void OutputSize(int* width, int* height) {
    double boxWidth = 0, boxHeight = 0;
    emscripten_get_element_css_size(canvasTarget, &boxWidth, &boxHeight);
    *width = int(boxWidth);
    *height = int(boxHeight);
}

void ShowNotice(const char* text) {
    page.notice = text != nullptr;
    PageNotice(text);
}

bool SaveScreenshot(const char* name, const uint8_t* rgb, int width, int height) {
    return PageSaveScreenshot(name, rgb, width, height) != 0;
}

// The page's game is over: its runtime ends as a program would, so that the page hears the exit
// code (onExit) however the game ended. Not from here, though: the runtime's exit is thrown through
// whatever called it, and the game, woken by the browser's promise that ended its last wait, would
// throw it through that promise, where nothing catches it. The host unwinds the game to where it
// was started, and once the browser's turn that woke it is over, the runtime ends from a callback
// of its own, before the page can take any other event (a Play again that starts the next game).
// A game that ended before it ever waited has had its runtime ended by main's return already.
// clang-format off
EM_JS(void, PageEndWhenTheGameHasUnwound, (int exitCode), {
    queueMicrotask(function () { callUserCallback(function () { _WebEndRuntime(exitCode); }); });
});
// clang-format on

void EndThePage(int exitCode) { PageEndWhenTheGameHasUnwound(exitCode); }

// The page has no close box of its own to ask about: the host's own Yes serves.
const Device webDevice = {
    .name = "web",
    .colourOrder = ColourOrder::Rgba,
    .open = Open,
    .close = Close,
    .present = Present,
    .takeEvents = TakeEvents,
    .now = Now,
    .sleepUntil = SleepUntil,
    .showFatalError = ShowFatalError,
    .setFullScreen = SetFullScreen,
    .outputSize = OutputSize,
    .showNotice = ShowNotice,
    .saveScreenshot = SaveScreenshot,
    .sound = &webSound,
    .endGame = EndThePage,
};

}  // namespace

// The page's questions and requests, called from its own code while the game waits for its turn.
// The multiple to blow the picture up to for a box of boxWidth x boxHeight device pixels: 0 when
// the box is a whole multiple (the browser blows the picture up by nearest neighbour), else the
// host's plan's (1: the picture itself), which the browser filters down to the box.
extern "C" EMSCRIPTEN_KEEPALIVE int WebPictureMultiple(int boxWidth, int boxHeight) {
    const CrispScale plan = PlanCrispScale(screenWidth, screenHeight, boxWidth, boxHeight);
    return plan.Exact(screenWidth, screenHeight) ? 0 : plan.factor;
}

// The end of the runtime, once the game is over and has unwound (EndThePage).
extern "C" EMSCRIPTEN_KEEPALIVE void WebEndRuntime(int exitCode) { emscripten_force_exit(exitCode); }

// The page's Quit: the window's close box (the game ends in flight and on any picture).
extern "C" EMSCRIPTEN_KEEPALIVE void WebCloseRequested() {
    if (!page.open) return;
    HostCloseRequested();
    PageInputArrived();
}

const Device* WebDevice() { return &webDevice; }
void WebDevicePlaysScript(bool playing) { page.playsScript = playing; }
