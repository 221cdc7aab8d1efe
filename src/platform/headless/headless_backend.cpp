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

namespace {

constexpr int frameWidth = screenWidth;
constexpr int frameHeight = screenHeight;

std::vector<ScriptLine> script;
std::string scriptName = "script";
size_t cursor = 0;            // next line to read
uint32_t ticksLeft = 0;       // iterations still owed to the tick line last read
unsigned long iterations = 0;
void (*iterationHook)(unsigned long) = nullptr;

uint8_t lastFrame[frameWidth * frameHeight];

// The script is over, or the close box was answered Yes while a screen waited.
[[noreturn]] void EndProcess() {
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(0);
}

void Post(uint16_t type, const ScriptKey& key) {
    KeyEvent event;
    std::memset(&event, 0, sizeof event);
    event.type = type;
    event.message = uint32_t(key.ascii) | (uint32_t(key.scanCode) << 8);
    KitPostEvent(event);
}

void Dump(const ScriptLine& line) {
    if (HeadlessDumpFrame(line.path.c_str())) return;
    std::fflush(stdout);
    std::fprintf(stderr, "%s:%d: couldn't write the frame to '%s'\n", scriptName.c_str(), line.lineNumber,
                 line.path.c_str());
    std::exit(2);
}

// Carries out a line that is neither tick nor close.
void Apply(const ScriptLine& line) {
    switch (line.command) {
        case ScriptCommand::Down:
            KitSetKeyState(line.key.scanCode, true);
            Post(EVT_KEYDOWN, line.key);
            break;
        case ScriptCommand::Up:
            KitSetKeyState(line.key.scanCode, false);
            Post(EVT_KEYUP, line.key);
            break;
        case ScriptCommand::Press:
            KitSetKeyState(line.key.scanCode, true);
            Post(EVT_KEYDOWN, line.key);
            KitSetKeyState(line.key.scanCode, false);
            Post(EVT_KEYUP, line.key);
            break;
        case ScriptCommand::Repeat:
            Post(EVT_KEYREPEAT, line.key);
            break;
        case ScriptCommand::Click:
            Post(EVT_MOUSEDOWN, ScriptKey{0, 0});
            break;
        case ScriptCommand::Dump:
            Dump(line);
            break;
        case ScriptCommand::Tick:
        case ScriptCommand::Close:
            break;
    }
}

}  // namespace

// --- The replay tool's side ---------------------------------------------------------------

bool HeadlessLoadScript(const char* path, std::string* error) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        if (error != nullptr) *error = std::string("cannot read script '") + path + "'";
        return false;
    }
    std::string text;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        if (error != nullptr) *error = std::string("cannot read script '") + path + "'";
        return false;
    }
    std::vector<ScriptLine> lines;
    if (!ParseScript(text, path, &lines, error)) return false;
    HeadlessUseScript(lines, path);
    return true;
}

void HeadlessUseScript(const std::vector<ScriptLine>& lines, const std::string& name) {
    script = lines;
    scriptName = name;
    cursor = 0;
    ticksLeft = 0;
    iterations = 0;
}

void HeadlessSetIterationHook(void (*hook)(unsigned long iteration)) { iterationHook = hook; }

bool HeadlessDumpFrame(const char* path) {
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
    if (ticksLeft > 0) {
        --ticksLeft;
        return true;
    }
    while (cursor < script.size()) {
        const ScriptLine& line = script[cursor++];
        if (line.command == ScriptCommand::Tick) {
            if (line.count == 0) continue;
            ticksLeft = line.count - 1;
            return true;
        }
        if (line.command == ScriptCommand::Close) return false;
        Apply(line);
    }
    return false;
}

void BackendEndIteration(bool) {
    ++iterations;
    if (iterationHook != nullptr) iterationHook(iterations);
}

// A screen waits: read on to the next line that queues an event. Ticks met on the way are
// skipped (nothing iterates while a screen waits); the iterations still owed to a tick that was
// running when the screen came up are kept for afterwards.
void BackendWaitForEvents() {
    while (cursor < script.size()) {
        const ScriptLine& line = script[cursor++];
        switch (line.command) {
            case ScriptCommand::Tick:
                break;
            case ScriptCommand::Close:
                EndProcess();
            case ScriptCommand::Dump:
                Apply(line);
                break;
            default:
                Apply(line);
                return;
        }
    }
    EndProcess();
}

// Nothing to show a message in; the kit has already printed it on stderr.
void BackendShowFatalError(const char*) {}
