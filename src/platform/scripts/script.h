// Replay scripts and demos: one command a line, read in full and checked before the game starts.
// A demo is a script that a recording wrote: its first line is the comment "# brindlemoor demo 1"
// and its last the comment "# final " with the last trace line of the recorded play.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/quoted_word.h"

enum class ScriptCommand : uint8_t {
    Tick,    // let count main-loop iterations run
    Down,    // key pressed: key state set, key-down event queued
    Up,      // key released: key state cleared, key-up event queued
    Press,   // Down then Up
    Repeat,  // key-repeat event queued; key state unchanged
    Click,   // mouse-down event queued
    Close,   // the window's close box, answered Yes
    Dump,    // write the frame last shown to path
};

struct ScriptKey {
    uint8_t scanCode;  // PC set 1
    uint8_t ascii;
};

// A dump line's path, held apart from the line so that the lines of a long script stay small: a
// script of 64 MiB may hold thirteen million of them.
class ScriptPath {
public:
    ScriptPath() = default;
    explicit ScriptPath(const std::string& path) : text(path.empty() ? nullptr : new std::string(path)) {}
    ScriptPath(const ScriptPath& other) : text(other.text ? new std::string(*other.text) : nullptr) {}
    ScriptPath(ScriptPath&&) noexcept = default;
    ScriptPath& operator=(const ScriptPath& other) {
        if (this != &other) text.reset(other.text ? new std::string(*other.text) : nullptr);
        return *this;
    }
    ScriptPath& operator=(ScriptPath&&) noexcept = default;

    const std::string& str() const { return text ? *text : none; }
    operator const std::string&() const { return str(); }
    const char* c_str() const { return str().c_str(); }
    bool empty() const { return !text; }
    friend bool operator==(const ScriptPath& a, const std::string& b) { return a.str() == b; }
    friend bool operator==(const ScriptPath& a, const char* b) { return a.str() == b; }

private:
    static const std::string none;
    std::unique_ptr<std::string> text;
};

struct ScriptLine {
    ScriptCommand command;
    ScriptKey key;        // Down, Up, Press, Repeat
    uint32_t lineNumber;  // 1-based, for messages (of the first line of a run)
    uint32_t count;       // Tick
    // Tick: how many identical tick lines in a row this one stands for. Each keeps its own
    // meaning (a screen that waits part-way through one lets the rest of that one run after it,
    // but skips the ones after it), so they are a run, not one tick of their sum.
    uint32_t repeats = 1;
    ScriptPath path;  // Dump
};

// What a demo carries beside its commands.
struct ScriptNotes {
    bool demo = false;         // the first line is the demo header
    bool hasFinal = false;     // a "# final" line was found
    std::string finalOutcome;  // the text after "# final "
};

// The first line of every demo, and the start of its last one.
extern const char demoHeader[];       // "# brindlemoor demo 1"
extern const char demoFinalPrefix[];  // "# final "
// A script file larger than this is refused.
constexpr uint64_t scriptSizeLimit = uint64_t(64) << 20;
// The largest count a tick line may have.
constexpr uint32_t maxTickCount = 0x7FFFFFFFu;
// A script may ask for at most this many frame dumps (each one a file of some 300 kB).
constexpr uint32_t maxScriptDumps = 100000;

// Looks up a key name (space, left, right, kp4, kp6, lshift, rshift, escape, enter, a-z, A-Z).
bool FindScriptKey(const std::string& name, ScriptKey* key);
// The name a script gives to a key event's scan code and ASCII byte; null when there is none (such
// keys do nothing in the game and are not recorded).
const char* ScriptKeyName(uint8_t scanCode, uint8_t ascii);

// Parses a whole script. On the first bad line returns false with a message naming it,
// e.g. "script.txt:7: unknown key 'spcae'"; lines is then left empty. Consecutive identical tick
// lines become one line with repeats. A demo may not dump frames (a shared file must not write
// over other files), nor carry the outcome of a play that never ran. Running out of memory is
// one more such message.
bool ParseScript(const std::string& text, const std::string& scriptName, std::vector<ScriptLine>* lines,
                 std::string* error, ScriptNotes* notes = nullptr);

// Reads a script file whole and parses it: refuses what is not a regular file, a file above
// scriptSizeLimit and every bad line, with a message naming the file.
bool ReadScriptFile(const char* path, std::vector<ScriptLine>* lines, std::string* error, ScriptNotes* notes = nullptr);
