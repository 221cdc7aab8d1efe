// The window's sound through SDL's audio queue. Each iteration's 800 frames go to the back of the
// queue. The device's clock and the game's pacer drift apart, so the queue is steered into a band:
// found below lowWaterFrames, the block's last frame is played twice; above highWaterFrames, it is
// left out. One frame an iteration keeps up with a drift of a thousandth and is not heard. Should
// the queue still run dry, a short cushion of silence goes in first and the underrun is counted;
// should it grow past maxQueuedFrames, the oldest frames of the new block are left out. With the
// device's own buffer of 512 frames, an iteration's sound reaches the speaker within about 45 ms.
// A picture's sting is queued whole; if the player goes on before it is over, what is left of it
// is dropped, so that the game's sound is not late behind it.
#include "platform/devices/sdl/sdl_audio.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int rate = 48000;
constexpr int channels = 2;
constexpr uint32_t bytesPerFrame = 4;
constexpr uint16_t deviceBufferFrames = 512;
constexpr uint32_t maxQueuedFrames = 1600;   // two iterations
constexpr uint32_t lowWaterFrames = 300;
constexpr uint32_t highWaterFrames = 1100;
constexpr uint32_t cushionFrames = 500;
// More than this queued when the game goes on is a picture's sting still playing.
constexpr uint32_t stingLeftFrames = 3 * maxQueuedFrames;

SDL_AudioDeviceID audio = 0;
bool started = false;
uint64_t underruns = 0;
uint64_t droppedFrames = 0;
uint64_t stretchedFrames = 0;
uint64_t stingFramesCut = 0;
std::vector<int16_t> stretched;

uint32_t QueuedFrames() { return SDL_GetQueuedAudioSize(audio) / bytesPerFrame; }

void QueueSilence(uint32_t frames) {
    std::vector<int16_t> silence(size_t(frames) * channels, 0);
    SDL_QueueAudio(audio, silence.data(), frames * bytesPerFrame);
}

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
    started = false;
    underruns = 0;
    droppedFrames = 0;
    stretchedFrames = 0;
    stingFramesCut = 0;
    SDL_PauseAudioDevice(audio, 0);
    return true;
}

void Close() {
    if (audio == 0) return;
    if (std::getenv("BRINDLEMOOR_SOUND_STATS") != nullptr) {
        std::fprintf(stderr, "sound: %llu underruns, %llu frames left out, %llu played twice, %llu of stings cut short\n",
                     static_cast<unsigned long long>(underruns), static_cast<unsigned long long>(droppedFrames),
                     static_cast<unsigned long long>(stretchedFrames), static_cast<unsigned long long>(stingFramesCut));
    }
    // What is queued plays out first, for a moment at most: the last iteration's sound.
    for (int wait = 0; wait < 12 && SDL_GetQueuedAudioSize(audio) > 0; ++wait) SDL_Delay(5);
    SDL_CloseAudioDevice(audio);
    audio = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Queue(const int16_t* frames, int frameCount, bool picture) {
    if (audio == 0 || frameCount <= 0) return;
    uint32_t queued = QueuedFrames();
    if (queued == 0) {
        if (started) ++underruns;
        QueueSilence(cushionFrames);
        queued = cushionFrames;
    }
    started = true;
    uint32_t count = uint32_t(frameCount);
    if (!picture) {
        if (queued > stingLeftFrames) {
            stingFramesCut += queued;
            SDL_ClearQueuedAudio(audio);
            QueueSilence(cushionFrames);
            queued = cushionFrames;
        }
        if (queued + count > maxQueuedFrames) {
            const uint32_t over = queued + count - maxQueuedFrames;
            const uint32_t left = over < count ? over : count;
            droppedFrames += left;
            frames += size_t(left) * channels;
            count -= left;
        } else if (queued > highWaterFrames && count > 1) {
            ++droppedFrames;
            --count;
        } else if (queued < lowWaterFrames) {
            ++stretchedFrames;
            stretched.assign(frames, frames + size_t(count) * channels);
            stretched.push_back(frames[2 * (count - 1)]);
            stretched.push_back(frames[2 * (count - 1) + 1]);
            SDL_QueueAudio(audio, stretched.data(), (count + 1) * bytesPerFrame);
            return;
        }
    }
    if (count > 0) SDL_QueueAudio(audio, frames, count * bytesPerFrame);
}

}  // namespace

const SoundOutputDevice sdlSound = {Open, Close, Queue};

uint64_t SdlSoundUnderruns() { return underruns; }
uint64_t SdlSoundDroppedFrames() { return droppedFrames; }
