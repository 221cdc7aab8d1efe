// Replay scripts and demos: one command a line, read in full and checked before the game starts.
// A demo is a script that a recording wrote: its first line is the comment "# brindlemoor demo 1"
// and its last the comment "# final " with the last trace line of the recorded play.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class ScriptCommand {
    Tick,     // let count main-loop iterations run
    Down,     // key pressed: key state set, key-down event queued
    Up,       // key released: key state cleared, key-up event queued
    Press,    // Down then Up
    Repeat,   // key-repeat event queued; key state unchanged
    Click,    // mouse-down event queued
    Close,    // the window's close box, answered Yes
    Dump,     // write the frame last shown to path
};

struct ScriptKey {
    uint8_t scanCode;   // PC set 1
    uint8_t ascii;
};

struct ScriptLine {
    ScriptCommand command;
    uint64_t lineNumber; // 1-based, for messages
    uint32_t count;      // Tick
    ScriptKey key;       // Down, Up, Press, Repeat
    std::string path;    // Dump
};

// What a demo carries beside its commands.
struct ScriptNotes {
    bool demo = false;          // the first line is the demo header
    bool hasFinal = false;      // a "# final" line was found
    std::string finalOutcome;   // the text after "# final "
};

// The first line of every demo, and the start of its last one.
extern const char demoHeader[];       // "# brindlemoor demo 1"
extern const char demoFinalPrefix[];  // "# final "
// A script file larger than this is refused.
constexpr uint64_t scriptSizeLimit = uint64_t(64) << 20;

// Looks up a key name (space, left, right, kp4, kp6, lshift, rshift, escape, enter, a-z, A-Z).
bool FindScriptKey(const std::string& name, ScriptKey* key);
// The name a script gives to a key event's scan code and ASCII byte; null when there is none (such
// keys do nothing in the game and are not recorded).
const char* ScriptKeyName(uint8_t scanCode, uint8_t ascii);

// Parses a whole script. On the first bad line returns false with a message naming it,
// e.g. "script.txt:7: unknown key 'spcae'"; lines is then left empty.
bool ParseScript(const std::string& text, const std::string& scriptName, std::vector<ScriptLine>* lines,
                 std::string* error, ScriptNotes* notes = nullptr);

// Reads a script file whole and parses it: refuses what is not a regular file, a file above
// scriptSizeLimit and every bad line, with a message naming the file.
bool ReadScriptFile(const char* path, std::vector<ScriptLine>* lines, std::string* error,
                    ScriptNotes* notes = nullptr);

// A word as an error message quotes it: at most its first 80 characters, anything unprintable as
// \xNN, "..." when cut short.
std::string QuotedWord(const std::string& word);
