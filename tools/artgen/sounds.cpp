// The sounds: each one a few oscillators, filtered noise and envelopes, all in integer
// arithmetic, then brought to a common loudness with its peak kept at or below -1 dBFS.
//
// Samples are worked in 32 bits with 15 fraction bits (full scale is 32767) before the last
// scaling to 16 bits. Phases are 32-bit turns; the loops' tones are whole numbers of cycles long,
// so that they join without a click. The game's sounds have little above 8 kHz: they are made at
// 24,000 frames a second, half the mix's, which keeps the page small.
#include "sounds.h"

#include <cstddef>

#include "platform/files/wav_file.h"

namespace {

constexpr int rate = soundFileRate;
constexpr int tableBits = 12;
constexpr int tableSize = 1 << tableBits;
constexpr int32_t full = 32767;
constexpr int32_t peakLimit = 29204;   // 32767 at -1 dBFS, rounded down

// A quarter-wave sine table, from its Taylor series to the ninth power in 30-bit fixed point.
struct SineTable {
    int32_t value[tableSize + 1];
    SineTable() {
        constexpr int64_t halfPiQ30 = 1686629713;   // pi/2 * 2^30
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
void AddBurst(Buffer& b, size_t start, int milliseconds, int32_t fromCoefficient, int32_t toCoefficient,
              int power, int32_t level, Noise& noise) {
    const size_t length = Frames(milliseconds);
    LowPass filter;
    for (size_t n = 0; n < length && start + n < b.size(); ++n) {
        const int32_t coefficient = fromCoefficient + int32_t(int64_t(toCoefficient - fromCoefficient) * int64_t(n) / int64_t(length));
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

Buffer Engine() {
    // Half a second: 50, 100, 150 and 250 Hz and a low rumble, breathing four times a second.
    Buffer b(Frames(500));
    Noise noise;
    Buffer rumble(b.size());
    LowPass filter;
    // The rumble runs through its filter twice round, so that its end joins its start.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t n = 0; n < b.size(); ++n) rumble[n] = filter.Run(noise.Next(), 900);
    }
    for (size_t n = 0; n < b.size(); ++n) {
        int32_t s = Mul(SineQ15(PhaseAt(n, 50)), 14000) + Mul(SineQ15(PhaseAt(n, 100)), 9000) +
                    Mul(SineQ15(PhaseAt(n, 150)), 5000) + Mul(SineQ15(PhaseAt(n, 250)), 1500) + Mul(rumble[n], 30000);
        const int32_t breath = 26000 + Mul(SineQ15(PhaseAt(n, 4)), 6000);
        b[n] = Mul(s, breath);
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

Buffer TargetDestroyed() {
    Buffer b(Frames(450));
    Noise noise;
    AddBurst(b, 0, 450, 16000, 1200, 2, full, noise);
    AddThump(b, 0, 300, 170, 45, 26000);
    return b;
}

Buffer CraftShot() {
    // A sharp zap falling an octave and a half, with a rattle at its start.
    Buffer b(Frames(220));
    Noise noise;
    Glide glide;
    const size_t length = b.size();
    for (size_t n = 0; n < length; ++n) {
        const int32_t tone = glide.Next(n, length, 950000, 330000);
        const int32_t edge = tone > 0 ? full / 3 : -full / 3;   // a little squareness for bite
        b[n] += Mul(Mul(tone + edge, Fall(n, length, 2)), 20000);
    }
    AddBurst(b, 0, 40, 24000, 6000, 1, 20000, noise);
    return b;
}

Buffer PickupCollected() {
    Buffer b(Frames(340));
    AddNote(b, 0, 140, 1319, 22000);              // E6
    AddNote(b, Frames(80), 260, 1976, 22000);     // B6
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
    const uint32_t chime[4] = {523, 659, 784, 1047};   // C5 E5 G5 C6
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

// Loudness set by the root mean square over the whole sound, the peak never above -1 dBFS, ends
// faded over a millisecond (except a loop's), then rounded to 16 bits.
std::vector<int16_t> Finish(const Buffer& b, int32_t targetRms, bool loop) {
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

// Root mean square targets: the effects alike; the engine well under them, the firing loop a
// little under, as both go on for a long time.
constexpr int32_t effectRms = 4125;   // -18 dBFS
constexpr int32_t firingRms = 2920;   // -21 dBFS
constexpr int32_t engineRms = 1160;   // -29 dBFS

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
    // The order of the game's sound table.
    const Made made[] = {
        {"engine.wav", Engine, engineRms, true},
        {"firing.wav", Firing, firingRms, true},
        {"target_destroyed.wav", TargetDestroyed, effectRms, false},
        {"craft_shot.wav", CraftShot, effectRms, false},
        {"pickup.wav", PickupCollected, effectRms, false},
        {"guardian_hit.wav", GuardianHit, effectRms, false},
        {"guardian_destroyed.wav", GuardianDestroyed, effectRms, false},
        {"crash.wav", Crash, effectRms, false},
        {"mip_switch.wav", MipSwitch, effectRms, false},
        {"title.wav", TitleSting, effectRms, false},
        {"retry.wav", RetrySting, effectRms, false},
        {"end.wav", EndSting, effectRms, false},
    };
    std::vector<SynthesisedSound> sounds;
    for (const Made& m : made) sounds.push_back(SynthesisedSound{m.file, Finish(m.make(), m.rms, m.loop)});
    return sounds;
}
