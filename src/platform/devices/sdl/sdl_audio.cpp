// The window's sound through SDL's audio queue: SDL's own thread takes deviceBufferFrames at a time
// from it for the sound card. The host decides what goes in (host/sound_feed.h).
#include "platform/devices/sdl/sdl_audio.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>

namespace {

constexpr int rate = 48000;
constexpr int channels = 2;
constexpr uint32_t bytesPerFrame = 4;
// 10 ms: a whole number of milliseconds, which the drivers that keep time themselves (the disk
// driver of the tests among them) wait exactly.
constexpr uint16_t deviceBufferFrames = 480;

SDL_AudioDeviceID audio = 0;

// On a machine without a sound card ALSA's library prints a line of its own for every step that
// fails; the game says why there is no sound in its one line ("No sound: ..."), so the library's
// are kept off the player's terminal. SDL loads the library by this name too, and finds it loaded.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (alsa == nullptr) return;
    using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    auto setErrorHandler = reinterpret_cast<int (*)(ErrorHandler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setErrorHandler != nullptr) setErrorHandler(IgnoreAlsaError);
}

bool Open() {
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "No sound: %s\n", SDL_GetError());
        return false;
    }
    SDL_AudioSpec wanted = {};
    wanted.freq = rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = channels;
    wanted.samples = deviceBufferFrames;
    // No changes allowed: SDL converts to what the hardware takes.
    audio = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (audio == 0) {
        std::fprintf(stderr, "No sound: %s\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(audio, 0);
    return true;
}

void Close() {
    if (audio == 0) return;
    SDL_CloseAudioDevice(audio);
    audio = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int QueuedFrames() { return audio == 0 ? 0 : int(SDL_GetQueuedAudioSize(audio) / bytesPerFrame); }

void Append(const int16_t* frames, int frameCount) {
    if (audio != 0 && frameCount > 0) SDL_QueueAudio(audio, frames, uint32_t(frameCount) * bytesPerFrame);
}

// Under the device's lock, so that SDL's thread takes nothing between the count and the clearing.
int Drop() {
    if (audio == 0) return 0;
    SDL_LockAudioDevice(audio);
    const int dropped = QueuedFrames();
    SDL_ClearQueuedAudio(audio);
    SDL_UnlockAudioDevice(audio);
    return dropped;
}

}  // namespace

const SoundOutputDevice sdlSound = {Open, Close, QueuedFrames, Append, Drop};
