// The mixer: 48,000 frames a second, stereo, 16 bits, exactly 800 frames for every game
// iteration. Everything is integer arithmetic, so every build gives the same samples.
//
// Eight effect voices and two loop voices (the engine and the firing). An effect started with
// every voice busy takes the voice of the effect that has played longest (the lowest voice number
// among equals); the loops are never taken. A sum beyond 16 bits saturates, never wraps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/contract/sound.h"

constexpr int mixRate = 48000;
constexpr int mixChannels = 2;
constexpr int framesPerIteration = 800;
constexpr int effectVoices = 8;
// Gains are fixed point with 15 fraction bits: unity is 1 << 15.
constexpr int32_t unityGain = 1 << 15;
// Loops fade in and out over this many frames, so that starting and stopping them never clicks.
constexpr int32_t loopRampFrames = 64;

// A mono clip, 48,000 frames a second, or 24,000 when halfRate: then each sample lasts two frames
// of the mix, the second halfway to the next sample (rounded down; after the last sample comes 0,
// or a loop's first). The mixer does not own the samples.
struct SoundClip {
    const int16_t* samples = nullptr;
    uint32_t length = 0;
    bool halfRate = false;
};
// How many frames of the mix the clip lasts.
uint32_t MixFrames(const SoundClip& clip);

// The left and right gains (unity 1 << 15) of a sound from screen column 0..639: equal power
// between the two sides, the edges kept an eighth in from hard left and right, so that the far ear
// still hears a little. Columns outside are taken as the nearest edge.
void PanGains(int32_t column, int32_t* left, int32_t* right);
// The gain (unity 1 << 15) of a sound at a depth: halved at 256 units, never below an eighth.
int32_t DepthGain(uint32_t depth);

enum class MixLoop { Engine, Firing };

class Mixer {
public:
    // Starts clip from column (0..639) at gain (unity 1 << 15), in the voice the rule above picks.
    void Play(const SoundClip& clip, int32_t column, int32_t gain);
    // A loop's clip, its gain, and whether it should sound; a change fades over loopRampFrames.
    void SetLoop(MixLoop loop, const SoundClip& clip, int32_t gain);
    void SetLoopOn(MixLoop loop, bool on);
    // While held, both loops fade out (and back in when let go) whatever they are set to.
    void HoldLoops(bool held) { loopsHeld = held; }
    // Mixes frames stereo frames (left first) into out, advancing every voice.
    void Mix(int16_t* out, int frames);
    // Effect voices still sounding.
    int BusyVoices() const;

private:
    struct Voice {
        SoundClip clip;
        uint32_t position = 0;
        int32_t leftGain = 0;
        int32_t rightGain = 0;
        uint64_t started = 0;   // when it started, in voices started so far
        bool busy = false;
    };
    struct LoopVoice {
        SoundClip clip;
        uint32_t position = 0;
        int32_t gain = 0;
        int32_t ramp = 0;        // 0..loopRampFrames
        bool on = false;
    };
    Voice voices[effectVoices];
    LoopVoice loops[2];
    uint64_t startCount = 0;
    bool loopsHeld = false;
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
// Loads every sound from the artwork (once; later calls do nothing). A missing or bad file is one
// line on stderr and silence for that sound.
void LoadGameSounds();
