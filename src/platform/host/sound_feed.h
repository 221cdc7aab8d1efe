// The way the mix reaches a device's sound, the same for every device: the device only keeps a
// queue for its player (device.h); this decides what goes into it and when.
//
// Each iteration's 800 frames go to the back of the queue at once. The device's clock and the
// game's pacer drift apart, so the queue is steered: the least it held before each of the last
// twelve blocks is kept between lowFrames and highFrames by adding or leaving out a frame, at most
// one in every 100 of a block, each spread over its stretch of the block by interpolation so that
// the waveform never steps (a drift of up to 1 % is followed; a sound card's is a few parts in a
// hundred thousand). What waits ahead of a new block, with a device that takes 1,024 frames at a
// time, stays under 2,400 frames (50 ms).
//
// Nothing is ever cut in one sample. What has to go (a picture's sting when the game goes on, a
// queue that grew in a stall) is thrown out of the device's queue and the first fadeFrames of it
// given back fading to silence, and the sound that follows fades in; so does the sound after the
// device ran dry. The player's level (volume and mute) is applied here, as the sound leaves,
// moving to a new level over fadeFrames; with a picture's sting waiting in the queue the change
// is made in the queue itself, so that F9 silences even a sting at once. At the end the sound
// fades out over the frames mixed after the last iteration and plays out before the device closes.
//
// Where the device's player keeps step with the game (a front end that runs it a frame at a time
// and takes, in each frame's turn, exactly what the turn gave), nothing is steered, cushioned or
// waited for: each iteration's frames are heard as they were mixed, a sting's rest that has to go
// fades out under the first fadeFrames of the sound that follows (which fades in over it), and the
// end only fades.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/device.h"
#include "platform/host/pacer.h"

class SoundFeed {
public:
    // 5 ms at 48,000 frames a second: the longest any fade takes.
    static constexpr int fadeFrames = 240;
    // The least the queue should hold before a block: 7.5 ms.
    static constexpr int targetFrames = 360;
    // More than this queued before an iteration's block: the device stalled, or a sting still plays.
    static constexpr int cutFrames = 4800;
    // Silence put ahead of the sound when the queue is found empty (at the start, after an underrun).
    static constexpr int cushionFrames = 2048;

    struct Counts {
        uint64_t underruns = 0;    // the device was found dry
        uint64_t cuts = 0;         // queues thrown out after a stall
        uint64_t stingsCut = 0;    // stings cut short because the game went on
        uint64_t framesAdded = 0;  // by the steering
        uint64_t framesLeftOut = 0;
    };

    SoundFeed(const SoundOutputDevice& device, PacerClock clock, bool inStep = false);
    // An iteration's frames (interleaved stereo, left first), steered into the queue.
    void Give(const int16_t* frames, int frameCount);
    // A picture's sting, whole: it plays while the picture waits, and what is left of it when the
    // game goes on is cut, faded.
    void GiveSting(const int16_t* frames, int frameCount);
    // The player's level: 0 (silent) to unity (1 << 15).
    void SetLevel(int32_t gain);
    // The game ends: tail (frames mixed after the last) fades out, and what is queued plays out
    // (for a moment at most) before the device closes.
    void Finish(const int16_t* tail, int frameCount);
    const Counts& Counted() const { return counts; }

private:
    void Append(const int16_t* frames, int frameCount, bool fadeIn);
    // In step: what the device still holds goes, its first frames faded out under what comes next.
    void CutUnder();
    void Remember(const int16_t* pre, const int16_t* post, int frameCount);
    // Throws out what the device holds and gives back its first frames fading out.
    void Cut();
    void Cushion();
    void Watch(int queued);
    int Steering();
    void ForgetLevels() { observed = 0; }

    const SoundOutputDevice& device;
    PacerClock clock;
    // The frames given to the device lately, before and after the level, in a ring.
    std::vector<int16_t> givenBefore, givenAfter;
    uint64_t givenTotal = 0;  // frames given since the device opened
    uint64_t fadedUntil = 0;  // where the last cut's fade ends
    std::vector<int16_t> work, leveled;
    bool inStep;
    std::vector<int16_t> under;  // in step: a cut's faded frames, added under the next ones given
    int32_t gain = 1 << 15;
    int32_t targetGain = 1 << 15;
    bool started = false;
    bool stingQueued = false;
    bool fadeInNext = false;
    static constexpr int watchedBlocks = 12;
    int levels[watchedBlocks] = {};
    int observed = 0;   // blocks watched since the levels were last forgotten
    int64_t drift = 0;  // frames a block the device takes more than it is given, in 1/65536
    int64_t owed = 0;   // the fraction of a frame the adjustments are behind
    Counts counts;
};
