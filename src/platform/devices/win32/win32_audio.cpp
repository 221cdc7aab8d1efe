// The Windows window's sound through waveOut, which every supported Windows has. Each block the
// host gives is one wave header; the headers the device has finished with are reused. As in the
// SDL window, what is waiting is steered into a band (the device's clock and the game's pacer drift
// apart): under lowWaterFrames the block's last frame is played twice, over highWaterFrames it is
// left out; past maxQueuedFrames the oldest frames of a new block are left out rather than let it
// grow, a queue found empty is counted as an underrun, and what is left of a picture's sting when
// the game goes on is dropped.
#include "platform/devices/win32/win32_audio.h"

#include <windows.h>
#include <mmsystem.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int rate = 48000;
constexpr int channels = 2;
constexpr uint32_t maxQueuedFrames = 2400;   // three iterations: waveOut has no buffer of its own to add
constexpr uint32_t lowWaterFrames = 600;
constexpr uint32_t highWaterFrames = 1600;
constexpr uint32_t stingLeftFrames = 3 * maxQueuedFrames;

struct Block {
    WAVEHDR header = {};
    std::vector<int16_t> samples;
    bool queued = false;
};

HWAVEOUT out = nullptr;
std::vector<std::unique_ptr<Block>> blocks;
bool started = false;
unsigned long long underruns = 0;
unsigned long long droppedFrames = 0;
unsigned long long stretchedFrames = 0;
unsigned long long stingFramesCut = 0;

// Frames handed to the device and not yet played; finished blocks are made free again.
uint32_t QueuedFrames() {
    uint32_t frames = 0;
    for (auto& block : blocks) {
        if (!block->queued) continue;
        if (block->header.dwFlags & WHDR_DONE) {
            waveOutUnprepareHeader(out, &block->header, sizeof block->header);
            block->queued = false;
        } else {
            frames += block->header.dwBufferLength / (channels * 2);
        }
    }
    return frames;
}

Block* FreeBlock() {
    for (auto& block : blocks) {
        if (!block->queued) return block.get();
    }
    blocks.push_back(std::make_unique<Block>());
    return blocks.back().get();
}

void DropEverything() {
    waveOutReset(out);
    QueuedFrames();
}

bool Open() {
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = channels;
    format.nSamplesPerSec = rate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = channels * 2;
    format.nAvgBytesPerSec = rate * format.nBlockAlign;
    const MMRESULT result = waveOutOpen(&out, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL);
    if (result != MMSYSERR_NOERROR) {
        out = nullptr;
        std::fprintf(stderr, "No sound: waveOutOpen failed (error %u)\n", unsigned(result));
        return false;
    }
    started = false;
    underruns = 0;
    droppedFrames = 0;
    stretchedFrames = 0;
    stingFramesCut = 0;
    return true;
}

void Close() {
    if (out == nullptr) return;
    if (std::getenv("BRINDLEMOOR_SOUND_STATS") != nullptr) {
        std::fprintf(stderr, "sound: %llu underruns, %llu frames left out, %llu played twice, %llu of stings cut short\n",
                     underruns, droppedFrames, stretchedFrames, stingFramesCut);
    }
    DropEverything();
    waveOutClose(out);
    out = nullptr;
    blocks.clear();
}

void Queue(const int16_t* frames, int frameCount, bool picture) {
    if (out == nullptr || frameCount <= 0) return;
    uint32_t queued = QueuedFrames();
    if (queued == 0 && started) ++underruns;
    started = true;
    uint32_t count = uint32_t(frameCount);
    if (!picture) {
        if (queued > stingLeftFrames) {
            stingFramesCut += queued;
            DropEverything();
            queued = 0;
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
        }
    }
    if (count == 0) return;
    Block* block = FreeBlock();
    block->samples.assign(frames, frames + size_t(count) * channels);
    if (!picture && queued < lowWaterFrames) {
        ++stretchedFrames;
        block->samples.push_back(frames[2 * (count - 1)]);
        block->samples.push_back(frames[2 * (count - 1) + 1]);
        ++count;
    }
    block->header = WAVEHDR{};
    block->header.lpData = reinterpret_cast<LPSTR>(block->samples.data());
    block->header.dwBufferLength = DWORD(count * channels * 2);
    if (waveOutPrepareHeader(out, &block->header, sizeof block->header) != MMSYSERR_NOERROR) return;
    if (waveOutWrite(out, &block->header, sizeof block->header) != MMSYSERR_NOERROR) {
        waveOutUnprepareHeader(out, &block->header, sizeof block->header);
        return;
    }
    block->queued = true;
}

}  // namespace

const SoundOutputDevice win32Sound = {Open, Close, Queue};
