#include "platform/host/sound_feed.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int channels = 2;
constexpr int framesPerIteration = 800;
constexpr int32_t unity = 1 << 15;
// Frames remembered after they were given: more than the longest sting and the queue before it.
constexpr uint64_t ringFrames = uint64_t(1) << 17;
// The most frames the steering adds or leaves out of one block: one in every 50.
constexpr int mostPerBlock = 16;
// How far from its target the least level must be for each further frame of a block's pull, how
// much of a frame a block each frame of that distance adds to the drift learnt, and the distance
// within which only the drift is followed.
constexpr int framesPerStep = 32;
constexpr int64_t driftGain = 8;
constexpr int deadFrames = 64;
// How long the end waits at most for the queue to play out.
constexpr int64_t playOutNanos = 150 * 1000000LL;
constexpr int64_t nanosPerFrame = 1000000000LL / 48000;

int16_t Scaled(int32_t sample, int32_t gain) { return int16_t((int64_t(sample) * gain) >> 15); }

int Difference(const int16_t* a, const int16_t* b) { return std::max(std::abs(a[0] - b[0]), std::abs(a[1] - b[1])); }

// from (count frames) with adjust frames added (positive) or left out (negative) into to: one in
// each of |adjust| equal stretches, where the wave turns, so that the step across it is no larger
// than those the wave takes anyway. A frame left out is the one with the smallest step across it; a
// frame added goes between the two closest frames, halfway between them.
void Adjust(const int16_t* from, int count, int adjust, int16_t* to) {
    const int pieces = std::abs(adjust);
    int copied = 0;  // frames of from already in to
    int16_t* out = to;
    for (int piece = 0; piece < pieces; ++piece) {
        const int first = std::max(1, count * piece / pieces);
        const int last = count * (piece + 1) / pieces - 1;  // the stretch is first..last
        int best = first;
        int bestStep = 1 << 30;
        for (int i = first; i < last; ++i) {
            const int step = adjust < 0 ? Difference(from + (i - 1) * channels, from + (i + 1) * channels)
                                        : Difference(from + i * channels, from + (i + 1) * channels);
            if (step < bestStep) {
                bestStep = step;
                best = i;
            }
        }
        // Up to and including best, then leave best out or add the frame after it.
        const int upTo = adjust < 0 ? best : best + 1;
        out = std::copy(from + copied * channels, from + upTo * channels, out);
        copied = upTo;
        if (adjust < 0) {
            copied = best + 1;
        } else {
            for (int c = 0; c < channels; ++c)
                *out++ = int16_t((from[best * channels + c] + from[(best + 1) * channels + c]) >> 1);
        }
    }
    std::copy(from + copied * channels, from + count * channels, out);
}

}  // namespace

SoundFeed::SoundFeed(const SoundOutputDevice& soundDevice, PacerClock deviceClock, bool keepsStep)
    : device(soundDevice),
      clock(deviceClock),
      givenBefore(ringFrames * channels),
      givenAfter(ringFrames * channels),
      inStep(keepsStep) {}

void SoundFeed::Remember(const int16_t* pre, const int16_t* post, int frameCount) {
    for (int f = 0; f < frameCount; ++f) {
        const size_t at = size_t((givenTotal + uint64_t(f)) % ringFrames) * channels;
        givenBefore[at] = pre[f * channels];
        givenBefore[at + 1] = pre[f * channels + 1];
        givenAfter[at] = post[f * channels];
        givenAfter[at + 1] = post[f * channels + 1];
    }
    givenTotal += uint64_t(frameCount);
}

// The level moves to its target over fadeFrames; a fade in rises from silence over as long.
void SoundFeed::Append(const int16_t* frames, int frameCount, bool fadeIn) {
    if (frameCount <= 0) return;
    leveled.resize(size_t(frameCount) * channels);
    const int32_t step = unity / fadeFrames + 1;
    for (int f = 0; f < frameCount; ++f) {
        if (gain < targetGain) gain = std::min(targetGain, gain + step);
        if (gain > targetGain) gain = std::max(targetGain, gain - step);
        int32_t g = gain;
        if (fadeIn && f < fadeFrames) g = int32_t(int64_t(g) * f / fadeFrames);
        leveled[f * channels] = Scaled(frames[f * channels], g);
        leveled[f * channels + 1] = Scaled(frames[f * channels + 1], g);
    }
    const int below = std::min(frameCount, int(under.size() / channels));
    for (int i = 0; i < below * channels; ++i) leveled[i] = int16_t(std::clamp(leveled[i] + under[i], -32768, 32767));
    under.erase(under.begin(), under.begin() + below * channels);
    Remember(frames, leveled.data(), frameCount);
    device.append(leveled.data(), frameCount);
    started = true;
}

void SoundFeed::Cut() {
    const uint64_t dropped = std::min<uint64_t>(uint64_t(std::max(device.drop(), 0)), std::min(givenTotal, ringFrames));
    givenTotal -= dropped;
    // Cut again before the device played past the last cut's fade (a long stall): that fade, as it
    // stands, is still what follows what the device played.
    const bool refade = givenTotal >= fadedUntil;
    const int keep = int(refade ? std::min<uint64_t>(dropped, fadeFrames) : std::min(dropped, fadedUntil - givenTotal));
    work.resize(size_t(keep) * channels);
    for (int f = 0; f < keep; ++f) {
        const size_t at = size_t((givenTotal + uint64_t(f)) % ringFrames) * channels;
        for (int c = 0; c < channels; ++c) {
            const int32_t sample = givenAfter[at + c];
            work[f * channels + c] = refade ? int16_t(int64_t(sample) * (keep - f) / (keep + 1)) : int16_t(sample);
        }
    }
    Remember(work.data(), work.data(), keep);
    if (keep > 0) device.append(work.data(), keep);
    fadedUntil = givenTotal;
    // The sound that comes next may be a moment later than the one thrown out would have been.
    Cushion();
    fadeInNext = true;
    ForgetLevels();
}

void SoundFeed::CutUnder() {
    const uint64_t dropped = std::min<uint64_t>(uint64_t(std::max(device.drop(), 0)), std::min(givenTotal, ringFrames));
    givenTotal -= dropped;
    const int keep = int(std::min<uint64_t>(dropped, fadeFrames));
    under.assign(size_t(keep) * channels, 0);
    for (int f = 0; f < keep; ++f) {
        const size_t at = size_t((givenTotal + uint64_t(f)) % ringFrames) * channels;
        for (int c = 0; c < channels; ++c)
            under[f * channels + c] = int16_t(int64_t(givenAfter[at + c]) * (keep - f) / (keep + 1));
    }
    fadeInNext = keep > 0;
}

// Silence ahead of the sound, so that a device that takes many frames at a time finds them.
void SoundFeed::Cushion() {
    work.assign(size_t(cushionFrames) * channels, 0);
    Remember(work.data(), work.data(), cushionFrames);
    device.append(work.data(), cushionFrames);
}

void SoundFeed::Watch(int queued) {
    levels[observed % watchedBlocks] = queued;
    ++observed;
}

// How many frames to add (positive) or leave out (negative) of the next block: the device's drift,
// learnt from how the least level moves (in 1/65536 frames a block), and a pull towards
// targetFrames in proportion to how far the least level is from it. Fractions of a frame add up
// from block to block.
int SoundFeed::Steering() {
    if (observed < watchedBlocks) return 0;
    const int least = *std::min_element(levels, levels + watchedBlocks);
    const int64_t error = int64_t(targetFrames) - least;  // positive: too little queued
    // The drift is learnt only near the target, where the level moves by the drift alone.
    if (std::abs(error) <= 4 * deadFrames) {
        drift = std::clamp<int64_t>(drift + error * driftGain, -(int64_t(mostPerBlock) << 16),
                                    int64_t(mostPerBlock) << 16);
    }
    const int64_t pull = std::abs(error) > deadFrames ? error * (int64_t(1) << 16) / framesPerStep : 0;
    owed += drift + pull;
    int adjust = int(owed / 65536);
    adjust = std::clamp(adjust, -mostPerBlock, mostPerBlock);
    owed -= int64_t(adjust) * 65536;
    owed = std::clamp<int64_t>(owed, -65536, 65536);
    return adjust;
}

void SoundFeed::Give(const int16_t* frames, int frameCount) {
    if (frameCount <= 0) return;
    if (inStep) {
        if (stingQueued) {
            stingQueued = false;
            if (device.queuedFrames() > 0) {
                ++counts.stingsCut;
                CutUnder();
            }
        }
        Append(frames, frameCount, fadeInNext);
        fadeInNext = false;
        started = true;
        return;
    }
    const int queued = device.queuedFrames();
    if (stingQueued) {
        stingQueued = false;
        if (queued > cutFrames) {
            ++counts.stingsCut;
            Cut();
        }
        ForgetLevels();
    } else if (!started || (queued == 0 && !fadeInNext)) {
        // Dry: found so before the first block, or the device ran out (an underrun, heard as a gap).
        if (started) {
            ++counts.underruns;
            Watch(0);
        }
        Cushion();
        fadeInNext = started;
    } else if (queued > cutFrames) {
        ++counts.cuts;
        Cut();
    } else {
        Watch(queued);
    }
    // Short blocks (a tool's) are left as they are.
    const int adjust = frameCount >= framesPerIteration ? Steering() : 0;
    if (adjust > 0) counts.framesAdded += uint64_t(adjust);
    if (adjust < 0) counts.framesLeftOut += uint64_t(-adjust);
    const int count = frameCount + adjust;
    work.resize(size_t(count) * channels);
    Adjust(frames, frameCount, adjust, work.data());
    Append(work.data(), count, fadeInNext);
    fadeInNext = false;
}

void SoundFeed::GiveSting(const int16_t* frames, int frameCount) {
    if (frameCount <= 0) return;
    // A sting straight after another (two pictures in a row): the first one's rest goes.
    if (stingQueued && device.queuedFrames() > (inStep ? 0 : cutFrames)) {
        ++counts.stingsCut;
        if (inStep) {
            CutUnder();
        } else {
            Cut();
        }
    }
    // Found dry after play, it fades in; a sting is long enough to need no cushion before it. In
    // step the device is never dry: it took the last frames in their own turn.
    if (!inStep && started && !stingQueued && device.queuedFrames() == 0) fadeInNext = true;
    work.assign(frames, frames + size_t(frameCount) * channels);
    Append(work.data(), frameCount, fadeInNext);
    fadeInNext = false;
    stingQueued = true;
    ForgetLevels();
}

void SoundFeed::SetLevel(int32_t newGain) {
    newGain = std::clamp(newGain, 0, unity);
    if (newGain == targetGain) return;
    targetGain = newGain;
    if (!started || device.queuedFrames() <= cutFrames) return;
    // A sting waits in the queue: it is given again at the new level, crossfaded into it.
    const uint64_t dropped = std::min<uint64_t>(uint64_t(std::max(device.drop(), 0)), std::min(givenTotal, ringFrames));
    givenTotal -= dropped;
    std::vector<int16_t> before(size_t(dropped) * channels), after(size_t(dropped) * channels);
    for (uint64_t f = 0; f < dropped; ++f) {
        const size_t at = size_t((givenTotal + f) % ringFrames) * channels;
        const int64_t mix = int64_t(std::min<uint64_t>(f, fadeFrames));
        for (int c = 0; c < channels; ++c) {
            const int32_t old = givenAfter[at + c];
            const int32_t now = Scaled(givenBefore[at + c], targetGain);
            before[f * channels + c] = givenBefore[at + c];
            after[f * channels + c] = int16_t((old * (fadeFrames - mix) + now * mix) / fadeFrames);
        }
    }
    gain = targetGain;
    Remember(before.data(), after.data(), int(dropped));
    if (dropped > 0) device.append(after.data(), int(dropped));
}

void SoundFeed::Finish(const int16_t* tail, int frameCount) {
    if (!started) return;
    if (inStep) {
        // The front end takes what is left in its next turns, or never: nothing waits for it.
        if (stingQueued && device.queuedFrames() > 0) CutUnder();
        work.resize(size_t(frameCount) * channels);
        for (int f = 0; f < frameCount; ++f) {
            for (int c = 0; c < channels; ++c) {
                work[f * channels + c] = int16_t(int64_t(tail[f * channels + c]) * (frameCount - f) / (frameCount + 1));
            }
        }
        Append(work.data(), frameCount, false);
        return;
    }
    if (device.queuedFrames() > cutFrames) {
        Cut();
    } else {
        work.resize(size_t(frameCount) * channels);
        for (int f = 0; f < frameCount; ++f) {
            for (int c = 0; c < channels; ++c) {
                work[f * channels + c] = int16_t(int64_t(tail[f * channels + c]) * (frameCount - f) / (frameCount + 1));
            }
        }
        Append(work.data(), frameCount, false);
    }
    // Silence after it, so that whatever the device's player takes last ends quiet.
    work.assign(size_t(2048) * channels, 0);
    device.append(work.data(), 2048);
    const int64_t until = clock.now() + playOutNanos;
    while (device.queuedFrames() > 0 && clock.now() < until) {
        clock.sleepUntil(std::min(until, clock.now() + int64_t(device.queuedFrames()) * nanosPerFrame / 2 + 1000000));
    }
    device.drop();
}
