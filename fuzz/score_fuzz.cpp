// Feeds bytes to the music's score reader as SOUNDS/music.score would give them. A score that is
// taken can be played as it stands (its notes in order, within its length, naming instruments it
// has, no more than the reader's most); a refused one says why and leaves the score as it was.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/files/score_file.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    char* copy = static_cast<char*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(copy, data, size);
    Score score;
    score.stepFrames = 7;
    std::string why;
    if (ParseScore(size ? copy : nullptr, size, &score, &why)) {
        Check(why.empty());
        Check(score.stepFrames > 0 && score.lengthSteps > 0 && !score.notes.empty());
        Check(score.notes.size() <= scoreMaxNotes && score.instruments.size() <= size_t(scoreMaxInstruments));
        for (size_t i = 0; i < score.notes.size(); ++i) {
            Check(score.notes[i].step < score.lengthSteps && score.notes[i].instrument < score.instruments.size());
            Check(i == 0 || score.notes[i - 1].step <= score.notes[i].step);
        }
        for (const ScoreInstrument& instrument : score.instruments)
            Check(instrument.loopEnd == 0 || instrument.loopEnd > instrument.loopFirst);
    } else {
        Check(!why.empty());
        Check(score.stepFrames == 7);
    }
    std::free(copy);
    return 0;
}
