// The headless back end: no window; the input comes from a replay script and the frames are kept
// only for dumps. It never waits: the script says when each iteration runs.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/bmp_encode.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "platform/kit.h"
#include "platform/png_encode.h"
#include "platform/script_player.h"
#include "platform/timedemo.h"

namespace {

constexpr int frameWidth = screenWidth;
constexpr int frameHeight = screenHeight;

ScriptPlayer player;
unsigned long iterations = 0;
void (*iterationHook)(unsigned long) = nullptr;
TimedemoClock* timedemo = nullptr;

uint8_t lastFrame[frameWidth * frameHeight];

// The script is over, or the close box was answered Yes while a screen waited.
[[noreturn]] void EndProcess() {
    int code = FrameworkGameEnds(0);
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(code);
}

}  // namespace

// --- The replay tool's side ---------------------------------------------------------------

bool HeadlessLoadScript(const char* path, std::string* error, ScriptNotes* notes) {
    std::vector<ScriptLine> lines;
    if (!ReadScriptFile(path, &lines, error, notes)) return false;
    HeadlessUseScript(lines, path);
    return true;
}

void HeadlessUseScript(const std::vector<ScriptLine>& lines, const std::string& name) {
    player.Use(lines, name);
    player.SetDumpHandler(HeadlessDumpFrame);
    iterations = 0;
}

void HeadlessSetIterationHook(void (*hook)(unsigned long iteration)) { iterationHook = hook; }

void HeadlessSetTimedemoClock(TimedemoClock* clock) { timedemo = clock; }

bool HeadlessDumpFrame(const char* path) {
    if (IsPngPath(path)) return WritePngFile(path, frameWidth, frameHeight, lastFrame, HardwarePalette());
    return WriteBitmapFile(path, frameWidth, frameHeight, lastFrame, HardwarePalette());
}

// --- backend.h ----------------------------------------------------------------------------

bool BackendOpenWindow(const char*, int width, int height) {
    return width == frameWidth && height == frameHeight;
}

void BackendCloseWindow() {}

void BackendPresent(const uint8_t* pixels, int width, int height, const PaletteEntry*, int) {
    if (pixels == nullptr || width != frameWidth || height != frameHeight) return;
    std::memcpy(lastFrame, pixels, sizeof lastFrame);
}

// Runs the lines up to the next tick with iterations in it; each tick N owes N iterations.
bool BackendBeginIteration() {
    if (!player.BeginIteration()) return false;
    if (timedemo != nullptr) timedemo->IterationBegins();
    return true;
}

void BackendEndIteration(bool) {
    if (timedemo != nullptr) timedemo->IterationEnds();
    ++iterations;
    if (iterationHook != nullptr) iterationHook(iterations);
}

// A screen waits: read on to the next line that queues an event. Ticks met on the way are
// skipped (nothing iterates while a screen waits); the iterations still owed to a tick that was
// running when the screen came up are kept for afterwards.
void BackendWaitForEvents() {
    if (!player.WaitForEvent()) EndProcess();
}

// Nothing to show a message in; the kit has already printed it on stderr.
void BackendShowFatalError(const char*) {}
