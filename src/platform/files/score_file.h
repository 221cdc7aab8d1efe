// The flight music's score: a small text file in SOUNDS/ beside the instruments it plays. The
// mixer plays it note by note, so the music takes a few kilobytes where a recording would take
// megabytes.
//
//   # brindlemoor score 1
//   step FRAMES                       frames of the mix (48,000 a second) one step of the score lasts
//   length STEPS                      steps before the score starts again from its first note
//   instrument FILE NOTE [loop FIRST END] [release FRAMES]   an instrument: its sound file, the
//                                     note it sounds at (MIDI numbering, 69 is A4), for a held
//                                     sound the samples (of the file) it loops between, and how
//                                     long a note of it dies away once let go (frames of the mix)
//   note STEP INSTRUMENT NOTE STEPS LEVEL   a note: when it starts, which instrument (0 for the
//                                     first), its pitch, how many steps it is held, and its level
//                                     (1 to 32768, 32768 as loud as the instrument's file)
//
// Blank lines and lines starting with # are skipped; notes come in the order they start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t scoreMaxBytes = 256 * 1024;
constexpr int scoreMaxInstruments = 8;
constexpr size_t scoreMaxNotes = 8192;

struct ScoreInstrument {
    std::string file;
    int32_t note = 69;
    uint32_t loopFirst = 0;
    uint32_t loopEnd = 0;  // 0: not looped
    uint32_t release = 0;  // 0: the mixer's own
};

struct ScoreNote {
    uint32_t step = 0;
    uint8_t instrument = 0;
    uint8_t note = 0;
    uint16_t steps = 0;
    int32_t level = 0;
};

struct Score {
    uint32_t stepFrames = 0;
    uint32_t lengthSteps = 0;
    std::vector<ScoreInstrument> instruments;
    std::vector<ScoreNote> notes;
};

// Reads a score from text; false with the line and what is wrong ("line 12: a note before the
// one before it") and *score untouched on anything it cannot play.
bool ParseScore(const char* text, size_t size, Score* score, std::string* why);
