// The game's sound files: 16-bit PCM WAV. The artwork generator writes the effects (mono) and the
// replay tool writes the mix of a run (stereo); the sound player reads the effects back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/os/whole_file.h"

constexpr int wavRate = 48000;                         // frames a second of the mix
constexpr int wavHalfRate = 24000;                     // the other rate an effect may have: half the mix's
constexpr size_t wavMaxFrames = size_t(wavRate) * 10;  // the longest effect the game reads

// A whole WAV file in memory: the RIFF header, the "fmt " chunk (PCM, 16 bits) and the "data"
// chunk with samples (channels interleaved).
std::vector<uint8_t> EncodeWav16(const int16_t* samples, size_t frames, int channels, int rate);

// Reads an effect from bytes in memory: PCM, 1 channel, wavRate or wavHalfRate frames a second
// (written to *rate), 16 bits, 1 to wavMaxFrames frames. Chunks other than "fmt " and "data" are
// skipped. Nothing outside the size bytes is read. On failure returns false, leaves samples and
// rate alone and writes a short reason such as "2 channels; 1 needed".
bool DecodeWav(const uint8_t* data, size_t size, std::vector<int16_t>* samples, int* rate, std::string* why);
// Reads the file at path whole and decodes it; the reason names what was wrong ("not found" when
// it cannot be opened).
bool ReadWavFile(const char* path, std::vector<int16_t>* samples, int* rate, std::string* why);

// A WAV file written a block at a time, its sizes filled in when it is finished: the replay
// tool's --audio output. It is written whole or not at all (see whole_file.h), and replaces only a
// WAV file.
class WavWriter {
public:
    // False with a reason when the file cannot be started ("a symbolic link, ...", "No such file
    // or directory").
    bool Open(const char* path, int channels, int rate, std::string* why);
    void Append(const int16_t* samples, size_t frames);
    // Writes the sizes and gives the file its name; false with a reason (and no file left) when any
    // write failed.
    bool Finish(std::string* why);

private:
    WholeFile file;
    int channelCount = 0;
    uint64_t dataBytes = 0;
    bool failed = false;
};
