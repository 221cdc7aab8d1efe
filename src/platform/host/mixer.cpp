// The mixer and the game's sounds behind sound.h.
//
// Every voice adds sample * gain (fixed point, 15 fraction bits) into a 64-bit sum per channel,
// and the sum is clamped to 16 bits. Right shifts of
// negative sums round toward minus infinity (arithmetic shifts, as every compiler we build with
// does them), so the samples are the same in every build.
#include "platform/host/mixer.h"

#include <algorithm>
#include <cstdio>

#include "platform/contract/kit.h"
#include "platform/files/artwork_search.h"
#include "platform/files/wav_file.h"

namespace {

constexpr int32_t lastColumn = 639;
constexpr int32_t panScale = 1024;        // a pan position runs 0 (left) .. panScale (right)
constexpr int32_t panEdge = panScale / 8; // how far in from hard left and right the edges sit
constexpr uint32_t halfGainDepth = 256;

uint32_t SquareRoot(uint64_t n) {
    uint64_t root = 0;
    for (uint64_t bit = uint64_t(1) << 62; bit != 0; bit >>= 2) {
        if (n >= root + bit) {
            n -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
    }
    return uint32_t(root);
}

int16_t Saturate(int64_t value) {
    if (value > INT16_MAX) return INT16_MAX;
    if (value < INT16_MIN) return INT16_MIN;
    return int16_t(value);
}

// The clip's sample for a frame of the mix.
int32_t ClipSample(const SoundClip& clip, uint32_t frame, bool loop) {
    if (!clip.halfRate) return clip.samples[frame];
    const uint32_t i = frame >> 1;
    const int32_t here = clip.samples[i];
    if ((frame & 1) == 0) return here;
    const int32_t next = i + 1 < clip.length ? clip.samples[i + 1] : (loop ? clip.samples[0] : 0);
    return (here + next) >> 1;
}

}  // namespace

uint32_t MixFrames(const SoundClip& clip) { return clip.halfRate ? clip.length * 2 : clip.length; }

void PanGains(int32_t column, int32_t* left, int32_t* right) {
    if (column < 0) column = 0;
    if (column > lastColumn) column = lastColumn;
    const int32_t position = panEdge + column * (panScale - 2 * panEdge) / lastColumn;
    // sqrt(share * 2^30) is the share's equal-power gain with 15 fraction bits.
    *left = int32_t(SquareRoot(uint64_t(panScale - position) << 20));
    *right = int32_t(SquareRoot(uint64_t(position) << 20));
}

int32_t DepthGain(uint32_t depth) {
    const int64_t gain = int64_t(unityGain) * halfGainDepth / (int64_t(halfGainDepth) + depth);
    return gain < unityGain / 8 ? unityGain / 8 : int32_t(gain);
}

void Mixer::Play(const SoundClip& clip, int32_t column, int32_t gain) {
    if (clip.samples == nullptr || clip.length == 0) return;
    Voice* chosen = nullptr;
    for (Voice& voice : voices) {
        if (!voice.busy) {
            chosen = &voice;
            break;
        }
    }
    if (chosen == nullptr) {
        chosen = &voices[0];
        for (Voice& voice : voices) {
            if (voice.started < chosen->started) chosen = &voice;
        }
    }
    int32_t left, right;
    PanGains(column, &left, &right);
    chosen->clip = clip;
    chosen->position = 0;
    chosen->leftGain = int32_t((int64_t(left) * gain) >> 15);
    chosen->rightGain = int32_t((int64_t(right) * gain) >> 15);
    chosen->started = startCount++;
    chosen->busy = true;
}

void Mixer::SetLoop(MixLoop loop, const SoundClip& clip, int32_t gain) {
    LoopVoice& voice = loops[static_cast<int>(loop)];
    voice.clip = clip;
    voice.gain = gain;
    if (voice.position >= MixFrames(clip)) voice.position = 0;
}

void Mixer::SetLoopOn(MixLoop loop, bool on) { loops[static_cast<int>(loop)].on = on; }

void Mixer::Mix(int16_t* out, int frames) {
    for (int f = 0; f < frames; ++f) {
        int64_t left = 0;
        int64_t right = 0;
        for (Voice& voice : voices) {
            if (!voice.busy) continue;
            const int64_t sample = ClipSample(voice.clip, voice.position, false);
            left += sample * voice.leftGain;
            right += sample * voice.rightGain;
            if (++voice.position >= MixFrames(voice.clip)) voice.busy = false;
        }
        for (LoopVoice& loop : loops) {
            const bool sounding = loop.on && !loopsHeld;
            if (sounding && loop.ramp < loopRampFrames) ++loop.ramp;
            if (!sounding && loop.ramp > 0) --loop.ramp;
            if (loop.ramp == 0) {
                // Silent: the next start begins at the top of the loop.
                loop.position = 0;
                continue;
            }
            if (loop.clip.samples == nullptr || loop.clip.length == 0) continue;
            const int64_t sample = ClipSample(loop.clip, loop.position, true) * int64_t(loop.gain) * loop.ramp / loopRampFrames;
            left += sample;
            right += sample;
            if (++loop.position >= MixFrames(loop.clip)) loop.position = 0;
        }
        out[2 * f] = Saturate(left >> 15);
        out[2 * f + 1] = Saturate(right >> 15);
    }
}

int Mixer::BusyVoices() const {
    int busy = 0;
    for (const Voice& voice : voices) busy += voice.busy ? 1 : 0;
    return busy;
}

// --- The game's sounds ------------------------------------------------------------------------

namespace {

const char* const soundFiles[soundCount] = {
    "engine.wav",  "firing.wav",  "target_destroyed.wav", "craft_shot.wav", "pickup.wav", "guardian_hit.wav",
    "guardian_destroyed.wav", "crash.wav", "mip_switch.wav", "title.wav", "retry.wav", "end.wav",
};

// The loops sit at the centre, at the equal-power centre gain, like an effect from column 320.
constexpr int32_t loopGain = 23170;

Mixer mixer;
std::vector<int16_t> clipSamples[soundCount];
SoundClip clips[soundCount];
SoundOutput soundOutput = nullptr;
SoundDeviceQueue soundDevice = nullptr;
bool loaded = false;
int16_t block[framesPerIteration * mixChannels];

std::vector<int16_t> stingFrames;

void MixBlock() {
    mixer.Mix(block, framesPerIteration);
    if (soundOutput != nullptr) soundOutput(block, framesPerIteration);
}

void LoadSound(int index) {
    std::string path;
    std::string why;
    const char* notFound = "";
    int rate = 0;
    if (!FindArtworkPath(soundFiles[index], "SOUNDS", &path, &notFound)) {
        why = notFound[0] != '\0' ? notFound : "not found";
    } else if (ReadWavFile(path.c_str(), &clipSamples[index], &rate, &why)) {
        clips[index] = SoundClip{clipSamples[index].data(), uint32_t(clipSamples[index].size()), rate == wavHalfRate};
        return;
    }
    clipSamples[index].clear();
    std::fprintf(stderr, "Couldn't load sound %s (%s); it stays silent\n", soundFiles[index], why.c_str());
}

}  // namespace

void LoadGameSounds() {
    if (loaded) return;
    loaded = true;
    for (int i = 0; i < soundCount; ++i) LoadSound(i);
    mixer.SetLoop(MixLoop::Engine, clips[static_cast<int>(SoundId::Engine)], loopGain);
    mixer.SetLoop(MixLoop::Firing, clips[static_cast<int>(SoundId::Firing)], loopGain);
    mixer.SetLoopOn(MixLoop::Engine, true);
}

void SetSoundOutput(SoundOutput output) { soundOutput = output; }
void SetSoundDevice(SoundDeviceQueue queue) { soundDevice = queue; }

void MixSoundIteration() {
    LoadGameSounds();
    MixBlock();
    if (soundDevice != nullptr) soundDevice(block, framesPerIteration, false);
}

void MixSoundTail(int16_t* frames, int frameCount) {
    if (loaded) {
        mixer.Mix(frames, frameCount);
    } else {
        std::fill(frames, frames + size_t(frameCount) * mixChannels, int16_t(0));
    }
}

void PlaySoundEffect(SoundId sound, int32_t column, uint32_t depth) {
    LoadGameSounds();
    mixer.Play(clips[static_cast<int>(sound)], column, DepthGain(depth));
}

void PlayPictureSting(SoundId sting) {
    LoadGameSounds();
    const SoundClip& clip = clips[static_cast<int>(sting)];
    mixer.Play(clip, soundCentreColumn, unityGain);
    mixer.HoldLoops(true);
    stingFrames.clear();
    for (uint32_t mixed = 0; mixed < MixFrames(clip); mixed += framesPerIteration) {
        MixBlock();
        stingFrames.insert(stingFrames.end(), block, block + framesPerIteration * mixChannels);
    }
    mixer.HoldLoops(false);
    if (soundDevice != nullptr && !stingFrames.empty()) soundDevice(stingFrames.data(), int(stingFrames.size() / mixChannels), true);
}

void SetFiringSound(bool on) {
    LoadGameSounds();
    mixer.SetLoopOn(MixLoop::Firing, on);
}
