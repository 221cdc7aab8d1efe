// The mixer and the game's sounds behind sound.h.
//
// Every voice adds sample * gain (fixed point, 15 fraction bits) into a 64-bit sum per channel,
// and the sum is clamped to 16 bits. Right shifts of negative sums round toward minus infinity
// (arithmetic shifts, as every compiler we build with does them), so the samples are the same in
// every build.
#include "platform/host/mixer.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "platform/contract/records.h"
#include "platform/files/artwork_search.h"
#include "platform/files/wav_file.h"
#include "platform/host/saved_state.h"
#include "platform/os/os.h"

namespace {

constexpr int32_t lastColumn = screenWidth - 1;
constexpr int32_t panScale = 1024;         // a pan position runs 0 (left) .. panScale (right)
constexpr int32_t panEdge = panScale / 8;  // how far in from hard left and right the edges sit
constexpr uint32_t halfGainDepth = 256;
constexpr uint32_t forever = UINT32_MAX;
// A note of the music is let go over 25 ms.
constexpr uint32_t noteReleaseFrames = 1200;

// The half-band filter that doubles a clip's rate: the odd taps of one side, nearest first, with
// 15 fraction bits (a Kaiser window, beta 8.6, over 63 taps); the two sides together sum to
// exactly 32768, so a steady sample stays as it is.
constexpr int32_t halfBandTaps[16] = {20780, -6710, 3778, -2451, 1673, -1160, 801, -544,
                                      359,   -229,  139,  -80,   42,   -20,   8,   -2};

// 2^(n / 12) for n = 0..11, with 16 fraction bits: the step of a note n semitones up.
constexpr uint32_t semitoneSteps[12] = {65536, 69433, 73562,  77936,  82570,  87480,
                                        92682, 98193, 104032, 110218, 116772, 123715};

// Finds the root rounded down, one binary digit at a time, from the highest power of four that
// fits 64 bits. What remains in n is the part not yet accounted for. For 10, the step at 4 leaves
// 6 with root 4, and the step at 1 takes 5 more and ends at 3.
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

// The comparison is made in 64 bits, before narrowing, so 40000 becomes 32767 rather than a
// negative sample.
int16_t Saturate(int64_t value) {
    if (value > INT16_MAX) return INT16_MAX;
    if (value < INT16_MIN) return INT16_MIN;
    return int16_t(value);
}

// The rate at which an instrument sounds a note: its own rate for its own note.
uint32_t NoteStep(int32_t note, int32_t instrumentNote) {
    int32_t semitones = note - instrumentNote;
    int32_t octaves = 0;
    while (semitones < 0) {
        semitones += 12;
        --octaves;
    }
    octaves += semitones / 12;
    const uint64_t step = semitoneSteps[semitones % 12];
    if (octaves >= 0) return uint32_t(std::min<uint64_t>(step << std::min(octaves, 4), uint64_t(1) << 20));
    return uint32_t(step >> std::min(-octaves, 12));
}

}  // namespace

std::vector<int16_t> DoubleRate(const int16_t* samples, size_t count, bool loop) {
    std::vector<int16_t> out(count * 2);
    const int64_t length = int64_t(count);
    auto at = [&](int64_t i) -> int32_t {
        if (loop && length > 0) return samples[((i % length) + length) % length];
        return i >= 0 && i < length ? samples[i] : 0;
    };
    for (size_t n = 0; n < count; ++n) {
        out[2 * n] = samples[n];
        int64_t sum = 0;
        for (int k = 0; k < 16; ++k) sum += int64_t(halfBandTaps[k]) * (at(int64_t(n) - k) + at(int64_t(n) + 1 + k));
        out[2 * n + 1] = Saturate((sum + (1 << 14)) >> 15);
    }
    return out;
}

void PanGains(int32_t column, int32_t* left, int32_t* right) {
    if (column < 0) column = 0;
    if (column > lastColumn) column = lastColumn;
    // Column 0 gives 128, column 320 gives 512 and column 639 gives 896. At 128 the gains are
    // 30651 left and 11585 right; at 512 both are 23170.
    const int32_t position = panEdge + column * (panScale - 2 * panEdge) / lastColumn;
    // sqrt(share * 2^30) is the share's equal-power gain with 15 fraction bits.
    *left = int32_t(SquareRoot(uint64_t(panScale - position) << 20));
    *right = int32_t(SquareRoot(uint64_t(position) << 20));
}

// Depth 0 gives 32768, depth 256 gives 16384, and from depth 1792 on the gain stays at 4096. The
// sum is taken in 64 bits so that a huge depth can't wrap round to a loud sound.
int32_t DepthGain(uint32_t depth) {
    const int64_t gain = int64_t(unityGain) * halfGainDepth / (int64_t(halfGainDepth) + depth);
    return gain < unityGain / 8 ? unityGain / 8 : int32_t(gain);
}

void Mixer::SetClip(int clip, const SoundClip& sound) {
    if (clip >= 0 && clip < mixClips) clips[clip] = sound;
}

void Mixer::SetScore(const Score* played) {
    score = played;
    state.score.step = 0;
    state.score.frameInStep = 0;
    state.score.nextNote = 0;
}

// A voice that must make way goes on in a fading voice, dying away over fadeFrames. Should every
// fading voice be busy, the one nearest its end gives way.
void Mixer::Fade(const MixVoice& voice, MixVoice* pool) {
    if (voice.clip < 0) return;
    MixVoice* chosen = &pool[0];
    for (int i = 0; i < fadingVoices; ++i) {
        MixVoice& fading = pool[i];
        if (fading.clip < 0) {
            chosen = &fading;
            break;
        }
        if (fading.releaseLeft < chosen->releaseLeft) chosen = &fading;
    }
    *chosen = voice;
    chosen->held = 0;
    // Already dying away within fadeFrames, it keeps its own pace; else it fades from where it is.
    if (voice.releaseLeft > 0 && voice.releaseLeft <= uint32_t(fadeFrames)) return;
    if (voice.releaseLeft > 0) {
        chosen->left = int32_t(int64_t(voice.left) * voice.releaseLeft / (voice.releaseFrames + 1));
        chosen->right = int32_t(int64_t(voice.right) * voice.releaseLeft / (voice.releaseFrames + 1));
    }
    chosen->releaseFrames = uint32_t(fadeFrames);
    chosen->releaseLeft = uint32_t(fadeFrames);
}

// A free voice of the pool, or else its oldest, faded out into fadePool to make way.
MixVoice* Mixer::TakeVoice(MixVoice* voices, int count, MixVoice* fadePool) {
    for (int i = 0; i < count; ++i) {
        if (voices[i].clip < 0) return &voices[i];
    }
    MixVoice* oldest = &voices[0];
    for (int i = 1; i < count; ++i) {
        if (voices[i].started < oldest->started) oldest = &voices[i];
    }
    Fade(*oldest, fadePool);
    return oldest;
}

void Mixer::Play(int clip, int32_t column, int32_t gain) {
    if (clip < 0 || clip >= mixClips || clips[clip].samples == nullptr || clips[clip].length == 0) return;
    MixVoice* chosen = TakeVoice(state.effects, effectVoices, state.fading);
    int32_t left, right;
    PanGains(column, &left, &right);
    *chosen = MixVoice{};
    chosen->clip = clip;
    chosen->left = int32_t((int64_t(left) * gain) >> 15);
    chosen->right = int32_t((int64_t(right) * gain) >> 15);
    chosen->held = forever;
    chosen->started = state.startCount++;
}

void Mixer::StartNote(const ScoreNote& note) {
    if (score == nullptr || note.instrument >= score->instruments.size()) return;
    const int clip = soundCount + note.instrument;
    if (clips[clip].samples == nullptr || clips[clip].length == 0) return;
    const ScoreInstrument& instrument = score->instruments[note.instrument];
    MixVoice* chosen = TakeVoice(state.music, musicVoices, state.musicFading);
    *chosen = MixVoice{};
    chosen->clip = clip;
    chosen->step = NoteStep(note.note, instrument.note);
    // The music is heard from the middle, at the equal-power centre gain.
    chosen->left = chosen->right = int32_t((int64_t(23170) * note.level) >> 15);
    if (instrument.loopEnd > 0 && instrument.loopEnd <= clips[clip].length) {
        chosen->loopFirst = instrument.loopFirst;
        chosen->loopEnd = instrument.loopEnd;
    }
    chosen->held = uint32_t(std::min<uint64_t>(uint64_t(note.steps) * score->stepFrames, forever - 1));
    chosen->releaseFrames = instrument.release > 0 ? instrument.release : noteReleaseFrames;
    chosen->started = state.startCount++;
}

void Mixer::SetLoop(MixLoop loop, int clip, int32_t gain) {
    MixLoopVoice& voice = state.loops[static_cast<int>(loop)];
    voice.clip = clip;
    voice.gain = gain;
    const uint32_t length = clip >= 0 && clip < mixClips ? clips[clip].length : 0;
    if (voice.position >= length) voice.position = 0;
}

void Mixer::SetLoopOn(MixLoop loop, bool on) { state.loops[static_cast<int>(loop)].on = on; }

// The voice's next sample, with its release, and the voice moved on (freed at its end). Always
// inlined into the one loop that calls it, where the voice is a copy in registers.
[[gnu::always_inline]] inline int32_t Mixer::Sample(MixVoice& voice) {
    const SoundClip& clip = clips[voice.clip];
    const uint32_t end = voice.loopEnd > 0 ? voice.loopEnd : clip.length;
    const uint32_t i = uint32_t(voice.position >> 16);
    if (clip.samples == nullptr || i >= end) {
        voice.clip = -1;
        return 0;
    }
    const int32_t here = clip.samples[i];
    const int32_t next = i + 1 < end ? clip.samples[i + 1] : (voice.loopEnd > 0 ? clip.samples[voice.loopFirst] : 0);
    int32_t value = here + int32_t((int64_t(next - here) * int64_t(voice.position & 0xFFFF)) >> 16);
    if (voice.releaseLeft == 0 && voice.held != forever) {
        if (voice.held == 0) {
            voice.releaseLeft = voice.releaseFrames;
            if (voice.releaseLeft == 0) {
                voice.clip = -1;
                return 0;
            }
        } else {
            --voice.held;
        }
    }
    if (voice.releaseLeft > 0) {
        value = int32_t(int64_t(value) * voice.releaseLeft / (voice.releaseFrames + 1));
        if (--voice.releaseLeft == 0) voice.clip = -1;
    }
    voice.position += voice.step;
    if (voice.loopEnd > 0) {
        while ((voice.position >> 16) >= voice.loopEnd)
            voice.position -= uint64_t(voice.loopEnd - voice.loopFirst) << 16;
    } else if ((voice.position >> 16) >= clip.length) {
        voice.clip = -1;
    }
    return value;
}

// The mix goes a stretch of frames at a time, and each voice through the whole stretch in turn
// (rather than every voice a frame at a time): the sums are whole numbers, so the order they are
// added in changes nothing.
constexpr int mixStretch = 256;

void Mixer::Mix(int16_t* out, int frames) {
    for (int done = 0; done < frames;) {
        const int count = std::min(frames - done, mixStretch);
        MixStretch(out + size_t(done) * mixChannels, count);
        done += count;
    }
}

void Mixer::MixStretch(int16_t* out, int frames) {
    int64_t left[mixStretch] = {};
    int64_t right[mixStretch] = {};
    for (MixVoice& voice : state.effects) AddVoice(voice, 0, frames, nullptr, left, right);
    for (MixVoice& voice : state.fading) AddVoice(voice, 0, frames, nullptr, left, right);
    for (MixLoopVoice& loop : state.loops) AddLoop(loop, frames, left, right);
    if (score != nullptr && score->stepFrames > 0 && score->lengthSteps > 0 && state.score.playing) {
        AddMusic(frames, left, right);
    }
    for (int f = 0; f < frames; ++f) {
        out[2 * f] = Saturate(left[f] >> 15);
        out[2 * f + 1] = Saturate(right[f] >> 15);
    }
}

// The voice's samples of frames from..to - 1 (those that move, where moving says), times its
// gains, added in; it stops where it ends. It goes on a copy, which the compiler can keep in
// registers, and is written back.
void Mixer::AddVoice(MixVoice& playing, int from, int to, const bool* moving, int64_t* left, int64_t* right) {
    if (playing.clip < 0) return;
    MixVoice voice = playing;
    for (int f = from; f < to && voice.clip >= 0; ++f) {
        if (moving != nullptr && !moving[f]) continue;
        const int64_t sample = Sample(voice);
        left[f] += sample * voice.left;
        right[f] += sample * voice.right;
    }
    playing = voice;
}

// A loop, in the middle: fading in while it sounds, out while it does not (or the loops are held),
// and back to its top once silent.
void Mixer::AddLoop(MixLoopVoice& looping, int frames, int64_t* left, int64_t* right) {
    MixLoopVoice loop = looping;
    const bool sounding = loop.on && !state.loopsHeld;
    const bool hasClip = loop.clip >= 0 && clips[loop.clip].samples != nullptr && clips[loop.clip].length != 0;
    for (int f = 0; f < frames; ++f) {
        if (sounding && loop.ramp < loopRampFrames) ++loop.ramp;
        if (!sounding && loop.ramp > 0) --loop.ramp;
        if (loop.ramp == 0) {
            // Silent: the next start begins at the top of the loop.
            loop.position = 0;
            continue;
        }
        if (!hasClip) continue;
        const SoundClip& clip = clips[loop.clip];
        // Whole, the ramp's product and quotient cancel exactly (and a 64-bit division is slow
        // where the machine has no 128-bit product to do it by: WebAssembly).
        int64_t sample = int64_t(clip.samples[loop.position]) * loop.gain;
        if (loop.ramp != loopRampFrames) sample = sample * loop.ramp / loopRampFrames;
        left[f] += sample;
        right[f] += sample;
        if (++loop.position >= clip.length) loop.position = 0;
    }
    looping = loop;
}

// The music: paused (with everything in it) while the loops are held, fading either way. Its
// notes start first in their frame, so that a voice one of them takes fades from this very frame;
// the voices' frames before it are added in before a note takes one.
void Mixer::AddMusic(int frames, int64_t* left, int64_t* right) {
    MixMusic& music = state.score;
    bool moving[mixStretch] = {};
    int64_t gain[mixStretch];
    int64_t musicLeft[mixStretch] = {};
    int64_t musicRight[mixStretch] = {};
    int from = 0;
    for (int f = 0; f < frames; ++f) {
        if (state.loopsHeld && music.pause > 0) --music.pause;
        if (!state.loopsHeld && music.pause < fadeFrames) ++music.pause;
        moving[f] = music.pause > 0;
        if (!moving[f]) continue;
        if (music.frameInStep == 0 && music.nextNote < score->notes.size() &&
            score->notes[music.nextNote].step == music.step) {
            AddMusicVoices(from, f, moving, musicLeft, musicRight);
            from = f;
            while (music.nextNote < score->notes.size() && score->notes[music.nextNote].step == music.step) {
                StartNote(score->notes[music.nextNote++]);
            }
        }
        const int32_t move = unityGain / fadeFrames + 1;
        if (music.gain < music.level) music.gain = std::min(music.level, music.gain + move);
        if (music.gain > music.level) music.gain = std::max(music.level, music.gain - move);
        gain[f] = music.pause == fadeFrames ? music.gain : int64_t(music.gain) * music.pause / fadeFrames;
        if (++music.frameInStep >= score->stepFrames) {
            music.frameInStep = 0;
            if (++music.step >= score->lengthSteps) {
                music.step = 0;
                music.nextNote = 0;
            }
        }
    }
    AddMusicVoices(from, frames, moving, musicLeft, musicRight);
    for (int f = 0; f < frames; ++f) {
        if (!moving[f]) continue;
        left[f] += (musicLeft[f] >> 15) * gain[f];
        right[f] += (musicRight[f] >> 15) * gain[f];
    }
}

void Mixer::AddMusicVoices(int from, int to, const bool* moving, int64_t* left, int64_t* right) {
    for (MixVoice& voice : state.music) AddVoice(voice, from, to, moving, left, right);
    for (MixVoice& voice : state.musicFading) AddVoice(voice, from, to, moving, left, right);
}

namespace {

bool VoiceCanPlay(const MixVoice& voice, const SoundClip* clips, int firstClip, int lastClip) {
    if (voice.clip == -1) return true;
    if (voice.clip < firstClip || voice.clip > lastClip) return false;
    const SoundClip& clip = clips[voice.clip];
    if (clip.samples == nullptr || clip.length == 0) return false;
    if (voice.loopEnd > 0 && (voice.loopFirst >= voice.loopEnd || voice.loopEnd > clip.length)) return false;
    const uint32_t end = voice.loopEnd > 0 ? voice.loopEnd : clip.length;
    const bool gains = voice.left >= 0 && voice.left <= unityGain && voice.right >= 0 && voice.right <= unityGain;
    return gains && (voice.position >> 16) < end && voice.step > 0 && voice.step <= (1u << 20) &&
           voice.releaseFrames < UINT32_MAX && voice.releaseLeft <= voice.releaseFrames;
}

}  // namespace

bool Mixer::CanPlay(const MixerState& saved, const char** why) const {
    auto voices = [&](const MixVoice* group, int count, int firstClip, int lastClip) {
        for (int v = 0; v < count; ++v) {
            const MixVoice& voice = group[v];
            if (!VoiceCanPlay(voice, clips, firstClip, lastClip) ||
                (voice.clip >= 0 && voice.started >= saved.startCount)) {
                return false;
            }
        }
        return true;
    };
    if (!voices(saved.effects, effectVoices, 0, soundCount - 1) ||
        !voices(saved.fading, fadingVoices, 0, soundCount - 1) ||
        !voices(saved.music, musicVoices, soundCount, mixClips - 1) ||
        !voices(saved.musicFading, fadingVoices, soundCount, mixClips - 1)) {
        *why = "a voice playing what it cannot";
        return false;
    }
    for (const MixLoopVoice& loop : saved.loops) {
        const bool clipHere = loop.clip >= 0 && loop.clip < soundCount && clips[loop.clip].samples != nullptr;
        if (!(loop.clip == -1 || clipHere) ||
            (clipHere ? loop.position >= clips[loop.clip].length : loop.position != 0) || loop.gain < 0 ||
            loop.gain > unityGain || loop.ramp < 0 || loop.ramp > loopRampFrames) {
            *why = "a loop beyond its sound";
            return false;
        }
    }
    const MixMusic& music = saved.score;
    const bool scored = score != nullptr && score->stepFrames > 0 && score->lengthSteps > 0;
    const bool placed = scored ? music.step < score->lengthSteps && music.frameInStep < score->stepFrames &&
                                     music.nextNote <= score->notes.size()
                               : music.step == 0 && music.frameInStep == 0 && music.nextNote == 0;
    if (!placed || music.level < 0 || music.level > unityGain || music.gain < 0 || music.gain > unityGain ||
        music.pause < 0 || music.pause > fadeFrames) {
        *why = "music at a place its score has not";
        return false;
    }
    return true;
}

int Mixer::BusyVoices() const {
    int busy = 0;
    for (const MixVoice& voice : state.effects) busy += voice.clip >= 0 ? 1 : 0;
    return busy;
}

// --- The game's sounds ------------------------------------------------------------------------

namespace {

const char* const soundFiles[soundCount] = {
    "engine.wav",
    "firing.wav",
    "target_destroyed.wav",
    "craft_shot.wav",
    "pickup.wav",
    "guardian_hit.wav",
    "guardian_destroyed.wav",
    "crash.wav",
    "mip_switch.wav",
    "title.wav",
    "retry.wav",
    "end.wav",
    "shot_down.wav",
};
constexpr const char* scoreFile = "music.score";

// The loops sit at the centre, at the equal-power centre gain, like an effect from column 320.
constexpr int32_t loopGain = 23170;

Mixer mixer;
std::vector<int16_t> clipSamples[mixClips];
Score music;
SoundOutput soundOutput = nullptr;
SoundDeviceQueue soundDevice = nullptr;
bool loaded = false;
int16_t block[framesPerIteration * mixChannels];
std::vector<int16_t> stingFrames;

void MixBlock() {
    mixer.Mix(block, framesPerIteration);
    if (soundOutput != nullptr) soundOutput(block, framesPerIteration);
}

// A sound file found in SOUNDS and read, at the mix's rate; false with why.
bool ReadSound(const char* name, bool loop, std::vector<int16_t>* samples, std::string* why) {
    std::string path;
    const char* notFound = "";
    int rate = 0;
    std::vector<int16_t> read;
    if (const BuiltInArtworkFile* builtIn = FindBuiltInArtwork(name, "SOUNDS")) {
        if (!DecodeWav(builtIn->data, builtIn->size, &read, &rate, why)) return false;
    } else if (!FindArtworkPath(name, "SOUNDS", &path, &notFound)) {
        *why = notFound[0] != '\0' ? notFound : "not found";
        return false;
    } else if (!ReadWavFile(path.c_str(), &read, &rate, why)) {
        return false;
    }
    *samples = rate == wavHalfRate ? DoubleRate(read.data(), read.size(), loop) : std::move(read);
    return true;
}

void LoadSound(int index) {
    std::string why;
    const bool loop = index == static_cast<int>(SoundId::Engine) || index == static_cast<int>(SoundId::Firing);
    if (ReadSound(soundFiles[index], loop, &clipSamples[index], &why)) {
        mixer.SetClip(index, SoundClip{clipSamples[index].data(), uint32_t(clipSamples[index].size())});
        return;
    }
    clipSamples[index].clear();
    std::fprintf(stderr, "Couldn't load sound %s (%s); it stays silent\n", soundFiles[index], why.c_str());
}

// The score and its instruments, or one line on stderr and no music.
void LoadMusic() {
    std::string path, why, text;
    const char* notFound = "";
    bool read = false;
    if (const BuiltInArtworkFile* builtIn = FindBuiltInArtwork(scoreFile, "SOUNDS")) {
        text.assign(reinterpret_cast<const char*>(builtIn->data), builtIn->size);
        read = true;
    } else if (!FindArtworkPath(scoreFile, "SOUNDS", &path, &notFound)) {
        why = notFound[0] != '\0' ? notFound : "not found";
    } else if (std::FILE* file = OpenFile(path, "rb")) {
        char chunk[4096];
        size_t n = 0;
        while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0 && text.size() <= scoreMaxBytes)
            text.append(chunk, n);
        read = !std::ferror(file);
        std::fclose(file);
        if (!read) why = "cannot be read";
    } else {
        why = "cannot be opened";
    }
    Score score;
    if (read && ParseScore(text.data(), text.size(), &score, &why)) {
        bool whole = true;
        for (size_t i = 0; i < score.instruments.size() && whole; ++i) {
            std::vector<int16_t>& samples = clipSamples[soundCount + i];
            ScoreInstrument& instrument = score.instruments[i];
            std::string soundWhy;
            if (!ReadSound(instrument.file.c_str(), false, &samples, &soundWhy)) {
                why = instrument.file + ": " + soundWhy;
                whole = false;
                break;
            }
            // Loop points are in the file's samples; a file of half the rate was doubled.
            if (instrument.loopEnd > 0) {
                const uint32_t scale = samples.size() >= size_t(instrument.loopEnd) * 2 ? 2 : 1;
                instrument.loopFirst *= scale;
                instrument.loopEnd *= scale;
                if (instrument.loopEnd > samples.size()) {
                    why = instrument.file + ": its loop ends past its last sample";
                    whole = false;
                }
            }
        }
        if (whole) {
            music = std::move(score);
            for (size_t i = 0; i < music.instruments.size(); ++i) {
                const std::vector<int16_t>& samples = clipSamples[soundCount + i];
                mixer.SetClip(soundCount + int(i), SoundClip{samples.data(), uint32_t(samples.size())});
            }
            mixer.SetScore(&music);
            return;
        }
    }
    for (int i = soundCount; i < mixClips; ++i) clipSamples[i].clear();
    std::fprintf(stderr, "Couldn't load music %s (%s); it stays silent\n", scoreFile, why.c_str());
}

}  // namespace

void LoadGameSounds() {
    if (loaded) return;
    loaded = true;
    for (int i = 0; i < soundCount; ++i) LoadSound(i);
    LoadMusic();
    mixer.SetLoop(MixLoop::Engine, static_cast<int>(SoundId::Engine), loopGain);
    mixer.SetLoop(MixLoop::Firing, static_cast<int>(SoundId::Firing), loopGain);
    mixer.SetLoopOn(MixLoop::Engine, true);
}

void SetSoundOutput(SoundOutput output) { soundOutput = output; }
void SetSoundDevice(SoundDeviceQueue queue) { soundDevice = queue; }

void MixSoundIteration() {
    LoadGameSounds();
    // The flight's music begins with the first iteration of play.
    mixer.StartMusic();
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

void SetMusicVolume(int percent, bool on) { mixer.SetMusicLevel(on ? VolumeGain(percent) : 0); }

void PlaySoundEffect(SoundId sound, int32_t column, uint32_t depth) {
    LoadGameSounds();
    mixer.Play(static_cast<int>(sound), column, DepthGain(depth));
}

void PlayPictureSting(SoundId sting) {
    LoadGameSounds();
    const int clip = static_cast<int>(sting);
    mixer.Play(clip, soundCentreColumn, unityGain);
    mixer.HoldLoops(true);
    stingFrames.clear();
    for (uint32_t mixed = 0; mixed < uint32_t(clipSamples[clip].size()); mixed += framesPerIteration) {
        MixBlock();
        stingFrames.insert(stingFrames.end(), block, block + framesPerIteration * mixChannels);
    }
    mixer.HoldLoops(false);
    if (soundDevice != nullptr && !stingFrames.empty())
        soundDevice(stingFrames.data(), int(stingFrames.size() / mixChannels), true);
}

void SetFiringSound(bool on) {
    LoadGameSounds();
    mixer.SetLoopOn(MixLoop::Firing, on);
}

// --- Saved states -------------------------------------------------------------------------------
// Field by field, so that the same play always gives the same bytes.

namespace {

void WriteVoice(StateWriter& out, const MixVoice& voice) {
    out.Value(voice.clip);
    out.Value(voice.position);
    out.Value(voice.step);
    out.Value(voice.left);
    out.Value(voice.right);
    out.Value(voice.loopFirst);
    out.Value(voice.loopEnd);
    out.Value(voice.held);
    out.Value(voice.releaseLeft);
    out.Value(voice.releaseFrames);
    out.Value(voice.started);
}

bool ReadVoice(StateReader& in, MixVoice* voice) {
    return in.Value(&voice->clip) && in.Value(&voice->position) && in.Value(&voice->step) && in.Value(&voice->left) &&
           in.Value(&voice->right) && in.Value(&voice->loopFirst) && in.Value(&voice->loopEnd) &&
           in.Value(&voice->held) && in.Value(&voice->releaseLeft) && in.Value(&voice->releaseFrames) &&
           in.Value(&voice->started);
}

bool ReadFlag(StateReader& in, bool* flag) {
    uint8_t byte = 0;
    if (!in.Value(&byte) || !in.Check(byte <= 1, "a flag that is neither set nor clear")) return false;
    *flag = byte != 0;
    return true;
}

}  // namespace

void SaveMixerState(StateWriter& out) {
    LoadGameSounds();
    const MixerState& state = mixer.State();
    out.Tag("MIXR");
    for (const MixVoice* group : {state.effects, state.music, state.fading, state.musicFading}) {
        const int count = group == state.music ? musicVoices : group == state.effects ? effectVoices : fadingVoices;
        for (int v = 0; v < count; ++v) WriteVoice(out, group[v]);
    }
    for (const MixLoopVoice& loop : state.loops) {
        out.Value(loop.clip);
        out.Value(loop.position);
        out.Value(loop.gain);
        out.Value(loop.ramp);
        out.Value(uint8_t(loop.on));
    }
    const MixMusic& place = state.score;
    out.Value(place.step);
    out.Value(place.frameInStep);
    out.Value(place.nextNote);
    out.Value(place.level);
    out.Value(place.gain);
    out.Value(place.pause);
    out.Value(uint8_t(place.playing));
    out.Value(state.startCount);
    out.Value(uint8_t(state.loopsHeld));
}

bool LoadMixerState(StateReader& in) {
    LoadGameSounds();
    // Some 2 kB: kept off the game thread's stack.
    static MixerState read;
    read = MixerState();
    if (!in.Tag("MIXR")) return false;
    for (MixVoice* group : {read.effects, read.music, read.fading, read.musicFading}) {
        const int count = group == read.music ? musicVoices : group == read.effects ? effectVoices : fadingVoices;
        for (int v = 0; v < count; ++v) {
            if (!ReadVoice(in, &group[v])) return false;
        }
    }
    for (MixLoopVoice& loop : read.loops) {
        if (!in.Value(&loop.clip) || !in.Value(&loop.position) || !in.Value(&loop.gain) || !in.Value(&loop.ramp) ||
            !ReadFlag(in, &loop.on)) {
            return false;
        }
    }
    MixMusic& place = read.score;
    if (!in.Value(&place.step) || !in.Value(&place.frameInStep) || !in.Value(&place.nextNote) ||
        !in.Value(&place.level) || !in.Value(&place.gain) || !in.Value(&place.pause) || !ReadFlag(in, &place.playing) ||
        !in.Value(&read.startCount) || !ReadFlag(in, &read.loopsHeld)) {
        return false;
    }
    const char* why = "";
    if (!in.Check(mixer.CanPlay(read, &why), why)) return false;
    if (in.Applying()) mixer.Restore(read);
    return true;
}
