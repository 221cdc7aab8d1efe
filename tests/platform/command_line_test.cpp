// The words a Windows command line gives the game: blanks and tabs, double quotes, the first 511
// characters only, at most 18 words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/command_line.h"

namespace {

using Words = std::vector<std::string>;

// These tests run a table of command lines through SplitCommandLine and compare the words that
// come out. The small helpers build the long lines and the long expected lists, so that the limits
// of 511 characters and 18 words can be tested on both sides. Each row stands alone, and its name
// is printed when it fails.
std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// Both ends are included: Numbered(1, 18) is the eighteen words w1 to w18.
Words Numbered(int from, int to) {
    Words words;
    for (int i = from; i <= to; ++i) words.push_back("w" + std::to_string(i));
    return words;
}

// NumberedLine(3) is "w1 w2 w3". Even 25 words take only 90 characters, so the word limit cuts
// such a line, never the 511-character one.
std::string NumberedLine(int count) {
    std::string line;
    for (int i = 1; i <= count; ++i) line += (i > 1 ? " w" : "w") + std::to_string(i);
    return line;
}

// The first list is taken by value, so appending to it leaves the caller's list alone.
Words Joined(Words first, const Words& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

struct SplitCase {
    const char* name;
    std::string line;
    Words words;
};

TEST(SplitCommandLine, GivesTheWordsTheGameSees) {
    // One character short of the limit, so the next one appended is character 511 and the one
    // after it is lost. In the last row 255 + 1 + 254 make 510, the blank is character 511, and
    // "cd" starts at 512.
    const std::string word510 = Repeat("x", 510);
    // clang-format off
    const SplitCase cases[] = {
        {"nothing", "", {}},
        {"only blanks and tabs", "  \t  ", {}},
        {"one switch", "-novga", {"-novga"}},
        {"blanks and tabs between, before and after", " \t-novga\t\t-nolinear  ", {"-novga", "-nolinear"}},
        {"a quoted stretch is one word, without its quotes", "\"two words\" -novbe", {"two words", "-novbe"}},
        {"a tab inside quotes stays", "\"a\tb\"", {"a\tb"}},
        {"quotes inside a word join its pieces", "-no\"vga\"x a\"b c\"d", {"-novgax", "ab cd"}},
        {"an empty pair of quotes is an empty word", "a \"\" b", {"a", "", "b"}},
        {"a quote left open runs to the end", "a \"b  c", {"a", "b  c"}},
        {"eighteen words are all kept", NumberedLine(18), Numbered(1, 18)},
        {"words after the eighteenth are dropped", NumberedLine(25), Numbered(1, 18)},
        {"empty words count among the eighteen", Repeat("\"\" ", 17) + "last dropped", Joined(Words(17, ""), {"last"})},
        {"a word ending at character 511 is whole", word510 + "y", {word510 + "y"}},
        {"a word running past character 511 is cut there", word510 + "yz", {word510 + "y"}},
        {"a word starting after character 511 is dropped", word510 + " z", {word510}},
        {"a blank at character 511 leaves the next word out", Repeat("x", 255) + " " + Repeat("y", 254) + " cd",
         {Repeat("x", 255), Repeat("y", 254)}},
    };
    // clang-format on
    for (const SplitCase& c : cases) {
        EXPECT_EQ(SplitCommandLine(c.line), c.words) << c.name;
    }
}

}  // namespace
