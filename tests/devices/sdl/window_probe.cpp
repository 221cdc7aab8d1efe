// A hand tool for the game's window (SDL2, or Win32 on Windows) on its own, without the game: it
// runs the host and the window device alone, so the window, its pacing and its input can be looked
// at and measured.
//   brindlemoor-window-probe pace SECONDS   presents a moving pattern, prints presents per second
//   brindlemoor-window-probe wait SECONDS   shows one frame and waits for keys like a screen does
//   brindlemoor-window-probe keys SECONDS   prints every event the window posts
//   brindlemoor-window-probe fatal          shows the fatal-error box (or nothing without a display)
//   brindlemoor-window-probe gone SECONDS   shows one frame and waits like a screen until the window
//                                           is taken away (another client destroys it), then closes
//                                           as the game does
//   brindlemoor-window-probe reset SECONDS PICTURE.bmp
//                                           shows one frame, writes it to PICTURE.bmp, then has the
//                                           window's graphics device reset and waits like a screen:
//                                           the window must show the frame again by itself
// ctest runs its reset in the device-reset test, its gone in the window-gone test and its pace in
// the window picture test.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <SDL.h>

#include "platform/contract/framework.h"
#include "platform/devices/sdl/sdl_device.h"
#include "platform/host/device.h"
#include "platform/host/host.h"
#include "platform/files/bmp_encode.h"

namespace {

const int width = 640;
const int height = 480;
bool printEvents = false;
int postedEvents = 0;

void MakePalette(PaletteEntry* palette) {
    for (int i = 0; i < 256; ++i) {
        palette[i].red = uint8_t(i);
        palette[i].green = uint8_t(255 - i);
        palette[i].blue = uint8_t((i * 7) & 0xFF);
        palette[i].reserved = 0;
    }
}

// The events the host queued for the game, printed and counted.
void TakeEvents() {
    KeyEvent event;
    while (HostTakeEvent(&event, EVT_EVERYTHING)) {
        ++postedEvents;
        if (printEvents)
            std::printf("event type %u ascii %u scan %u at %d,%d\n", unsigned(event.type), unsigned(EventAscii(event)),
                        unsigned(EventScanCode(event)), event.whereX, event.whereY);
    }
}

void Show(const uint8_t* pixels, const PaletteEntry* palette) {
    HostRealizePalette(palette);
    HostPresent(pixels, width, height, 1);
}

void DrawPattern(std::vector<uint8_t>& pixels, int frame) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[size_t(y) * width + x] = uint8_t(x + y + frame);
}

double Seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

int RunPace(double seconds) {
    std::vector<uint8_t> pixels(size_t(width) * height);
    PaletteEntry palette[256];
    MakePalette(palette);
    int frames = 0;
    std::vector<double> intervals;
    intervals.reserve(size_t(seconds * 70) + 16);
    // A first picture before the clock starts, as the game's title comes before its play: the
    // window's sound opens once it is shown.
    DrawPattern(pixels, 0);
    Show(pixels.data(), palette);
    double start = Seconds(), last = start;
    while (Seconds() - start < seconds) {
        if (!HostBeginIteration()) {
            std::printf("the window asked to end the loop\n");
            break;
        }
        TakeEvents();
        DrawPattern(pixels, frames);
        Show(pixels.data(), palette);
        HostEndIteration();
        double now = Seconds();
        if (frames > 0 && intervals.size() < intervals.capacity()) intervals.push_back((now - last) * 1000);
        last = now;
        ++frames;
    }
    double elapsed = Seconds() - start;
    std::sort(intervals.begin(), intervals.end());
    std::printf("%d presents in %.3f s: %.2f per second\n", frames, elapsed, frames / elapsed);
    if (!intervals.empty()) {
        auto at = [&](double share) { return intervals[size_t(share * double(intervals.size() - 1))]; };
        std::printf("frame intervals (ms): min %.2f, 5%% %.2f, median %.2f, 95%% %.2f, max %.2f\n", at(0), at(0.05),
                    at(0.5), at(0.95), at(1));
    }
    return 0;
}

int RunUndrawnLoop(double seconds) {
    int iterations = 0;
    double start = Seconds();
    while (Seconds() - start < seconds) {
        if (!HostBeginIteration()) break;
        TakeEvents();
        HostEndIteration();
        ++iterations;
    }
    double elapsed = Seconds() - start;
    std::printf("%d undrawn iterations in %.3f s: %.2f per second\n", iterations, elapsed, iterations / elapsed);
    return 0;
}

int RunWait(double seconds) {
    std::vector<uint8_t> pixels(size_t(width) * height);
    PaletteEntry palette[256];
    MakePalette(palette);
    DrawPattern(pixels, 0);
    Show(pixels.data(), palette);
    double start = Seconds();
    int calls = 0;
    while (Seconds() - start < seconds) {
        HostWaitForEvent();
        TakeEvents();
        ++calls;
    }
    std::printf("%d waits in %.3f s, %d events\n", calls, Seconds() - start, postedEvents);
    return 0;
}

// The frame a picture waiting for Space would leave up, then the device lost under it.
int RunDeviceReset(double seconds, const char* picturePath) {
    std::vector<uint8_t> pixels(size_t(width) * height);
    PaletteEntry palette[256];
    MakePalette(palette);
    DrawPattern(pixels, 0);
    Show(pixels.data(), palette);
    if (!WriteBitmapFile(picturePath, width, height, pixels.data(), palette)) {
        std::fprintf(stderr, "Cannot write %s\n", picturePath);
        return 1;
    }
    SDL_Event reset = {};
    reset.type = SDL_RENDER_DEVICE_RESET;
    SDL_PushEvent(&reset);
    double start = Seconds();
    while (Seconds() - start < seconds) {
        HostWaitForEvent();
        TakeEvents();
    }
    std::printf("device reset handled\n");
    return 0;
}

// The frame a picture waiting for Space leaves up, until the window goes from under it (hidden:
// an X window destroyed by another client is unmapped first).
bool windowHidden = false;

int RunWindowGone(double seconds) {
    std::vector<uint8_t> pixels(size_t(width) * height);
    PaletteEntry palette[256];
    MakePalette(palette);
    DrawPattern(pixels, 0);
    Show(pixels.data(), palette);
    std::printf("shown\n");
    double start = Seconds();
    while (!windowHidden && Seconds() - start < seconds) {
        HostWaitForEvent();
        TakeEvents();
    }
    std::printf(windowHidden ? "the window went away\n" : "the window stayed\n");
    return 0;
}

}  // namespace

void ModeSwitched(int windowed) { std::printf("mode switch, windowed %d\n", windowed); }
void Suspended(int kind) {
    std::printf("suspend %d\n", kind);
    if (kind == 1) windowHidden = true;
}
void Activated(int active) { std::printf("activate %d\n", active); }

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    const char* what = argc > 1 ? argv[1] : "pace";
    double seconds = argc > 2 ? std::atof(argv[2]) : 5.0;
    UseDevice(SdlDevice());
    if (std::strcmp(what, "fatal") == 0) {
        return RunGame(argc, argv, [](int, char**) -> int { HostFatalError("Couldn't find file chrome.bmp"); });
    }
    HostListen(FrameworkListener{Suspended, Activated, ModeSwitched});
    if (!HostOpenWindow("Brindlemoor", width, height)) return 1;
    int result = 0;
    if (std::strcmp(what, "pace") == 0) result = RunPace(seconds);
    else if (std::strcmp(what, "undrawn") == 0) result = RunUndrawnLoop(seconds);
    else if (std::strcmp(what, "wait") == 0) result = RunWait(seconds);
    else if (std::strcmp(what, "gone") == 0) result = RunWindowGone(seconds);
    else if (std::strcmp(what, "reset") == 0) result = RunDeviceReset(seconds, argc > 3 ? argv[3] : "probe.bmp");
    else if (std::strcmp(what, "keys") == 0) {
        printEvents = true;
        result = RunPace(seconds);
    }
    HostCloseWindow();
    return result;
}
