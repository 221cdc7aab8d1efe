// Reading replay scripts: what each line means and the message for each kind of bad line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scripts/script.h"

namespace {

// Checks the script parser from both sides: scripts that must be refused with an exact message,
// and one good script whose parsed lines are compared field by field. The key lookup that turns a
// name into a scan code and an ASCII value is also called directly. The cases sit in tables that
// loops walk, so a new case is usually one more row. The tests share no mutable state and can run
// in any order.
struct BadLine {
    const char* name;
    const char* script;
    // Compared as a whole, so rewording a parser message means changing its rows here. The
    // "script.txt" prefix is the name the test passes to ParseScript.
    const char* message;
};

// clang-format off
const BadLine badLines[] = {
    {"misspelt key", "tick\n\n# fine so far\ntick 2\ndown space\nup space\npress spcae\n",
     "script.txt:7: unknown key 'spcae'"},
    {"unknown command", "jump\n", "script.txt:1: unknown command 'jump'"},
    {"command in capitals", "TICK\n", "script.txt:1: unknown command 'TICK'"},
    {"negative count", "tick -1\n", "script.txt:1: bad tick count '-1' (a whole number from 0 to 2147483647 is needed)"},
    {"count with a sign", "tick +3\n", "script.txt:1: bad tick count '+3' (a whole number from 0 to 2147483647 is needed)"},
    {"count not a number", "tick 3x\n", "script.txt:1: bad tick count '3x' (a whole number from 0 to 2147483647 is needed)"},
    {"count too large", "tick 99999999999\n",
     "script.txt:1: bad tick count '99999999999' (a whole number from 0 to 2147483647 is needed)"},
    {"tick with two counts", "tick 1 2\n", "script.txt:1: too many arguments to 'tick' (tick [N])"},
    {"down without a key", "down\n", "script.txt:1: 'down' needs a key"},
    {"up with two keys", "up a b\n", "script.txt:1: too many arguments to 'up' (up KEY)"},
    {"repeat of an unknown key", "repeat shift\n", "script.txt:1: unknown key 'shift'"},
    {"press of a digit", "press 1\n", "script.txt:1: unknown key '1'"},
    {"key name in capitals", "press SPACE\n", "script.txt:1: unknown key 'SPACE'"},
    {"click with an argument", "click left\n", "script.txt:1: 'click' takes no argument"},
    {"close with an argument", "close now\n", "script.txt:1: 'close' takes no argument"},
    {"dump without a path", "tick\ndump   # nothing\n", "script.txt:2: 'dump' needs a path"},
    {"dump with two paths", "dump a.bmp b.bmp\n", "script.txt:1: too many arguments to 'dump' (dump PATH)"},
    {"line numbers count comments and blanks", "# one\n\n  \t\ntick\r\nbogus\n", "script.txt:5: unknown command 'bogus'"},
};
// clang-format on

TEST(ParseScript, ABadLineIsNamedByItsNumber) {
    for (const BadLine& bad : badLines) {
        // Fresh for each case, so output left by an earlier script cannot affect this one.
        std::vector<ScriptLine> lines;
        std::string error;
        EXPECT_FALSE(ParseScript(bad.script, "script.txt", &lines, &error)) << bad.name;
        EXPECT_EQ(error, bad.message) << bad.name;
        // A refused script must yield no lines at all, even when valid commands came before the
        // bad one.
        EXPECT_TRUE(lines.empty()) << bad.name;
    }
}

TEST(ParseScript, ReadsEveryCommand) {
    const char* text =
        "# a comment line\n"
        "tick\n"
        "tick 0\n"
        "  tick\t25   # trailing comment\n"
        "down space\n"
        "up left\r\n"
        "press m\n"
        "repeat M\n"
        "click\n"
        "dump frames/one.bmp\n"
        "close\n"
        "tick 7";  // no newline at the end
    std::vector<ScriptLine> lines;
    std::string error;
    ASSERT_TRUE(ParseScript(text, "s", &lines, &error)) << error;
    // Fatal on a mismatch, because the loop below indexes the eleven expected rows by lines.size()
    // and the path check reads lines[8].
    ASSERT_EQ(lines.size(), 11u);
    struct Expected {
        ScriptCommand command;
        int lineNumber;
        // 1 when the script gives no count, even for commands that take none; "tick 0" keeps its
        // 0.
        uint32_t count;
        uint8_t scanCode;
        uint8_t ascii;
    };
    const Expected expected[] = {
        {ScriptCommand::Tick, 2, 1, 0, 0},     {ScriptCommand::Tick, 3, 0, 0, 0},
        {ScriptCommand::Tick, 4, 25, 0, 0},    {ScriptCommand::Down, 5, 1, 57, 32},
        {ScriptCommand::Up, 6, 1, 75, 0},      {ScriptCommand::Press, 7, 1, 50, 109},
        {ScriptCommand::Repeat, 8, 1, 50, 77}, {ScriptCommand::Click, 9, 1, 0, 0},
        {ScriptCommand::Dump, 10, 1, 0, 0},    {ScriptCommand::Close, 11, 1, 0, 0},
        {ScriptCommand::Tick, 12, 7, 0, 0},
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].command, expected[i].command) << i;
        EXPECT_EQ(lines[i].lineNumber, expected[i].lineNumber) << i;
        EXPECT_EQ(lines[i].count, expected[i].count) << i;
        EXPECT_EQ(lines[i].key.scanCode, expected[i].scanCode) << i;
        EXPECT_EQ(lines[i].key.ascii, expected[i].ascii) << i;
    }
    EXPECT_EQ(lines[8].path, "frames/one.bmp");
}

TEST(FindScriptKey, ScanCodesAndAsciiOfEveryKey) {
    struct KeyCase {
        const char* name;
        uint8_t scanCode;
        uint8_t ascii;
    };
    // Names may share a scan code: "left" and "kp4" both give 75. A capital letter keeps its key's
    // scan code and changes only the ASCII value.
    const KeyCase keys[] = {
        {"space", 57, 32}, {"left", 75, 0},   {"right", 77, 0},  {"kp4", 75, 0}, {"kp6", 77, 0}, {"lshift", 42, 0},
        {"rshift", 54, 0}, {"escape", 1, 27}, {"enter", 28, 13}, {"q", 16, 'q'}, {"w", 17, 'w'}, {"e", 18, 'e'},
        {"r", 19, 'r'},    {"t", 20, 't'},    {"y", 21, 'y'},    {"u", 22, 'u'}, {"i", 23, 'i'}, {"o", 24, 'o'},
        {"p", 25, 'p'},    {"a", 30, 'a'},    {"s", 31, 's'},    {"d", 32, 'd'}, {"f", 33, 'f'}, {"g", 34, 'g'},
        {"h", 35, 'h'},    {"j", 36, 'j'},    {"k", 37, 'k'},    {"l", 38, 'l'}, {"z", 44, 'z'}, {"x", 45, 'x'},
        {"c", 46, 'c'},    {"v", 47, 'v'},    {"b", 48, 'b'},    {"n", 49, 'n'}, {"m", 50, 'm'}, {"M", 50, 'M'},
        {"Q", 16, 'Q'},    {"A", 30, 'A'},    {"Z", 44, 'Z'},
    };
    for (const KeyCase& k : keys) {
        // Reset for each name, so the previous key's values cannot satisfy the checks.
        ScriptKey key{0, 0};
        ASSERT_TRUE(FindScriptKey(k.name, &key)) << k.name;
        EXPECT_EQ(key.scanCode, k.scanCode) << k.name;
        EXPECT_EQ(key.ascii, k.ascii) << k.name;
    }
    ScriptKey key;
    // "@" and "[" are the ASCII neighbours of 'A' and 'Z', so they catch a letter range that is
    // one too wide.
    for (const char* unknown : {"", "Space", "ab", "0", "@", "[", "shift", "return"}) {
        EXPECT_FALSE(FindScriptKey(unknown, &key)) << unknown;
    }
}

}  // namespace
