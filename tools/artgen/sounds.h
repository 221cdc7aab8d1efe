// The game's sounds and the flight music's instruments, synthesised in integer arithmetic so that
// every machine writes the same bytes: mono, 24,000 frames a second, 16 bits, peaks at or below
// -1 dBFS; and the music's score.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/wav_file.h"

constexpr int soundFileRate = wavHalfRate;

// Every sound, in the order of the game's sound table, with its samples.
struct SynthesisedSound {
    std::string file;
    std::vector<int16_t> samples;
};
std::vector<SynthesisedSound> SynthesiseSounds();
// The flight music's score (the text of SOUNDS/music.score), which plays the instruments among
// the sounds above.
std::string MusicScore();

// The sine of phase (a whole turn is 2^32) with 15 fraction bits, from a table built with integer
// arithmetic only.
int32_t SineQ15(uint32_t phase);
