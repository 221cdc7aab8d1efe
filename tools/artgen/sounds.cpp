// The sounds: each one a few oscillators, filtered noise and envelopes, all in integer
// arithmetic, then set to the level the mix wants it at (measured as loudness, in the table in
// docs/sound.md) with its peak kept at or below -1 dBFS. And the flight music: its instruments
// and its score.
//
// Samples are worked in 32 bits with 15 fraction bits (full scale is 32767) before the last
// scaling to 16 bits. Phases are 32-bit turns; the loops' tones are whole numbers of cycles long,
// so that they join without a click, and their noise is filtered round the loop, so that it joins
// too. The game's sounds are made at 24,000 frames a second, half the mix's, which keeps the page
// small; each ends through a low-pass that leaves nothing above 10.5 kHz, which the mixer's
// doubling of the rate would mirror.
#include "sounds.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/files/wav_file.h"

namespace {

constexpr int rate = soundFileRate;
constexpr int tableBits = 12;
constexpr int tableSize = 1 << tableBits;
constexpr int32_t full = 32767;
constexpr int32_t peakLimit = 29204;  // 32767 at -1 dBFS, rounded down

// A quarter-wave sine table, from its Taylor series to the ninth power in 30-bit fixed point.
struct SineTable {
    int32_t value[tableSize + 1];
    SineTable() {
        constexpr int64_t halfPiQ30 = 1686629713;  // pi/2 * 2^30
        const int quarter = tableSize / 4;
        for (int i = 0; i <= quarter; ++i) {
            const int64_t x = halfPiQ30 * i / quarter;
            const int64_t x2 = (x * x) >> 30;
            int64_t term = x;
            int64_t sum = x;
            for (int k = 1; k <= 4; ++k) {
                term = -((term * x2) >> 30) / ((2 * k) * (2 * k + 1));
                sum += term;
            }
            const int32_t q15 = int32_t((sum * full + (int64_t(1) << 29)) >> 30);
            value[i] = q15;
            value[tableSize / 2 - i] = q15;
            value[tableSize / 2 + i] = -q15;
            value[tableSize - i] = -q15;
        }
        value[tableSize] = value[0];
    }
};

const SineTable& Table() {
    static const SineTable table;
    return table;
}

// The phase step of a tone of milliHertz per frame.
uint32_t Step(uint32_t milliHertz) { return uint32_t((uint64_t(milliHertz) << 32) / (uint64_t(rate) * 1000)); }
// The exact phase of a whole-Hertz tone at frame n: after one second every such tone is back at 0.
uint32_t PhaseAt(size_t n, uint32_t hertz) { return uint32_t((uint64_t(n) * hertz % rate << 32) / rate); }

int32_t Mul(int32_t a, int32_t b) { return int32_t((int64_t(a) * b) >> 15); }

// 1 at frame 0 falling to 0 at frame length, as (1 - n/length)^power.
int32_t Fall(size_t n, size_t length, int power) {
    if (n >= length) return 0;
    const int32_t left = int32_t(int64_t(length - n) * full / int64_t(length));
    int32_t out = full;
    for (int i = 0; i < power; ++i) out = Mul(out, left);
    return out;
}

// 0 at frame 0 rising to 1 at frame length.
int32_t Rise(size_t n, size_t length) { return n >= length ? full : int32_t(int64_t(n) * full / int64_t(length)); }

class Noise {
public:
    // A sample in -32768..32767 from a 32-bit xorshift generator.
    int32_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return int32_t(state >> 16) - 32768;
    }

private:
    uint32_t state = 0x2545F491u;
};

// One pole low-pass: coefficient with 16 fraction bits (65536 passes everything).
class LowPass {
public:
    int32_t Run(int32_t in, int32_t coefficient) {
        level += int32_t((int64_t(in - level) * coefficient) >> 16);
        return level;
    }

private:
    int32_t level = 0;
};

// A tone gliding from one pitch to another over its length.
class Glide {
public:
    int32_t Next(size_t n, size_t length, uint32_t fromMilliHertz, uint32_t toMilliHertz) {
        const int64_t from = fromMilliHertz;
        const int64_t to = toMilliHertz;
        const int64_t now = n >= length ? to : from + (to - from) * int64_t(n) / int64_t(length);
        phase += Step(uint32_t(now));
        return SineQ15(phase);
    }

private:
    uint32_t phase = 0;
};

using Buffer = std::vector<int32_t>;

size_t Frames(int milliseconds) { return size_t(rate) * size_t(milliseconds) / 1000; }

// A soft bell-like note added at start: the tone and a quieter octave that dies sooner.
void AddNote(Buffer& b, size_t start, int milliseconds, uint32_t hertz, int32_t level) {
    const size_t length = Frames(milliseconds);
    const size_t attack = Frames(4);
    for (size_t n = 0; n < length && start + n < b.size(); ++n) {
        const int32_t tone = SineQ15(PhaseAt(n, hertz));
        const int32_t octave = Mul(SineQ15(PhaseAt(n, 2 * hertz)), Fall(n, length / 2, 2) / 4);
        const int32_t envelope = Mul(Rise(n, attack), Fall(n, length, 2));
        b[start + n] += Mul(Mul(tone + octave, envelope), level);
    }
}

// A burst of noise through a low-pass whose cutoff falls as it dies away.
void AddBurst(Buffer& b, size_t start, int milliseconds, int32_t fromCoefficient, int32_t toCoefficient, int power,
              int32_t level, Noise& noise) {
    const size_t length = Frames(milliseconds);
    LowPass filter;
    for (size_t n = 0; n < length && start + n < b.size(); ++n) {
        const int32_t coefficient = fromCoefficient +
                                    int32_t(int64_t(toCoefficient - fromCoefficient) * int64_t(n) / int64_t(length));
        const int32_t sample = filter.Run(noise.Next(), coefficient);
        b[start + n] += Mul(Mul(sample, Fall(n, length, power)), level);
    }
}

// A falling thump: a sine gliding down, dying away.
void AddThump(Buffer& b, size_t start, int milliseconds, uint32_t fromHertz, uint32_t toHertz, int32_t level) {
    const size_t length = Frames(milliseconds);
    Glide glide;
    for (size_t n = 0; n < length && start + n < b.size(); ++n) {
        const int32_t envelope = Mul(Rise(n, Frames(2)), Fall(n, length, 3));
        b[start + n] += Mul(Mul(glide.Next(n, length, fromHertz * 1000, toHertz * 1000), envelope), level);
    }
}

// Noise through two low-passes (coefficient lowCoefficient) and a high-pass (highCoefficient, 0
// for none), filtered three times round so that the last round, kept, ends where it starts: a loop.
Buffer LoopedNoise(size_t length, int32_t lowCoefficient, int32_t highCoefficient, Noise& noise) {
    Buffer raw(length), out(length);
    for (int32_t& s : raw) s = noise.Next();
    LowPass low, lower, slow;
    for (int round = 0; round < 3; ++round) {
        for (size_t n = 0; n < length; ++n) {
            const int32_t lowered = lower.Run(low.Run(raw[n], lowCoefficient), lowCoefficient);
            out[n] = highCoefficient > 0 ? lowered - slow.Run(lowered, highCoefficient) : lowered;
        }
    }
    return out;
}

Buffer Engine() {
    // Half a second: the body (50, 100, 150 Hz) and a low rumble, with a turbine's hum over it that
    // small speakers carry (300, 450, 600 and 900 Hz, and a band of noise from about 400 Hz to
    // 2 kHz), breathing four times a second. Every tone is a whole number of cycles long.
    Buffer b(Frames(500));
    Noise noise;
    const Buffer rumble = LoopedNoise(b.size(), 900, 0, noise);
    const Buffer air = LoopedNoise(b.size(), 20000, 7000, noise);
    for (size_t n = 0; n < b.size(); ++n) {
        const int32_t body = Mul(SineQ15(PhaseAt(n, 50)), 12000) + Mul(SineQ15(PhaseAt(n, 100)), 9000) +
                             Mul(SineQ15(PhaseAt(n, 150)), 5000) + Mul(rumble[n], 26000);
        const int32_t hum = Mul(SineQ15(PhaseAt(n, 300)), 6000) + Mul(SineQ15(PhaseAt(n, 450)), 4400) +
                            Mul(SineQ15(PhaseAt(n, 600)), 3600) + Mul(SineQ15(PhaseAt(n, 900)), 2000) +
                            Mul(air[n], 15000);
        const int32_t breath = 26000 + Mul(SineQ15(PhaseAt(n, 4)), 6000);
        const int32_t whine = 28000 + Mul(SineQ15(PhaseAt(n, 2) + (1u << 30)), 4000);
        b[n] = Mul(body, breath) + Mul(hum, whine);
    }
    return b;
}

Buffer Firing() {
    // A fifth of a second: two close tones beating five times a round, pulsing 25 times a second.
    Buffer b(Frames(200));
    for (size_t n = 0; n < b.size(); ++n) {
        const int32_t a = SineQ15(PhaseAt(n, 660)) + SineQ15(PhaseAt(n, 1980)) / 5;
        const int32_t c = SineQ15(PhaseAt(n, 665)) + SineQ15(PhaseAt(n, 1330)) / 6;
        const int32_t pulse = 22000 + Mul(SineQ15(PhaseAt(n, 25)), 10000);
        b[n] = Mul((a + c) / 2, pulse);
    }
    return b;
}

// Driven into a soft limit: the sound scaled so that its peak is drive times full scale, then bent
// by 1.5 v - 0.5 v^3 (flat at full scale), so that an explosion is louder for the same peak.
Buffer Driven(Buffer b, int32_t drive) {
    int64_t peak = 1;
    for (int32_t s : b) peak = std::max<int64_t>(peak, s < 0 ? -int64_t(s) : s);
    for (int32_t& s : b) {
        int64_t v = int64_t(s) * drive * full / peak;  // full scale is full
        if (v > full) v = full;
        if (v < -full) v = -full;
        const int64_t cube = v * v / full * v / full;
        s = int32_t((3 * v - cube) / 2);
    }
    return b;
}

Buffer TargetDestroyed() {
    Buffer b(Frames(450));
    Noise noise;
    AddBurst(b, 0, 450, 16000, 1200, 2, full, noise);
    AddThump(b, 0, 300, 170, 45, 26000);
    return Driven(b, 2);
}

Buffer CraftShot() {
    // A sharp zap falling an octave and a half, with a rattle at its start.
    Buffer b(Frames(220));
    Noise noise;
    Glide glide;
    const size_t length = b.size();
    for (size_t n = 0; n < length; ++n) {
        const int32_t tone = glide.Next(n, length, 950000, 330000);
        const int32_t edge = tone > 0 ? full / 3 : -full / 3;  // a little squareness for bite
        b[n] += Mul(Mul(tone + edge, Fall(n, length, 2)), 20000);
    }
    AddBurst(b, 0, 40, 24000, 6000, 1, 20000, noise);
    return b;
}

Buffer PickupCollected() {
    Buffer b(Frames(340));
    AddNote(b, 0, 140, 1319, 22000);           // E6
    AddNote(b, Frames(80), 260, 1976, 22000);  // B6
    return b;
}

Buffer GuardianHit() {
    // A dull metallic knock: three tones that do not make a chord, and a click.
    Buffer b(Frames(200));
    Noise noise;
    const size_t length = b.size();
    for (size_t n = 0; n < length; ++n) {
        const int32_t s = SineQ15(PhaseAt(n, 210)) + Mul(SineQ15(PhaseAt(n, 337)), 22000) +
                          Mul(SineQ15(PhaseAt(n, 491)), 14000);
        b[n] += Mul(Mul(s, Mul(Rise(n, Frames(2)), Fall(n, length, 3))), 16000);
    }
    AddBurst(b, 0, 8, 50000, 20000, 1, 16000, noise);
    return b;
}

Buffer GuardianDestroyed() {
    // A long explosion, then the exits' chime rising out of it.
    Buffer b(Frames(1500));
    Noise noise;
    AddBurst(b, 0, 950, 14000, 800, 2, full, noise);
    AddThump(b, 0, 600, 130, 32, 26000);
    const uint32_t chime[4] = {523, 659, 784, 1047};  // C5 E5 G5 C6
    b = Driven(b, 2);
    for (int i = 0; i < 4; ++i) AddNote(b, Frames(380 + 120 * i), 1500 - 380 - 120 * i, chime[i], 9000);
    return b;
}

Buffer Crash() {
    // A heavy crunch: a low burst and thump, and a second, smaller impact.
    Buffer b(Frames(600));
    Noise noise;
    AddBurst(b, 0, 600, 9000, 1200, 2, full, noise);
    AddThump(b, 0, 400, 95, 28, 30000);
    AddBurst(b, Frames(70), 250, 20000, 3000, 2, 20000, noise);
    return Driven(b, 2);
}

Buffer ShotDown() {
    // The energy gone: the craft's power failing, a buzzing tone falling from 660 Hz to 55 Hz as it
    // sputters out (the sputter slowing from 22 to 6 a second), a crackle at its start and a low
    // thump where it dies.
    Buffer b(Frames(950));
    Noise noise;
    Glide glide;
    uint32_t sputterPhase = 0;
    const size_t fall = Frames(800);
    for (size_t n = 0; n < fall; ++n) {
        // An exponential-like fall: the pitch halves about every 190 ms.
        const int32_t left = int32_t(int64_t(fall - n) * full / int64_t(fall));
        const int32_t curve = Mul(left, Mul(left, left));
        const uint32_t milliHertz = 55000 + uint32_t(int64_t(605000) * curve / full);
        const int32_t tone = glide.Next(n, fall, milliHertz, milliHertz);
        const int32_t edge = tone > 0 ? full / 4 : -full / 4;
        const uint32_t sputterHertz = 6 + uint32_t(16 * int64_t(left) / full);
        sputterPhase += Step(sputterHertz * 1000);
        const int32_t sputter = 20000 + Mul(SineQ15(sputterPhase), 12767);
        const int32_t envelope = Mul(Rise(n, Frames(5)), Fall(n, fall, 1));
        b[n] += Mul(Mul(Mul(tone + edge, sputter), envelope), 22000);
    }
    AddBurst(b, 0, 120, 30000, 8000, 2, 14000, noise);
    AddThump(b, Frames(620), 330, 80, 30, 24000);
    return b;
}

Buffer MipSwitch() {
    // Two quick ticks, the second higher.
    Buffer b(Frames(80));
    AddNote(b, 0, 30, 1500, 26000);
    AddNote(b, Frames(35), 45, 2000, 26000);
    return b;
}

Buffer TitleSting() {
    // Rising to a held chord: G4 C5 E5 G5.
    Buffer b(Frames(900));
    const uint32_t notes[4] = {392, 523, 659, 784};
    for (int i = 0; i < 4; ++i) AddNote(b, Frames(100 * i), 900 - 100 * i, notes[i], 10000);
    return b;
}

// The pictures' stings last at most 0.9 s: a picture is up at least that long in a played demo, and
// a player who goes on sooner cuts the rest.
Buffer RetrySting() {
    // Falling, softly: D5 to A4.
    Buffer b(Frames(700));
    AddNote(b, 0, 300, 587, 17000);
    AddNote(b, Frames(180), 520, 440, 17000);
    return b;
}

Buffer EndSting() {
    // A bright fanfare: C5 E5 G5 quickly, then C6 over the chord.
    Buffer b(Frames(900));
    const uint32_t notes[3] = {523, 659, 784};
    for (int i = 0; i < 3; ++i) AddNote(b, Frames(60 * i), 900 - 60 * i, notes[i], 9000);
    AddNote(b, Frames(200), 700, 1047, 11000);
    return b;
}

// The last low-pass every sound goes through: 41 taps (a Kaiser window), flat to 8 kHz, 42 dB down
// at 10.5 kHz and 90 dB from 11 kHz, with 15 fraction bits; the taps of one side, from the
// middle out. A loop is filtered round its join.
constexpr int32_t lowPassTaps[21] = {25670, 6511, -4938, 2879, -931, -440, 1044, -989, 565, -91, -220,
                                     307,   -229, 94,    13,   -57,  52,   -26,  5,    3,   -3};

Buffer LowPassed(const Buffer& b, bool loop) {
    const int64_t n = int64_t(b.size());
    auto at = [&](int64_t i) -> int64_t {
        if (loop) return b[size_t(((i % n) + n) % n)];
        return i >= 0 && i < n ? b[size_t(i)] : 0;
    };
    Buffer out(b.size());
    for (int64_t i = 0; i < n; ++i) {
        int64_t sum = int64_t(lowPassTaps[0]) * at(i);
        for (int k = 1; k < 21; ++k) sum += int64_t(lowPassTaps[k]) * (at(i - k) + at(i + k));
        out[size_t(i)] = int32_t(sum >> 15);
    }
    return out;
}

// Scaled to a root mean square over the whole sound (the level table below sets each so that its
// loudness is where the mix wants it), the peak never above -1 dBFS, ends faded over a millisecond
// (except a loop's), then rounded to 16 bits.
std::vector<int16_t> Finish(const Buffer& made, int32_t targetRms, bool loop) {
    const Buffer b = LowPassed(made, loop);
    int64_t peak = 1;
    uint64_t squares = 0;
    for (int32_t s : b) {
        const int64_t magnitude = s < 0 ? -int64_t(s) : s;
        if (magnitude > peak) peak = magnitude;
        squares += uint64_t(magnitude * magnitude);
    }
    const uint64_t meanSquare = squares / b.size();
    uint64_t rms = 0;
    for (uint64_t bit = uint64_t(1) << 31; bit != 0; bit >>= 1) {
        if ((rms + bit) * (rms + bit) <= meanSquare) rms += bit;
    }
    if (rms == 0) rms = 1;
    // The scale with 16 fraction bits.
    int64_t scale = (int64_t(targetRms) << 16) / int64_t(rms);
    if (((peak * scale) >> 16) > peakLimit) scale = (int64_t(peakLimit) << 16) / peak;
    std::vector<int16_t> out(b.size());
    const size_t fade = loop ? 0 : Frames(1);
    for (size_t n = 0; n < b.size(); ++n) {
        int64_t s = (int64_t(b[n]) * scale) >> 16;
        if (n < fade) s = s * int64_t(n) / int64_t(fade);
        if (b.size() - n <= fade) s = s * int64_t(b.size() - n - 1) / int64_t(fade);
        if (s > peakLimit) s = peakLimit;
        if (s < -peakLimit) s = -peakLimit;
        out[n] = int16_t(s);
    }
    return out;
}

// --- The flight music ----------------------------------------------------------------------

// A held soft tone for chords, A3: the note, a note 5 Hz above it for a slow chorus, and its octave
// and twelfth, quietly. It rises over 0.1 s and then holds: the 0.2 s after that is its loop (a
// whole number of cycles of every tone in it).
Buffer Pad() {
    Buffer b(Frames(300));
    for (size_t n = 0; n < b.size(); ++n) {
        const int32_t s = SineQ15(PhaseAt(n, 220)) + Mul(SineQ15(PhaseAt(n, 225)), 16000) +
                          Mul(SineQ15(PhaseAt(n, 440)), 7000) + Mul(SineQ15(PhaseAt(n, 665)), 3000);
        b[n] = Mul(s, Rise(n, Frames(100)));
    }
    return b;
}

// A round plucked bass, A2: a tone with its second and third harmonics, the upper ones dying first.
Buffer Bass() {
    Buffer b(Frames(500));
    const size_t length = b.size();
    for (size_t n = 0; n < length; ++n) {
        const int32_t s = SineQ15(PhaseAt(n, 110)) + Mul(SineQ15(PhaseAt(n, 220)), Fall(n, length / 2, 2) / 2) +
                          Mul(SineQ15(PhaseAt(n, 330)), Fall(n, length / 4, 2) / 4);
        b[n] = Mul(s, Mul(Rise(n, Frames(6)), Fall(n, length, 2)));
    }
    return b;
}

// A soft bell for the tunes, A4, as the stings' notes are made.
Buffer Bell() {
    Buffer b(Frames(600));
    AddNote(b, 0, 600, 440, full);
    return b;
}

// A soft low drum: a falling thump, and a short brush of noise.
Buffer Drum() {
    Buffer b(Frames(260));
    Noise noise;
    AddThump(b, 0, 260, 110, 45, full);
    AddBurst(b, 0, 25, 20000, 4000, 2, 6000, noise);
    return b;
}

// A shaker: a short burst of high noise.
Buffer Shaker() {
    Buffer b(Frames(60));
    Noise noise;
    LowPass slow;
    for (size_t n = 0; n < b.size(); ++n) {
        const int32_t hiss = noise.Next();
        const int32_t high = hiss - slow.Run(hiss, 20000);
        b[n] = Mul(high, Mul(Rise(n, Frames(3)), Fall(n, b.size(), 3)));
    }
    return b;
}

// The instruments in the order of the score's instrument lines.
enum Instrument { padPart, bassPart, bellPart, drumPart, shakerPart };

// The music: 32 bars of 16 steps at 96 beats a minute (a step is 7,500 frames of the mix), 80 s
// before it comes round again. A minor: an opening of held chords, the tune's first part with a
// bell's arpeggio, a second part with a tune and the drum, the first part again with both, and a
// close. Notes are MIDI numbers (57 is A3).
struct Chord {
    int root;      // of the bass, an octave and more down
    int notes[3];  // of the pad
};
constexpr Chord am = {45, {57, 60, 64}}, f = {41, {57, 60, 65}}, c = {48, {55, 60, 64}}, g = {43, {55, 59, 62}},
                dm = {38, {57, 62, 65}}, em = {40, {55, 59, 64}}, e = {40, {56, 59, 64}};

struct Bar {
    const Chord* chord;
    bool bass;  // the bass walking in eighths (else one note a bar)
    bool arp;   // the bell's arpeggio
    int tune;   // which bar of the tune the bell plays (-1: none)
    bool drum;
};

// The tune, a bar at a time: (step, note, steps) triples, ending at a step of -1.
constexpr int tunes[8][13] = {
    {0, 69, 6, 6, 72, 2, 8, 71, 4, 12, 69, 4, -1},
    {0, 72, 6, 6, 69, 2, 8, 65, 8, -1},
    {0, 67, 6, 6, 64, 2, 8, 67, 4, 12, 72, 4, -1},
    {0, 71, 12, 12, 74, 4, -1},
    {0, 74, 6, 6, 72, 2, 8, 69, 8, -1},
    {0, 72, 4, 4, 71, 4, 8, 69, 8, -1},
    {0, 71, 6, 6, 67, 2, 8, 64, 8, -1},
    {0, 68, 8, 8, 71, 4, 12, 76, 4, -1},
};

std::string Score() {
    const Chord* a[4] = {&am, &f, &c, &g};
    const Chord* bPart[8] = {&dm, &am, &em, &f, &dm, &am, &e, &e};
    std::vector<Bar> bars;
    for (int i = 0; i < 4; ++i) bars.push_back(Bar{a[i], false, false, -1, false});
    for (int i = 0; i < 8; ++i) bars.push_back(Bar{a[i % 4], true, true, -1, false});
    for (int i = 0; i < 8; ++i) bars.push_back(Bar{bPart[i], true, false, i, i >= 2});
    for (int i = 0; i < 8; ++i) bars.push_back(Bar{a[i % 4], true, true, i < 4 ? i : -1, true});
    const Chord* close[4] = {&am, &f, &g, &am};
    for (int i = 0; i < 4; ++i) bars.push_back(Bar{close[i], false, false, -1, false});

    struct Line {
        int step, instrument, note, steps, level;
    };
    std::vector<Line> lines;
    for (size_t bar = 0; bar < bars.size(); ++bar) {
        const Bar& b = bars[bar];
        const int at = int(bar) * 16;
        for (int note : b.chord->notes) lines.push_back(Line{at, padPart, note, 16, 2120});
        if (b.bass) {
            for (int eighth = 0; eighth < 8; ++eighth) {
                const int note = b.chord->root + (eighth % 4 == 3 ? 12 : 0);
                lines.push_back(Line{at + 2 * eighth, bassPart, note, 2, eighth % 2 == 0 ? 3670 : 2680});
            }
        } else {
            lines.push_back(Line{at, bassPart, b.chord->root, 16, 3670});
        }
        if (b.arp) {
            const int order[8] = {0, 1, 2, 1, 0, 2, 1, 2};
            for (int eighth = 0; eighth < 8; ++eighth) {
                lines.push_back(Line{at + 2 * eighth, bellPart, b.chord->notes[order[eighth]] + 12, 2, 1130});
            }
        }
        if (b.tune >= 0) {
            for (const int* t = tunes[b.tune]; t[0] >= 0; t += 3)
                lines.push_back(Line{at + t[0], bellPart, t[1], t[2], 2260});
        }
        if (b.drum) {
            for (int beat = 0; beat < 4; ++beat) {
                if (beat % 2 == 0) lines.push_back(Line{at + 4 * beat, drumPart, 45, 4, 3950});
                lines.push_back(Line{at + 4 * beat + 2, shakerPart, 69, 1, beat % 2 == 0 ? 1410 : 1980});
            }
        }
    }
    std::stable_sort(lines.begin(), lines.end(), [](const Line& x, const Line& y) { return x.step < y.step; });
    std::string out = "# brindlemoor score 1\n# The flight music: 32 bars at 96 beats a minute, 80 s.\n";
    out += "step 7500\nlength " + std::to_string(bars.size() * 16) + "\n";
    // The pad loops from 0.1 s to 0.3 s of its file (24,000 samples a second).
    out += "instrument music_pad.wav 57 loop 2400 7200 release 12000\n";
    out += "instrument music_bass.wav 45 release 2400\n";
    out += "instrument music_bell.wav 69 release 4800\n";
    out += "instrument music_drum.wav 45\n";
    out += "instrument music_shaker.wav 69\n";
    for (const Line& l : lines) {
        out += "note " + std::to_string(l.step) + " " + std::to_string(l.instrument) + " " + std::to_string(l.note) +
               " " + std::to_string(l.steps) + " " + std::to_string(l.level) + "\n";
    }
    return out;
}

// The level of each sound, as a root mean square over the whole of it (16-bit full scale is
// 32767). Each was chosen by the loudness it gives (ITU-R BS.1770, measured by the artwork
// generator's tests): the crash and the explosions loudest, the m key's tick and the beam under
// them, the engine some 12 LU under the effects, the music's instruments at the level their
// notes are written for.
constexpr int32_t engineRms = 2130;
constexpr int32_t firingRms = 1500;

}  // namespace

int32_t SineQ15(uint32_t phase) {
    const SineTable& table = Table();
    const uint32_t index = phase >> (32 - tableBits);
    const int32_t fraction = int32_t((phase >> (32 - tableBits - 15)) & 0x7FFF);
    const int32_t a = table.value[index];
    const int32_t b = table.value[index + 1];
    return a + int32_t((int64_t(b - a) * fraction) >> 15);
}

std::vector<SynthesisedSound> SynthesiseSounds() {
    struct Made {
        const char* file;
        Buffer (*make)();
        int32_t rms;
        bool loop;
    };
    // The order of the game's sound table, then the music's instruments.
    const Made made[] = {
        {"engine.wav", Engine, engineRms, true},
        {"firing.wav", Firing, firingRms, true},
        {"target_destroyed.wav", TargetDestroyed, 7300, false},
        {"craft_shot.wav", CraftShot, 3800, false},
        {"pickup.wav", PickupCollected, 4300, false},
        {"guardian_hit.wav", GuardianHit, 5000, false},
        {"guardian_destroyed.wav", GuardianDestroyed, 6700, false},
        {"crash.wav", Crash, 8000, false},
        {"mip_switch.wav", MipSwitch, 1800, false},
        {"title.wav", TitleSting, 5000, false},
        {"retry.wav", RetrySting, 5000, false},
        {"end.wav", EndSting, 5000, false},
        {"shot_down.wav", ShotDown, 5000, false},
        {"music_pad.wav", Pad, 12600, false},
        {"music_bass.wav", Bass, 12600, false},
        {"music_bell.wav", Bell, 12600, false},
        {"music_drum.wav", Drum, 12600, false},
        {"music_shaker.wav", Shaker, 12600, false},
    };
    std::vector<SynthesisedSound> sounds;
    for (const Made& m : made) sounds.push_back(SynthesisedSound{m.file, Finish(m.make(), m.rms, m.loop)});
    return sounds;
}

std::string MusicScore() { return Score(); }
