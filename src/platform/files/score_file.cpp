/*
 * Parses the text of a score in one pass, a line at a time, checking each line against what was
 * read before it. Words splits a line, Number and FileName check its parts, and Fail words the
 * refusal. Because of the single pass, the length line and an instrument must come before the
 * notes that depend on them, while the step line may stand anywhere after the header. Everything
 * gathers in a local Score that is moved to the caller only at the end.
 */
#include "platform/files/score_file.h"

#include <cstring>

namespace {

bool Fail(std::string* why, size_t line, const std::string& reason) {
    if (why != nullptr) *why = "line " + std::to_string(line) + ": " + reason;
    return false;
}

// Splits a line at spaces and tabs.
std::vector<std::string> Words(const std::string& line) {
    // A run of blanks gives no empty words, so "note  0" and "note 0" split alike.
    std::vector<std::string> words;
    std::string word;
    for (char c : line) {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// A whole number from 0 to most, in decimal digits only.
bool Number(const std::string& word, uint32_t most, uint32_t* value) {
    // Nine digits at most keep n below 1,000,000,000, so the sum cannot overflow 32 bits. Signs
    // are refused with the other non-digits, and *value is set only on success.
    if (word.empty() || word.size() > 9) return false;
    uint32_t n = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + uint32_t(c - '0');
    }
    if (n > most) return false;
    *value = n;
    return true;
}

// A sound file's name: letters, digits, '_', '-' and '.', ending in ".wav", no folder.
bool FileName(const std::string& word) {
    // Five characters is the shortest name, as in "a.wav".
    if (word.size() < 5 || word.size() > 64 || word.compare(word.size() - 4, 4, ".wav") != 0) return false;
    for (char c : word) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) return false;
    }
    // The loop lets dots through, so a name that starts with one, such as "..wav", is refused
    // here.
    return word[0] != '.';
}

}  // namespace

bool ParseScore(const char* text, size_t size, Score* score, std::string* why) {
    if (size > scoreMaxBytes) return Fail(why, 0, "more than " + std::to_string(scoreMaxBytes) + " bytes");
    Score read;
    size_t lineNumber = 0;
    size_t at = 0;
    bool headerSeen = false;
    while (at < size) {
        size_t end = at;
        while (end < size && text[end] != '\n') ++end;
        // The line excludes its newline. A last line without one ends at size, and at then moves
        // past size and ends the loop.
        std::string line(text + at, end - at);
        at = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find('\0') != std::string::npos) return Fail(why, lineNumber, "a NUL byte");
        if (!headerSeen) {
            // The header has to be the very first line, exactly as written; not even a blank line
            // or another comment may precede it.
            if (line != "# brindlemoor score 1")
                return Fail(why, lineNumber, "not a score (no \"# brindlemoor score 1\")");
            headerSeen = true;
            continue;
        }
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> w = Words(line);
        if (w.empty()) continue;
        uint32_t a = 0, b = 0, c = 0, d = 0, e = 0;
        // One step and one length: a later length would leave the notes before it past the end.
        if ((w[0] == "step" && read.stepFrames != 0) || (w[0] == "length" && read.lengthSteps != 0))
            return Fail(why, lineNumber, "a second " + w[0] + " line");
        // A step lasts 100 to 480,000 frames. A value out of range falls through to the last
        // branch and is refused as not a line of a score.
        if (w[0] == "step" && w.size() == 2 && Number(w[1], 480000, &a) && a >= 100) {
            read.stepFrames = a;
        } else if (w[0] == "length" && w.size() == 2 && Number(w[1], 100000, &a) && a > 0) {
            read.lengthSteps = a;
        } else if (w[0] == "instrument" && w.size() >= 3 && FileName(w[1]) && Number(w[2], 127, &a)) {
            if (read.instruments.size() >= size_t(scoreMaxInstruments))
                return Fail(why, lineNumber, "too many instruments");
            ScoreInstrument instrument;
            instrument.file = w[1];
            instrument.note = int32_t(a);
            // The optional parts may come in either order, and k moves past each one with its
            // numbers. A loop must span at least two samples: "loop 100 102" passes, "loop 100
            // 101" does not. A non-zero loopEnd or release shows that the part was already given.
            for (size_t k = 3; k < w.size();) {
                if (w[k] == "loop" && k + 2 < w.size() && Number(w[k + 1], 10000000, &b) &&
                    Number(w[k + 2], 10000000, &c) && c > b + 1 && instrument.loopEnd == 0) {
                    instrument.loopFirst = b;
                    instrument.loopEnd = c;
                    k += 3;
                } else if (w[k] == "release" && k + 1 < w.size() && Number(w[k + 1], 480000, &b) &&
                           instrument.release == 0) {
                    instrument.release = b;
                    k += 2;
                } else {
                    return Fail(why, lineNumber,
                                "an instrument is \"instrument FILE NOTE [loop FIRST END] [release FRAMES]\"");
                }
            }
            read.instruments.push_back(instrument);
        } else if (w[0] == "note" && w.size() == 6 && Number(w[1], 100000, &a) && Number(w[2], 255, &b) &&
                   Number(w[3], 127, &c) && Number(w[4], 65535, &d) && Number(w[5], 32768, &e)) {
            if (read.notes.size() >= scoreMaxNotes) return Fail(why, lineNumber, "too many notes");
            // Only instruments listed above this line count. With two of them, 0 and 1 are valid.
            if (b >= read.instruments.size()) return Fail(why, lineNumber, "no instrument " + std::to_string(b));
            if (read.lengthSteps == 0 || a >= read.lengthSteps)
                return Fail(why, lineNumber, "a note past the score's length");
            // Equal steps are allowed, so several notes can start together.
            if (!read.notes.empty() && a < read.notes.back().step)
                return Fail(why, lineNumber, "a note before the one before it");
            if (d == 0 || e == 0) return Fail(why, lineNumber, "a note of no length or no level");
            // The limits given to Number above make these casts lossless: 255 and 127 fit in 8
            // bits, 65,535 in 16.
            read.notes.push_back(ScoreNote{a, uint8_t(b), uint8_t(c), uint16_t(d), int32_t(e)});
        } else {
            return Fail(why, lineNumber, "not a line of a score");
        }
    }
    // Reached without a header only when the text has no bytes, since any first line either sets
    // headerSeen or returns.
    if (!headerSeen) return Fail(why, 0, "empty");
    if (read.stepFrames == 0 || read.lengthSteps == 0) return Fail(why, lineNumber, "no step or no length");
    if (read.notes.empty()) return Fail(why, lineNumber, "no notes");
    *score = std::move(read);
    return true;
}
