// Reading replay scripts and demos.
#include "platform/scripts/script.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "platform/contract/keys.h"
#include "platform/host/host.h"
#include "platform/os/os.h"

const char demoHeader[] = "# brindlemoor demo 1";
const char demoFinalPrefix[] = "# final ";
// What str() refers to when a line has no path, so that it can return a reference in either case.
const std::string ScriptPath::none;

namespace {

// Runs of blanks count as one separator, and blanks at either end give no empty word: "  tick\t5 "
// becomes "tick" and "5".
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// A non-negative decimal integer that fits in 32 bits signed. Leading zeros do not count
// towards its size.
bool ParseCount(const std::string& word, uint32_t* count) {
    if (word.empty()) return false;
    uint64_t value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + uint64_t(c - '0');
        // Tested after each digit, so value never gets near the end of 64 bits however long the
        // word is. 2147483647 passes; 2147483648 is refused at its last digit.
        if (value > maxTickCount) return false;
    }
    *count = uint32_t(value);
    return true;
}

// How many events a line puts in the kit's queue.
uint32_t EventsQueued(ScriptCommand command) {
    switch (command) {
        case ScriptCommand::Down:
        case ScriptCommand::Up:
        case ScriptCommand::Repeat:
        case ScriptCommand::Click: return 1;
        // A key down and a key up.
        case ScriptCommand::Press: return 2;
        default: return 0;
    }
}

// A text shorter than the prefix compares unequal, so it needs no length check.
bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

}  // namespace


bool FindScriptKey(const std::string& name, ScriptKey* key) {
    NamedKey named;
    if (!FindNamedKey(name.c_str(), &named)) return false;
    *key = ScriptKey{named.scanCode, named.ascii};
    return true;
}

// Searches the table of named keys first, then the letters. Both the scan code and the ASCII byte
// must match, so a letter's byte arriving with another key's scan code has no name.
const char* ScriptKeyName(uint8_t scanCode, uint8_t ascii) {
    for (int i = 0; i < namedKeyCount; ++i) {
        if (namedKeys[i].scanCode == scanCode && namedKeys[i].ascii == ascii) return namedKeys[i].name;
    }
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Zero is kept out because strchr would find it, as the terminator of letters.
    const char* letter = ascii != 0 ? std::strchr(letters, char(ascii)) : nullptr;
    if (letter != nullptr && LetterScanCode(*letter) == scanCode) {
        // One buffer serves all letters: the next call that returns a letter overwrites the name,
        // so a caller that keeps it must copy it.
        static char name[2];
        name[0] = *letter;
        name[1] = '\0';
        return name;
    }
    return nullptr;
}

namespace {

// Goes through the text once, line by line. The demo's checks look at the line before its comment
// is removed, since the header and the '# final' line are themselves comments. lines must be empty
// on entry, because a tick line is compared with the last entry; ParseScript sees to that and also
// clears up after a failure.
bool ParseLines(const std::string& text, const std::string& scriptName, std::vector<ScriptLine>* lines,
                std::string* error, ScriptNotes* notes) {
    uint64_t lineNumber = 0;
    uint32_t dumps = 0;
    uint32_t eventsBeforeTick = 0;
    bool demo = false;
    uint64_t finalLine = 0;  // the line number of a demo's "# final" line
    size_t start = 0;
    // Captures lineNumber by reference, so the message names the line being read at the time of
    // the call.
    auto fail = [&](const std::string& why) {
        if (error != nullptr) *error = scriptName + ":" + std::to_string(lineNumber) + ": " + why;
        return false;
    };
    if (text.empty()) {
        if (error != nullptr) *error = scriptName + ": empty script";
        return false;
    }
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // An end equal to the text's size means that the last line has no newline; the demo checks
        // below rely on this. A text that does end with a newline yields no extra empty line, as
        // start then equals the size.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        size_t nul = line.find('\0');
        if (nul != std::string::npos) {
            return fail("a NUL byte at column " + std::to_string(nul + 1) + " (a script is plain text)");
        }
        // Takes off the CR of a CRLF ending, so that a demo saved with such endings still matches
        // its header.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A demo ends with its outcome: anything after it, or a demo cut short before it, is refused.
        if (lineNumber == 1 && line == demoHeader) demo = true;
        // Empty lines may follow the outcome, but not comments or lines of blanks.
        if (demo && finalLine != 0 && !line.empty()) {
            return fail("a line after the demo's '# final' line (line " + std::to_string(finalLine) + ")");
        }
        if (demo && StartsWith(line, demoFinalPrefix)) {
            if (end == text.size()) return fail("the demo's '# final' line is cut short (no newline at its end)");
            if (line.substr(std::strlen(demoFinalPrefix)) == "none") {
                return fail("the demo's '# final' line says no iteration ran: its recording never started");
            }
            // Nonzero from here on, since lines count from 1; it marks the outcome as seen. The
            // line itself then falls away below as a comment.
            finalLine = lineNumber;
            if (notes != nullptr) {
                notes->hasFinal = true;
                notes->finalOutcome = line.substr(std::strlen(demoFinalPrefix));
            }
        }
        // Every line a recording writes ends with a newline: a last line without one was cut off.
        if (demo && end == text.size() && !line.empty())
            return fail("the demo is cut short in the middle of this line");
        // A '#' starts a comment anywhere in a line, even inside a word: "dump a#b" dumps to "a".
        // A dump path can therefore hold neither '#' nor blanks.
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        // Any CR still left separates words like a blank, so "tick 5\r\r\n" reads as "tick 5".
        for (char& c : line) {
            if (c == '\r') c = ' ';
        }
        std::vector<std::string> words = Words(line);
        if (words.empty()) continue;

        const std::string& name = words[0];
        // A bare "tick" keeps these defaults: one iteration, one repeat. The cast loses nothing
        // for a file within scriptSizeLimit, which has at most 67108864 lines.
        ScriptLine parsed{ScriptCommand::Tick, {0, 0}, uint32_t(lineNumber), 1, 1, ScriptPath()};
        size_t arguments = words.size() - 1;
        if (name == "tick") {
            if (arguments > 1) return fail("too many arguments to 'tick' (tick [N])");
            if (arguments == 1 && !ParseCount(words[1], &parsed.count)) {
                return fail("bad tick count " + QuotedWord(words[1]) + " (a whole number from 0 to " +
                            std::to_string(maxTickCount) + " is needed)");
            }
        } else if (name == "down" || name == "up" || name == "press" || name == "repeat") {
            parsed.command = name == "down"    ? ScriptCommand::Down
                             : name == "up"    ? ScriptCommand::Up
                             : name == "press" ? ScriptCommand::Press
                                               : ScriptCommand::Repeat;
            if (arguments == 0) return fail("'" + name + "' needs a key");
            if (arguments > 1) return fail("too many arguments to '" + name + "' (" + name + " KEY)");
            if (!FindScriptKey(words[1], &parsed.key)) return fail("unknown key " + QuotedWord(words[1]));
        } else if (name == "click" || name == "close") {
            parsed.command = name == "click" ? ScriptCommand::Click : ScriptCommand::Close;
            if (arguments > 0) return fail("'" + name + "' takes no argument");
        } else if (name == "dump") {
            parsed.command = ScriptCommand::Dump;
            // Tested before the arguments, so that a demo is told about the dump itself and not
            // about its path.
            if (demo)
                return fail("a 'dump' line in a demo (a recording never holds one; a shared demo may not write files)");
            if (arguments == 0) return fail("'dump' needs a path");
            if (arguments > 1) return fail("too many arguments to 'dump' (dump PATH)");
            if (++dumps > maxScriptDumps) return fail("more than " + std::to_string(maxScriptDumps) + " 'dump' lines");
            parsed.path = ScriptPath(words[1]);
        } else {
            return fail("unknown command " + QuotedWord(name));
        }
        // The kit's queue holds hostEventCapacity events: more before one iteration would be lost.
        if (parsed.command == ScriptCommand::Tick) {
            eventsBeforeTick = 0;
            // The lines "tick 5", "tick 5", "tick 6" become a count of 5 with 2 repeats, then a
            // count of 6. Comments and empty lines between them do not break a run, as they never
            // reach this point. A run whose repeats are at their maximum is followed by a new
            // entry, so the number cannot wrap.
            if (!lines->empty() && lines->back().command == ScriptCommand::Tick &&
                lines->back().count == parsed.count && lines->back().repeats < UINT32_MAX) {
                ++lines->back().repeats;
                continue;
            }
        } else {
            // Added up over all the lines since the last tick line, not line by line: a "press"
            // and a "click" make 3.
            eventsBeforeTick += EventsQueued(parsed.command);
            if (eventsBeforeTick > uint32_t(hostEventCapacity)) {
                return fail("more than " + std::to_string(hostEventCapacity) +
                            " events before one tick (the game's event queue holds " +
                            std::to_string(hostEventCapacity) + ")");
            }
        }
        lines->push_back(std::move(parsed));
    }
    // Can only be known after the last line, so by now lines is filled; ParseScript empties it
    // again.
    if (demo && finalLine == 0) {
        return fail(
            "the demo ends without its '# final' line: cut short? (without its first line it replays as a "
            "plain script)");
    }
    if (notes != nullptr) notes->demo = demo;
    lines->shrink_to_fit();
    return true;
}

}  // namespace

bool ParseScript(const std::string& text, const std::string& scriptName, std::vector<ScriptLine>* lines,
                 std::string* error, ScriptNotes* notes) {
    lines->clear();
    if (notes != nullptr) *notes = ScriptNotes();
    bool parsed = false;
    try {
        parsed = ParseLines(text, scriptName, lines, error, notes);
    } catch (const std::bad_alloc&) {
        if (error != nullptr) *error = scriptName + ": not enough memory to hold the script";
    }
    if (!parsed) {
        // Swapped with an empty vector because clear() would keep the memory, which can be large
        // for a long script.
        std::vector<ScriptLine>().swap(*lines);
        // The outcome may have been noted before a later line failed.
        if (notes != nullptr) *notes = ScriptNotes();
    }
    return parsed;
}

// Checks the file's kind and size, reads it into memory, closes it and hands the text to
// ParseScript with the path as the script's name, so that messages about a line start with the
// path.
bool ReadScriptFile(const char* path, std::vector<ScriptLine>* lines, std::string* error, ScriptNotes* notes) {
    lines->clear();
    auto fail = [&](const std::string& why) {
        if (error != nullptr) *error = std::string(path) + ": " + why;
        return false;
    };
    auto unreadable = [&]() {
        if (error != nullptr) *error = std::string("cannot read script '") + path + "'";
        return false;
    };
    const FileStatus status = StatusOf(path);
    if (status.kind == FileStatus::missing) return unreadable();
    // Settled before the file is opened, because opening a FIFO for reading can wait for a writer.
    if (status.kind != FileStatus::regularFile) return fail("not a regular file (a script is needed)");
    if (status.size > scriptSizeLimit) return fail("larger than 64 MiB (too big for a script)");
    std::FILE* file = OpenFile(path, "rb");
    if (file == nullptr) return unreadable();
    std::string text;
    char buffer[65536];
    size_t got;
    bool tooBig = false;
    bool noMemory = false;
    try {
        // Room for the whole file at once, so that the appends need not move the text as it grows.
        text.reserve(size_t(status.size));
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
            text.append(buffer, got);
            // The file may grow while it is read.
            if (text.size() > scriptSizeLimit) {
                tooBig = true;
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        // Only noted here, so that the file is still closed below before the failure is reported.
        noMemory = true;
    }
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (noMemory) return fail("not enough memory to read the script");
    // Comes before the parsing, so that a file cut off at the limit is never taken for a whole
    // script.
    if (tooBig) return fail("larger than 64 MiB (too big for a script)");
    if (failed) return unreadable();
    return ParseScript(text, path, lines, error, notes);
}
