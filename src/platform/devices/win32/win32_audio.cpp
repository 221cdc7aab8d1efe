// The Windows window's sound through waveOut, which every supported Windows has. waveOut plays the
// buffers it is handed and can only let go of all of them at once, so the device keeps a queue of
// its own, as SDL does: a thread of its own hands waveOut bufferFrames at a time from it (silence
// when it is empty), keeping bufferCount buffers with waveOut, and so the frames still in the
// queue can be counted and thrown away exactly.
#include "platform/devices/win32/win32_audio.h"

#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int rate = 48000;
constexpr int channels = 2;
constexpr int bufferFrames = 480;  // 10 ms
constexpr int bufferCount = 4;

struct Buffer {
    WAVEHDR header = {};
    int16_t samples[bufferFrames * channels] = {};
};

HWAVEOUT out = nullptr;
HANDLE done = nullptr;  // waveOut signals it when it is finished with a buffer
Buffer buffers[bufferCount];
std::mutex lock;
std::deque<int16_t> queue;  // interleaved stereo, guarded by lock
std::atomic<bool> stopping{false};
std::thread player;

// Fills a buffer from the front of the queue (the rest silent) and hands it to waveOut.
void Hand(Buffer& buffer) {
    {
        std::lock_guard<std::mutex> guard(lock);
        const size_t take = (std::min)(queue.size(), size_t(bufferFrames) * channels);
        std::copy(queue.begin(), queue.begin() + take, buffer.samples);
        std::fill(buffer.samples + take, buffer.samples + bufferFrames * channels, int16_t(0));
        queue.erase(queue.begin(), queue.begin() + take);
    }
    buffer.header.dwFlags &= ~WHDR_DONE;
    waveOutWrite(out, &buffer.header, sizeof buffer.header);
}

void Play() {
    while (!stopping) {
        WaitForSingleObject(done, 50);
        for (Buffer& buffer : buffers) {
            if (!stopping && (buffer.header.dwFlags & WHDR_DONE)) Hand(buffer);
        }
    }
}

bool Open() {
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = channels;
    format.nSamplesPerSec = rate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = channels * 2;
    format.nAvgBytesPerSec = rate * format.nBlockAlign;
    done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    const MMRESULT result = waveOutOpen(&out, WAVE_MAPPER, &format, DWORD_PTR(done), 0, CALLBACK_EVENT);
    if (result != MMSYSERR_NOERROR) {
        out = nullptr;
        CloseHandle(done);
        done = nullptr;
        std::fprintf(stderr, "No sound: waveOutOpen failed (error %u)\n", unsigned(result));
        return false;
    }
    queue.clear();
    for (Buffer& buffer : buffers) {
        buffer.header = WAVEHDR{};
        buffer.header.lpData = reinterpret_cast<LPSTR>(buffer.samples);
        buffer.header.dwBufferLength = DWORD(sizeof buffer.samples);
        waveOutPrepareHeader(out, &buffer.header, sizeof buffer.header);
        Hand(buffer);
    }
    stopping = false;
    player = std::thread(Play);
    return true;
}

void Close() {
    if (out == nullptr) return;
    stopping = true;
    SetEvent(done);
    if (player.joinable()) player.join();
    waveOutReset(out);
    for (Buffer& buffer : buffers) waveOutUnprepareHeader(out, &buffer.header, sizeof buffer.header);
    waveOutClose(out);
    out = nullptr;
    CloseHandle(done);
    done = nullptr;
    queue.clear();
}

int QueuedFrames() {
    std::lock_guard<std::mutex> guard(lock);
    return int(queue.size() / channels);
}

void Append(const int16_t* frames, int frameCount) {
    if (out == nullptr || frameCount <= 0) return;
    std::lock_guard<std::mutex> guard(lock);
    queue.insert(queue.end(), frames, frames + size_t(frameCount) * channels);
}

int Drop() {
    std::lock_guard<std::mutex> guard(lock);
    const int dropped = int(queue.size() / channels);
    queue.clear();
    return dropped;
}

}  // namespace

const SoundOutputDevice win32Sound = {Open, Close, QueuedFrames, Append, Drop};
