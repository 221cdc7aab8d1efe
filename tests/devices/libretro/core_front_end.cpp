/*
 * Loads a libretro core from a shared library and plays the front end's part for it: it resolves
 * the entry points, hands over the callbacks, then drives the core one run at a time. What the
 * core sends back through the callbacks is gathered in the single front end object, where a caller
 * can inspect it. Core and recorder live at file scope because libretro callbacks carry no user
 * pointer. Load must succeed before any other method is used, since they call straight through the
 * pointers it fills in.
 */
#include "core_front_end.h"

#include <libretro.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

struct Core {
    void (*init)();
    void (*setEnvironment)(retro_environment_t);
    void (*setVideo)(retro_video_refresh_t);
    void (*setSample)(retro_audio_sample_t);
    void (*setBatch)(retro_audio_sample_batch_t);
    void (*setPoll)(retro_input_poll_t);
    void (*setState)(retro_input_state_t);
    bool (*loadGame)(const retro_game_info*);
    void (*run)();
    void (*reset)();
    size_t (*serializeSize)();
    bool (*serialize)(void*, size_t);
    bool (*unserialize)(const void*, size_t);
    void (*getSystemInfo)(retro_system_info*);
    void (*getAvInfo)(retro_system_av_info*);
} core;

bool loaded = false;
// Stays null when the core registers no keyboard callback; key presses then reach it only through
// State.
retro_keyboard_event_t keyboard = nullptr;
CoreFrontEnd frontEnd;
// Whether a run is under way, and its thread.
bool running = false;
std::thread::id runThread;

// Stores one entry per message, without its trailing newlines; text beyond 2047 characters is cut
// off.
void RETRO_CALLCONV LogLine(retro_log_level, const char* format, ...) {
    char text[2048];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    std::string line(text);
    while (!line.empty() && line.back() == '\n') line.pop_back();
    frontEnd.logLines.push_back(line);
}

// Returning false tells the core that a command is not supported, so an unlisted command is
// refused rather than ignored.
bool RETRO_CALLCONV Environment(unsigned command, void* data) {
    switch (command) {
        case RETRO_ENVIRONMENT_GET_LOG_INTERFACE: static_cast<retro_log_callback*>(data)->log = LogLine; return true;
        case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
            // Other formats are refused because Video copies four bytes for each pixel.
            return *static_cast<retro_pixel_format*>(data) == RETRO_PIXEL_FORMAT_XRGB8888;
        case RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK:
            keyboard = static_cast<retro_keyboard_callback*>(data)->callback;
            return true;
        case RETRO_ENVIRONMENT_SET_MESSAGE:
            frontEnd.onScreen.push_back(static_cast<const retro_message*>(data)->msg);
            return true;
        case RETRO_ENVIRONMENT_SHUTDOWN: frontEnd.shutdown = true; return true;
        // The answer is the return value itself; State honours the mask query under the same flag.
        case RETRO_ENVIRONMENT_GET_INPUT_BITMASKS: return frontEnd.bitmasks;
        case RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME:
        case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS: return true;
        default: return false;
    }
}

void RETRO_CALLCONV Video(const void* data, unsigned width, unsigned height, size_t pitch) {
    // A null frame means the previous one is repeated, so the last picture is kept.
    if (data == nullptr) return;
    frontEnd.picture.resize(size_t(width) * height);
    for (unsigned y = 0; y < height; ++y) {
        // The pitch is in bytes and may exceed the row's own size, so rows are packed one by one:
        // at width 640 and pitch 4096, row 2 is read from byte 8192 and written at pixel 1280.
        std::memcpy(frontEnd.picture.data() + size_t(y) * width, static_cast<const uint8_t*>(data) + y * pitch,
                    width * sizeof(uint32_t));
    }
}

void RETRO_CALLCONV Sample(int16_t, int16_t) {}

size_t RETRO_CALLCONV Batch(const int16_t* data, size_t frames) {
    // A frame is a left and a right sample, hence twice as many values as frames. Sound adds up
    // over runs, as Run does not clear it.
    frontEnd.sound.insert(frontEnd.sound.end(), data, data + frames * 2);
    return frames;
}

bool InTheRun() { return running && std::this_thread::get_id() == runThread; }

void RETRO_CALLCONV Poll() {
    if (!InTheRun()) ++frontEnd.strayCalls;
    ++frontEnd.polls;
}

int16_t RETRO_CALLCONV State(unsigned port, unsigned device, unsigned index, unsigned id) {
    // Input may be asked for only inside a run, on its thread and after that run's first poll; Run
    // sets the poll count back to zero to make this hold for each run.
    if (!InTheRun() || frontEnd.polls == 0) ++frontEnd.strayCalls;
    frontEnd.asked.push_back({port, device, index, id});
    if (device == RETRO_DEVICE_KEYBOARD) {
        for (unsigned held : frontEnd.heldKeys) {
            if (held == id) return 1;
        }
        return 0;
    }
    if (device != RETRO_DEVICE_JOYPAD || port != 0) return 0;
    const PadButtons& pad = frontEnd.heldButtons;
    if (id == RETRO_DEVICE_ID_JOYPAD_MASK) {
        if (!frontEnd.bitmasks) return 0;
        // Each button sets the bit numbered by its id: left (6) with fire on B (0) gives 64 + 1 =
        // 65.
        return int16_t(pad.left << RETRO_DEVICE_ID_JOYPAD_LEFT | pad.right << RETRO_DEVICE_ID_JOYPAD_RIGHT |
                       pad.fast << RETRO_DEVICE_ID_JOYPAD_L | pad.fire << RETRO_DEVICE_ID_JOYPAD_B);
    }
    switch (id) {
        case RETRO_DEVICE_ID_JOYPAD_LEFT: return pad.left;
        case RETRO_DEVICE_ID_JOYPAD_RIGHT: return pad.right;
        case RETRO_DEVICE_ID_JOYPAD_L: return pad.fast;
        case RETRO_DEVICE_ID_JOYPAD_B: return pad.fire;
        default: return 0;
    }
}

// F is deduced from the field being filled, so the symbol is cast to exactly the signature
// declared there.
template <typename F>
bool Find(void* library, const char* name, F* function, std::string* why) {
#ifdef _WIN32
    *function = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name)));
#else
    *function = reinterpret_cast<F>(dlsym(library, name));
#endif
    if (*function == nullptr) *why = std::string("the core has no ") + name;
    return *function != nullptr;
}

}  // namespace

CoreFrontEnd& FrontEnd() { return frontEnd; }

bool CoreFrontEnd::Load(const std::string& path, std::string* why) {
    // One core serves the whole process: once loaded, later calls succeed without looking at their
    // path.
    if (loaded) return true;
#ifdef _WIN32
    void* library = LoadLibraryA(path.c_str());
    if (library == nullptr) {
        *why = "LoadLibrary failed for " + path;
        return false;
    }
#else
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        *why = dlerror();
        return false;
    }
#endif
    // The chain stops at the first missing entry point, so the message names that one and the core
    // is left uninitialised.
    if (!Find(library, "retro_init", &core.init, why) ||
        !Find(library, "retro_set_environment", &core.setEnvironment, why) ||
        !Find(library, "retro_set_video_refresh", &core.setVideo, why) ||
        !Find(library, "retro_set_audio_sample", &core.setSample, why) ||
        !Find(library, "retro_set_audio_sample_batch", &core.setBatch, why) ||
        !Find(library, "retro_set_input_poll", &core.setPoll, why) ||
        !Find(library, "retro_set_input_state", &core.setState, why) ||
        !Find(library, "retro_load_game", &core.loadGame, why) || !Find(library, "retro_run", &core.run, why) ||
        !Find(library, "retro_reset", &core.reset, why) ||
        !Find(library, "retro_serialize_size", &core.serializeSize, why) ||
        !Find(library, "retro_serialize", &core.serialize, why) ||
        !Find(library, "retro_unserialize", &core.unserialize, why) ||
        !Find(library, "retro_get_system_info", &core.getSystemInfo, why) ||
        !Find(library, "retro_get_system_av_info", &core.getAvInfo, why)) {
        return false;
    }
    // libretro requires the environment callback before retro_init, as the core may already use it
    // there.
    core.setEnvironment(Environment);
    core.init();
    core.setVideo(Video);
    core.setSample(Sample);
    core.setBatch(Batch);
    core.setPoll(Poll);
    core.setState(State);
    loaded = true;
    return true;
}

bool CoreFrontEnd::StartGame() {
    // Cleared before the load, so a shutdown requested while loading is still seen afterwards.
    shutdown = false;
    return core.loadGame(nullptr);
}

bool CoreFrontEnd::StartGame(const std::string& path, const std::string& content) {
    shutdown = false;
    retro_game_info info = {path.c_str(), content.data(), content.size(), nullptr};
    return core.loadGame(&info);
}

void CoreFrontEnd::Run(const std::vector<KeyPress>& keys, const PadButtons& pad) {
    for (const KeyPress& key : keys) {
        // Key events are delivered before the run begins, so a core that queries input from inside
        // this callback adds to the stray calls.
        if (keyboard != nullptr) keyboard(key.down, key.keycode, key.character, 0);
        if (key.down) {
            heldKeys.push_back(key.keycode);
        } else {
            for (size_t i = 0; i < heldKeys.size(); ++i) {
                if (heldKeys[i] == key.keycode) {
                    // Only one entry goes per release: a key pressed twice stays held until its
                    // second release. Held keys carry over between runs, while the pad is replaced
                    // whole.
                    heldKeys.erase(heldKeys.begin() + std::ptrdiff_t(i));
                    break;
                }
            }
        }
    }
    heldButtons = pad;
    asked.clear();
    polls = 0;
    running = true;
    runThread = std::this_thread::get_id();
    core.run();
    running = false;
    ++runs;
}

void CoreFrontEnd::Reset() { core.reset(); }

size_t CoreFrontEnd::StateSize() { return core.serializeSize(); }

std::vector<uint8_t> CoreFrontEnd::Save() {
    std::vector<uint8_t> state(core.serializeSize());
    // An empty result means that the core refused to save.
    if (!core.serialize(state.data(), state.size())) state.clear();
    return state;
}

// The buffer is not resized here; the caller chooses how much room the core is offered.
bool CoreFrontEnd::SaveInto(std::vector<uint8_t>& buffer) { return core.serialize(buffer.data(), buffer.size()); }

bool CoreFrontEnd::Restore(const std::vector<uint8_t>& state) { return core.unserialize(state.data(), state.size()); }
