// The libretro API: what the front end calls. Each retro_run is one turn of the game
// (frame_turns.h): the input the front end reports, the game until it wants the next frame, the
// picture and its 800 frames of sound.
#include <libretro.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "brindlemoor_version.h"
#include "platform/contract/display.h"
#include "platform/devices/libretro/frame_turns.h"
#include "platform/devices/libretro/libretro_device.h"
#include "platform/devices/libretro/libretro_game.h"
#include "platform/devices/libretro/libretro_input.h"
#include "platform/scripts/script.h"

namespace {

retro_environment_t environment = nullptr;
retro_video_refresh_t showPicture = nullptr;
retro_audio_sample_batch_t playSound = nullptr;
retro_input_poll_t pollInput = nullptr;
retro_input_state_t inputState = nullptr;
retro_log_printf_t frontEndLog = nullptr;
// Whether the front end gives a RetroPad's buttons in one answer (RETRO_DEVICE_ID_JOYPAD_MASK).
bool padBitmasks = false;
bool shutdownAsked = false;
std::string lastRefusal;

void Log(retro_log_level level, const char* format, ...) {
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    if (frontEndLog != nullptr) {
        frontEndLog(level, "[Brindlemoor] %s\n", text);
    } else {
        std::fprintf(stderr, "[Brindlemoor] %s\n", text);
    }
}

// A message the player must see: on the screen for four seconds as well as in the log.
void ShowOnScreen(const std::string& text) {
    Log(RETRO_LOG_ERROR, "%s", text.c_str());
    if (environment == nullptr) return;
    retro_message message = {text.c_str(), 240};
    environment(RETRO_ENVIRONMENT_SET_MESSAGE, &message);
}

void TellMessages() {
    for (const libretro::Message& message : libretro::TakeMessages()) {
        switch (message.kind) {
            case libretro::Message::Kind::Info: Log(RETRO_LOG_INFO, "%s", message.text.c_str()); break;
            case libretro::Message::Kind::Warning: Log(RETRO_LOG_WARN, "%s", message.text.c_str()); break;
            case libretro::Message::Kind::Error: Log(RETRO_LOG_ERROR, "%s", message.text.c_str()); break;
            case libretro::Message::Kind::OnScreen: ShowOnScreen(message.text); break;
        }
    }
}

// The keyboard is asked for once a frame (libretro_input.h), as movies, rewind and run-ahead answer
// it again; its events as they come are not, so they are not used. The callback still tells a
// front end that the game wants the keyboard (where it gives the keyboard to a game that asks, its
// hot keys aside).
void RETRO_CALLCONV OnKeyboard(bool, unsigned, uint32_t, uint16_t) {}

#define PAD_DESCRIPTORS(port)                                                                       \
    {port, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_LEFT, "Turn left"},                       \
        {port, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_RIGHT, "Turn right"},                 \
        {port, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_L, "Turn faster"},                    \
        {port, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_R, "Turn faster"},                    \
        {port, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_L2, "Turn faster"},                   \
        {port, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_B, "Fire / go on"},                   \
        {port, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_A, "Fire / go on"},                   \
        {port, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_R2, "Fire / go on"}, {                \
        port, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT, RETRO_DEVICE_ID_ANALOG_X, "Turn" \
    }

const retro_input_descriptor inputDescriptors[] = {
    PAD_DESCRIPTORS(0), PAD_DESCRIPTORS(1), PAD_DESCRIPTORS(2), PAD_DESCRIPTORS(3), {0, 0, 0, 0, nullptr},
};

bool TellFrontEnd() {
    retro_pixel_format format = RETRO_PIXEL_FORMAT_XRGB8888;
    if (!environment(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) {
        Log(RETRO_LOG_ERROR, "the front end cannot show 32-bit pictures (XRGB8888)");
        return false;
    }
    environment(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS, const_cast<retro_input_descriptor*>(inputDescriptors));
    retro_keyboard_callback keyboard = {OnKeyboard};
    environment(RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK, &keyboard);
    bool bitmasks = false;
    padBitmasks = environment(RETRO_ENVIRONMENT_GET_INPUT_BITMASKS, &bitmasks);
    return true;
}

}  // namespace

RETRO_API void retro_set_environment(retro_environment_t callback) {
    environment = callback;
    bool noGame = true;
    environment(RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME, &noGame);
    retro_log_callback logging = {nullptr};
    frontEndLog = environment(RETRO_ENVIRONMENT_GET_LOG_INTERFACE, &logging) ? logging.log : nullptr;
}

RETRO_API void retro_set_video_refresh(retro_video_refresh_t callback) { showPicture = callback; }
RETRO_API void retro_set_audio_sample(retro_audio_sample_t) {}
RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t callback) { playSound = callback; }
RETRO_API void retro_set_input_poll(retro_input_poll_t callback) { pollInput = callback; }
RETRO_API void retro_set_input_state(retro_input_state_t callback) { inputState = callback; }

RETRO_API void retro_init() {
#ifdef _WIN32
    // Never unloaded from the process: the game's thread waits in it for the next load
    // (game_side.h), as -z nodelete keeps the Linux core.
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(&retro_init), &self);
#endif
}
// The game stays where it is, waiting: a front end that loads the core again finds it (the core is
// never unloaded from a process, so its thread and its state stay).
RETRO_API void retro_deinit() {}
RETRO_API unsigned retro_api_version() { return RETRO_API_VERSION; }

RETRO_API void retro_get_system_info(retro_system_info* info) {
    std::memset(info, 0, sizeof *info);
    info->library_name = "Brindlemoor";
    info->library_version = brindlemoorVersion;
    info->valid_extensions = "demo";
    info->need_fullpath = false;
    info->block_extract = false;
}

RETRO_API void retro_get_system_av_info(retro_system_av_info* info) {
    std::memset(info, 0, sizeof *info);
    info->geometry.base_width = screenWidth;
    info->geometry.base_height = screenHeight;
    info->geometry.max_width = screenWidth;
    info->geometry.max_height = screenHeight;
    info->geometry.aspect_ratio = 4.0f / 3.0f;
    info->timing.fps = 60.0;
    info->timing.sample_rate = 48000.0;
}

RETRO_API void retro_set_controller_port_device(unsigned, unsigned) {}

RETRO_API void retro_reset() {
    libretro::ShowTitleAgain();
    TellMessages();
}

RETRO_API void retro_run() {
    // The front end is asked about the input here alone, once a frame, never from the game's thread.
    if (pollInput != nullptr) pollInput();
    libretro::RunTurn(libretro::AskForInput(inputState, padBitmasks));
    TellMessages();
    if (showPicture != nullptr)
        showPicture(libretro::Picture(), screenWidth, screenHeight, screenWidth * sizeof(uint32_t));
    int16_t sound[libretro::turnFrames * 2];
    libretro::TakeTurnSound(sound);
    if (playSound != nullptr) playSound(sound, libretro::turnFrames);
    if (libretro::GameEnded() && !shutdownAsked) {
        // Escape in flight, q on the end picture: the game is over, and the front end closes it.
        shutdownAsked = true;
        Log(RETRO_LOG_INFO, "the game is over");
        if (environment != nullptr) environment(RETRO_ENVIRONMENT_SHUTDOWN, nullptr);
    }
}

// A played demo keeps no state: it is a recording to watch, with nothing of the player's in it (and
// its script's place is not part of a state). The front end then offers no states for it.
RETRO_API size_t retro_serialize_size() { return libretro::DemoPlaying() ? 0 : libretro::StateSizeBound(); }

RETRO_API bool retro_serialize(void* data, size_t size) {
    std::vector<uint8_t> state;
    std::string why;
    if (!libretro::SaveState(&state, &why)) {
        // Rewind and run-ahead ask every frame: the same reason is told once.
        if (why != lastRefusal) Log(RETRO_LOG_WARN, "no state saved: %s", why.c_str());
        lastRefusal = why;
        return false;
    }
    lastRefusal.clear();
    if (state.size() > size) {
        Log(RETRO_LOG_WARN, "no state saved: the front end's buffer is too small");
        return false;
    }
    std::memcpy(data, state.data(), state.size());
    std::memset(static_cast<uint8_t*>(data) + state.size(), 0, size - state.size());
    return true;
}

RETRO_API bool retro_unserialize(const void* data, size_t size) {
    std::string why;
    const bool loaded = libretro::LoadState(static_cast<const uint8_t*>(data), size, &why);
    if (!loaded) Log(RETRO_LOG_WARN, "state not loaded: %s", why.c_str());
    TellMessages();
    return loaded;
}

RETRO_API void retro_cheat_reset() {}
RETRO_API void retro_cheat_set(unsigned, bool, const char*) {}

RETRO_API bool retro_load_game(const retro_game_info* game) {
    shutdownAsked = false;
    lastRefusal.clear();
    if (environment == nullptr || !TellFrontEnd()) return false;
    libretro::ResetInput();
    std::vector<ScriptLine> lines;
    ScriptNotes notes;
    std::string name;
    const bool demo = game != nullptr && game->data != nullptr;
    if (demo) {
        const char* path = game->path != nullptr ? game->path : "demo";
        const char* slash = std::strrchr(path, '/');
        const char* backslash = std::strrchr(path, '\\');
        name = slash != nullptr && (backslash == nullptr || slash > backslash) ? slash + 1
               : backslash != nullptr                                          ? backslash + 1
                                                                               : path;
        std::string error;
        const std::string text(static_cast<const char*>(game->data), game->size);
        bool parsed = ParseScript(text, name, &lines, &error, &notes);
        // A demo never writes a file: a script that would (a dump line) is refused like a demo's.
        for (const ScriptLine& line : lines) {
            if (parsed && line.command == ScriptCommand::Dump) {
                error = name + ":" + std::to_string(line.lineNumber) + ": a demo may not write frames (dump)";
                parsed = false;
            }
        }
        if (!parsed) {
            ShowOnScreen("This demo cannot be played: " + error);
            return false;
        }
        Log(RETRO_LOG_INFO, "playing the demo %s", name.c_str());
    }
    Log(RETRO_LOG_INFO, "Brindlemoor %s", brindlemoorVersion);
    const bool started = libretro::StartGame(libretroGame, demo ? &lines : nullptr, name,
                                             notes.hasFinal ? notes.finalOutcome : "");
    TellMessages();
    if (!started) Log(RETRO_LOG_ERROR, "the game could not start");
    return started;
}

RETRO_API bool retro_load_game_special(unsigned, const retro_game_info*, size_t) { return false; }

RETRO_API void retro_unload_game() {}

RETRO_API unsigned retro_get_region() { return RETRO_REGION_NTSC; }

RETRO_API void* retro_get_memory_data(unsigned) { return nullptr; }
RETRO_API size_t retro_get_memory_size(unsigned) { return 0; }
