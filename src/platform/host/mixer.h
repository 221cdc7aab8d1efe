// The mixer: 48,000 frames a second, stereo, 16 bits, exactly 800 frames for every game
// iteration. Everything is integer arithmetic, so every build gives the same samples.
//
// Eight effect voices, two loop voices (the engine and the firing) and the flight music, played
// from its score by voices of its own. An effect started with every voice busy takes the voice of
// the effect that has played longest (the lowest voice number among equals); the loops are never
// taken. Nothing stops in one sample: a voice taken, a note ended, the loops and the music paused
// or let go all fade, over fadeFrames at most. A sum beyond 16 bits saturates, never wraps.
//
// What plays is a plain record (MixerState) of whole numbers, which can be written and read as it
// stands; the sounds themselves are a table of clips the mixer is given, named in it by number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/contract/sound.h"
#include "platform/files/score_file.h"

constexpr int mixRate = 48000;
constexpr int mixChannels = 2;
constexpr int framesPerIteration = 800;
constexpr int effectVoices = 8;
constexpr int musicVoices = 12;
constexpr int fadingVoices = 8;
// The clips the mixer can name: the game's sounds, then the music's instruments.
constexpr int mixClips = soundCount + scoreMaxInstruments;
// Gains are fixed point with 15 fraction bits: unity is 1 << 15.
constexpr int32_t unityGain = 1 << 15;
// The longest any fade takes: 5 ms.
constexpr int32_t fadeFrames = 240;
// Loops fade in and out over this many frames, so that starting and stopping them never clicks.
constexpr int32_t loopRampFrames = fadeFrames;

// A mono clip, 48,000 frames a second. The mixer does not own the samples.
struct SoundClip {
    const int16_t* samples = nullptr;
    uint32_t length = 0;
};

// A clip of half the mix's rate (24,000 frames a second) at the mix's: each sample followed by
// the one halfway to the next, as a half-band filter of 63 taps in integer arithmetic finds it;
// the mirror image that doubling makes of anything up to 10 kHz is more than 75 dB down. A loop
// is doubled round its join, its end running on into its start.
std::vector<int16_t> DoubleRate(const int16_t* samples, size_t count, bool loop);
// The gain (unity 1 << 15) of a volume 0..100: (percent / 100) squared, so that each tenth of the
// way down is about the same step to the ear.
constexpr int32_t VolumeGain(int percent) {
    return percent <= 0 ? 0 : percent >= 100 ? unityGain : unityGain * percent * percent / 10000;
}

// The left and right gains (unity 1 << 15) of a sound from screen column 0..639: equal power
// between the two sides, the edges kept an eighth in from hard left and right, so that the far ear
// still hears a little. Columns outside are taken as the nearest edge.
void PanGains(int32_t column, int32_t* left, int32_t* right);
// The gain (unity 1 << 15) of a sound at a depth: halved at 256 units, never below an eighth.
int32_t DepthGain(uint32_t depth);

enum class MixLoop { Engine, Firing };

// A voice playing a clip: at a rate of its own (16.16 source samples a frame; 1 << 16 for an
// effect), held a number of frames and then let go over its release.
struct MixVoice {
    int32_t clip = -1;      // -1: free
    uint64_t position = 0;  // in the clip, 16.16
    uint32_t step = 1u << 16;
    int32_t left = 0;  // gains, unity 1 << 15
    int32_t right = 0;
    uint32_t loopFirst = 0;  // a held sound loops back to loopFirst at loopEnd (0: no loop)
    uint32_t loopEnd = 0;
    uint32_t held = 0;         // frames until it is let go (UINT32_MAX: until the clip ends)
    uint32_t releaseLeft = 0;  // frames of its release still to come, once let go
    uint32_t releaseFrames = 0;
    uint64_t started = 0;  // when it started, in voices started so far
};

struct MixLoopVoice {
    int32_t clip = -1;
    uint32_t position = 0;
    int32_t gain = 0;
    int32_t ramp = 0;  // 0..loopRampFrames
    bool on = false;
};

struct MixMusic {
    uint32_t step = 0;  // of the score
    uint32_t frameInStep = 0;
    uint32_t nextNote = 0;
    int32_t level = unityGain;   // the music's own volume, where it is going
    int32_t gain = unityGain;    // and where it is
    int32_t pause = fadeFrames;  // 0 (paused) .. fadeFrames (playing)
    bool playing = false;        // the flight has started it
};

struct MixerState {
    MixVoice effects[effectVoices];
    MixVoice music[musicVoices];
    MixVoice fading[fadingVoices];       // effects' voices taken by another sound, on their way out
    MixVoice musicFading[fadingVoices];  // and the music's
    MixLoopVoice loops[2];
    MixMusic score;
    uint64_t startCount = 0;
    bool loopsHeld = false;
};

class Mixer {
public:
    // The clip a number names (0..mixClips - 1); an empty clip stays silent.
    void SetClip(int clip, const SoundClip& sound);
    // The score the music plays, its instruments the clips from soundCount on; null for none.
    void SetScore(const Score* score);
    // Starts a clip from column (0..639) at gain (unity 1 << 15), in the voice the rule above picks.
    void Play(int clip, int32_t column, int32_t gain);
    // A loop's clip, its gain, and whether it should sound; a change fades over loopRampFrames.
    void SetLoop(MixLoop loop, int clip, int32_t gain);
    void SetLoopOn(MixLoop loop, bool on);
    // While held, both loops fade out and the music pauses where it is (and back when let go).
    void HoldLoops(bool held) { state.loopsHeld = held; }
    // The music starts (from where it was, or its beginning) and goes on until the game ends.
    void StartMusic() { state.score.playing = true; }
    // The music's own level (unity 1 << 15; 0 for off); it moves there over fadeFrames.
    void SetMusicLevel(int32_t gain) { state.score.level = gain; }
    // Mixes frames stereo frames (left first) into out, advancing every voice.
    void Mix(int16_t* out, int frames);
    // Effect voices still sounding (their fade when taken aside).
    int BusyVoices() const;
    // What plays, whole: it can be kept and given back (with the same clips and score).
    const MixerState& State() const { return state; }
    void Restore(const MixerState& saved) { state = saved; }
    // Whether a state from elsewhere (a saved state's) can play with these clips and this score:
    // every clip it names is here, every place within its clip, every count within what it
    // counts. False with what is wrong.
    bool CanPlay(const MixerState& saved, const char** why) const;

private:
    void StartNote(const ScoreNote& note);
    int32_t Sample(MixVoice& voice);
    void MixStretch(int16_t* out, int frames);
    void AddVoice(MixVoice& voice, int from, int to, const bool* moving, int64_t* left, int64_t* right);
    void AddLoop(MixLoopVoice& loop, int frames, int64_t* left, int64_t* right);
    void AddMusic(int frames, int64_t* left, int64_t* right);
    void AddMusicVoices(int from, int to, const bool* moving, int64_t* left, int64_t* right);
    void Fade(const MixVoice& voice, MixVoice* pool);
    MixVoice* TakeVoice(MixVoice* voices, int count, MixVoice* fadePool);

    MixerState state;
    SoundClip clips[mixClips];
    const Score* score = nullptr;
};

// --- The game's sounds (the implementation of sound.h) ----------------------------------------
// Where mixed audio goes: interleaved stereo frames, framesPerIteration at a time.
using SoundOutput = void (*)(const int16_t* frames, size_t frameCount);
// Null for none (the mix is still made, as a timedemo does, and thrown away).
void SetSoundOutput(SoundOutput output);
// Where the device plays it (the host sets it): each iteration's frames, or a picture's sting whole
// at once (picture true).
using SoundDeviceQueue = void (*)(const int16_t* frames, int frameCount, bool picture);
void SetSoundDevice(SoundDeviceQueue queue);
// The iteration is over: mixes its framesPerIteration frames and hands them to the output.
void MixSoundIteration();
// The game ends: frames more of the sound, as it goes on after the last iteration, for the device
// to fade out with. Nothing else hears them.
void MixSoundTail(int16_t* frames, int frameCount);
// Loads every sound and the music from the artwork (once; later calls do nothing). A missing or
// bad file is one line on stderr and silence for that sound (or the music).
void LoadGameSounds();
// The music's own level, 0..100 (as the player's volume: the gain is the square of the fraction),
// and whether it plays at all; both fade.
void SetMusicVolume(int percent, bool on);
