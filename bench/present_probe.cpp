// The yardstick for the game's window: the least an SDL2 program can do to show a 640 x 480,
// 8-bit picture at 60 frames per second, written straight on SDL without the game's device.
//   brindlemoor-present-probe present SECONDS [SIZE]
//       every frame: expand the 8-bit picture through its palette into the locked streaming
//       texture, copy it to the window (the renderer's own scaling to the window), present; paced
//       with an absolute sleep. A key press changes the picture, as a turn changes the game's.
//       Prints its processor time and the gaps between presents.
//   brindlemoor-present-probe first [SIZE]
//       opens the window, presents it black and then the picture, as the game shows its window
//       and then its title, prints the moment of the second present (CLOCK_REALTIME, in
//       microseconds) and ends: the start-up yardstick.
// SIZE is WIDTHxHEIGHT for the window (640x480 unless given) or "full" for full screen on the
// desktop. The window is made the way the game makes its own (flags, renderer choice, logical
// size), so the two can be set side by side in one X server: bench/window_measure.sh does. With
// BRINDLEMOOR_TIMING_LOG=PATH it writes the game window's timing log to PATH: "key MICROSECONDS
// SCANCODE" when a key-down is read (the game's scan codes for Left and Space, else SDL's),
// "present MICROSECONDS CPU_MICROSECONDS PRESENT_CPU_MICROSECONDS" after each present: the
// processor time used so far, and the part of it this present took.
#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/contract/display.h"
#include "platform/contract/keys.h"

namespace {

const int width = screenWidth;
const int height = screenHeight;
const int64_t nanosPerSecond = 1000000000;

int64_t Now(clockid_t clock) {
    timespec now;
    clock_gettime(clock, &now);
    return int64_t(now.tv_sec) * nanosPerSecond + now.tv_nsec;
}

void SleepUntil(int64_t due) {
    timespec deadline;
    deadline.tv_sec = time_t(due / nanosPerSecond);
    deadline.tv_nsec = long(due % nanosPerSecond);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

struct Size {
    int windowWidth = width;
    int windowHeight = height;
    bool full = false;
};

// "WIDTHxHEIGHT" or "full"; false for anything else.
bool ReadSize(const char* text, Size* size) {
    if (std::strcmp(text, "full") == 0) {
        size->full = true;
        return true;
    }
    char rest = 0;
    return std::sscanf(text, "%dx%d%c", &size->windowWidth, &size->windowHeight, &rest) == 2 && size->windowWidth > 0 &&
           size->windowHeight > 0;
}

std::FILE* timingLog = nullptr;

int64_t Micros(clockid_t clock) { return Now(clock) / 1000; }

void LogKey(SDL_Scancode key) {
    if (!timingLog) return;
    int code = key == SDL_SCANCODE_LEFT ? scanLeft : key == SDL_SCANCODE_SPACE ? scanSpace : int(key);
    std::fprintf(timingLog, "key %lld %d\n", (long long)Micros(CLOCK_REALTIME), code);
    std::fflush(timingLog);
}

void LogPresent(int64_t cpuBefore) {
    if (!timingLog) return;
    const int64_t cpu = Micros(CLOCK_PROCESS_CPUTIME_ID);
    std::fprintf(timingLog, "present %lld %lld %lld\n", (long long)Micros(CLOCK_REALTIME), (long long)cpu,
                 (long long)(cpu - cpuBefore));
    std::fflush(timingLog);
}

struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::vector<uint8_t> picture = std::vector<uint8_t>(size_t(width) * height);
    uint32_t colours[256] = {};
};

bool Open(Window& w, const Size& size) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    w.window = SDL_CreateWindow("Brindlemoor probe", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.windowWidth,
                                size.windowHeight,
                                SDL_WINDOW_RESIZABLE | (size.full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    if (!w.window) return false;
    w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!w.renderer) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_ACCELERATED);
    if (!w.renderer) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
    if (!w.renderer) return false;
    SDL_RenderSetLogicalSize(w.renderer, width, height);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    w.texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!w.texture) return false;
    for (int i = 0; i < 256; ++i) w.colours[i] = 0xFF000000u | uint32_t(i) << 16 | uint32_t(255 - i) << 8 | uint32_t(i);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) w.picture[size_t(y) * width + x] = uint8_t(x ^ y);
    return true;
}

void Present(Window& w) {
    const int64_t cpuBefore = timingLog ? Micros(CLOCK_PROCESS_CPUTIME_ID) : 0;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(w.texture, nullptr, &pixels, &pitch) == 0) {
        for (int y = 0; y < height; ++y) {
            const uint8_t* source = w.picture.data() + size_t(y) * width;
            uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + size_t(y) * size_t(pitch));
            for (int x = 0; x < width; ++x) row[x] = w.colours[source[x]];
        }
        SDL_UnlockTexture(w.texture);
    }
    SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
    SDL_RenderClear(w.renderer);
    SDL_RenderCopy(w.renderer, w.texture, nullptr, nullptr);
    SDL_RenderPresent(w.renderer);
    LogPresent(cpuBefore);
}

int RunPresent(Window& w, double seconds) {
    std::vector<double> gaps;
    const int64_t start = Now(CLOCK_MONOTONIC);
    const int64_t startCpu = Now(CLOCK_PROCESS_CPUTIME_ID);
    int64_t last = 0;
    for (int64_t frame = 0;; ++frame) {
        int64_t due = start + frame * nanosPerSecond / framesPerSecond;
        if (due - start > int64_t(seconds * double(nanosPerSecond))) break;
        SleepUntil(due);
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) return 0;
            if (event.type == SDL_KEYDOWN && !event.key.repeat) {
                LogKey(event.key.keysym.scancode);
                w.picture[size_t(frame % height) * width + 1] ^= 0xFF;
            }
        }
        // A new picture each frame, as the game's would be; the change costs next to nothing.
        w.picture[size_t(frame % height) * width] = uint8_t(frame);
        Present(w);
        int64_t now = Now(CLOCK_MONOTONIC);
        if (frame > 0) gaps.push_back(double(now - last) / 1e6);
        last = now;
    }
    double wall = double(Now(CLOCK_MONOTONIC) - start) / 1e9;
    double cpu = double(Now(CLOCK_PROCESS_CPUTIME_ID) - startCpu) / 1e9;
    std::sort(gaps.begin(), gaps.end());
    auto at = [&](double share) { return gaps.empty() ? 0.0 : gaps[size_t(share * double(gaps.size() - 1))]; };
    std::printf("presents %zu over %.3f s\n", gaps.size() + 1, wall);
    std::printf("cpu %.4f s: %.2f %% of a core\n", cpu, 100.0 * cpu / wall);
    std::printf("gaps ms: median %.3f p95 %.3f p5 %.3f max %.3f\n", at(0.5), at(0.95), at(0.05), at(1.0));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const char* what = argc > 1 ? argv[1] : "present";
    const char* sizeText = argc > 3 ? argv[3] : std::strcmp(what, "first") == 0 && argc > 2 ? argv[2] : nullptr;
    Size size;
    if (sizeText && !ReadSize(sizeText, &size)) {
        std::fprintf(stderr, "brindlemoor-present-probe: the size is WIDTHxHEIGHT or full, not %s\n", sizeText);
        return 2;
    }
    const char* logPath = std::getenv("BRINDLEMOOR_TIMING_LOG");
    if (logPath && *logPath) {
        timingLog = std::fopen(logPath, "w");
        if (!timingLog) {
            std::fprintf(stderr, "brindlemoor-present-probe: cannot write the timing log %s\n", logPath);
            return 1;
        }
    }
    Window w;
    if (!Open(w, size)) {
        std::fprintf(stderr, "Cannot open the window: %s\n", SDL_GetError());
        return 1;
    }
    int result = 0;
    if (std::strcmp(what, "first") == 0) {
        SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
        SDL_RenderClear(w.renderer);
        SDL_RenderPresent(w.renderer);
        Present(w);
        std::printf("present %lld\n", (long long)(Now(CLOCK_REALTIME) / 1000));
    } else if (std::strcmp(what, "present") == 0) {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(w.renderer, &info) == 0) std::printf("renderer %s\n", info.name);
        result = RunPresent(w, argc > 2 ? std::atof(argv[2]) : 10.0);
    } else {
        std::fprintf(stderr, "usage: brindlemoor-present-probe present [SECONDS [SIZE]] | first [SIZE]\n");
        result = 2;
    }
    SDL_DestroyTexture(w.texture);
    SDL_DestroyRenderer(w.renderer);
    SDL_DestroyWindow(w.window);
    SDL_Quit();
    if (timingLog) std::fclose(timingLog);
    return result;
}
