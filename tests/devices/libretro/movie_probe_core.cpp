// The smallest core a front end's movies can be tried with, apart from the game: each frame it
// polls, asks one question (whether port 0's RetroPad holds A) and folds the answer into a sum it
// shows as stripes of white and blue, so that two runs end on the same picture only where every
// frame had the same answer. Its state is the frame count and that sum. A frame with A held takes
// 20 ms, so that a key let go while the front end runs it is seen within its first frames
// whatever the machine's pace.
#include <libretro.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr unsigned width = 640, height = 480;

retro_environment_t environment = nullptr;
retro_video_refresh_t showPicture = nullptr;
retro_audio_sample_batch_t playSound = nullptr;
retro_input_poll_t pollInput = nullptr;
retro_input_state_t inputState = nullptr;

struct State {
    uint32_t frames, sum;
} state;

}  // namespace

RETRO_API void retro_set_environment(retro_environment_t callback) {
    environment = callback;
    bool noGame = true;
    environment(RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME, &noGame);
}
RETRO_API void retro_set_video_refresh(retro_video_refresh_t callback) { showPicture = callback; }
RETRO_API void retro_set_audio_sample(retro_audio_sample_t) {}
RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t callback) { playSound = callback; }
RETRO_API void retro_set_input_poll(retro_input_poll_t callback) { pollInput = callback; }
RETRO_API void retro_set_input_state(retro_input_state_t callback) { inputState = callback; }
RETRO_API void retro_init() {}
RETRO_API void retro_deinit() {}
RETRO_API unsigned retro_api_version() { return RETRO_API_VERSION; }

RETRO_API void retro_get_system_info(retro_system_info* info) {
    std::memset(info, 0, sizeof *info);
    info->library_name = "Movie probe";
    info->library_version = "1";
}

RETRO_API void retro_get_system_av_info(retro_system_av_info* info) {
    std::memset(info, 0, sizeof *info);
    info->geometry.base_width = info->geometry.max_width = width;
    info->geometry.base_height = info->geometry.max_height = height;
    info->geometry.aspect_ratio = 4.0f / 3.0f;
    info->timing.fps = 60.0;
    info->timing.sample_rate = 48000.0;
}

RETRO_API void retro_set_controller_port_device(unsigned, unsigned) {}
RETRO_API void retro_reset() { state = State{}; }

RETRO_API void retro_run() {
    pollInput();
    const bool held = inputState(0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_A) != 0;
    state.sum = state.sum * 31u + (held ? 2u : 1u);
    if (held) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ++state.frames;
    // The sum's 32 bits in the top half, the frame count's in the bottom one.
    static std::vector<uint32_t> picture(size_t(width) * height);
    for (unsigned y = 0; y < height; ++y) {
        const uint32_t bits = y < height / 2 ? state.sum : state.frames;
        for (unsigned x = 0; x < width; ++x) picture[y * width + x] = (bits >> (x / 20) & 1u) ? 0xFFFFFFu : 0x000040u;
    }
    showPicture(picture.data(), width, height, width * sizeof(uint32_t));
    static int16_t silence[800 * 2];
    playSound(silence, 800);
}

RETRO_API size_t retro_serialize_size() { return sizeof state; }
RETRO_API bool retro_serialize(void* data, size_t size) {
    if (size < sizeof state) return false;
    std::memcpy(data, &state, sizeof state);
    return true;
}
RETRO_API bool retro_unserialize(const void* data, size_t size) {
    if (size < sizeof state) return false;
    std::memcpy(&state, data, sizeof state);
    return true;
}

RETRO_API void retro_cheat_reset() {}
RETRO_API void retro_cheat_set(unsigned, bool, const char*) {}
RETRO_API bool retro_load_game(const retro_game_info*) {
    retro_pixel_format format = RETRO_PIXEL_FORMAT_XRGB8888;
    state = State{};
    return environment(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format);
}
RETRO_API bool retro_load_game_special(unsigned, const retro_game_info*, size_t) { return false; }
RETRO_API void retro_unload_game() {}
RETRO_API unsigned retro_get_region() { return RETRO_REGION_NTSC; }
RETRO_API void* retro_get_memory_data(unsigned) { return nullptr; }
RETRO_API size_t retro_get_memory_size(unsigned) { return 0; }
