// Replay scripts: one command a line, read in full and checked before the game starts.
#pragma once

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
    int lineNumber;      // 1-based, for messages
    uint32_t count;      // Tick
    ScriptKey key;       // Down, Up, Press, Repeat
    std::string path;    // Dump
};

// Looks up a key name (space, left, right, kp4, kp6, lshift, rshift, escape, enter, a-z, A-Z).
bool FindScriptKey(const std::string& name, ScriptKey* key);

// Parses a whole script. On the first bad line returns false with a message naming it,
// e.g. "script.txt:7: unknown key 'spcae'"; lines is then left empty.
bool ParseScript(const std::string& text, const std::string& scriptName, std::vector<ScriptLine>* lines,
                 std::string* error);
