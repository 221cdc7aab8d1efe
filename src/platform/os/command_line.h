// The game's words from a command line given as one piece of text, the way Windows starts a
// program: only the first 511 characters count; words are split at blanks and tabs; a stretch in
// double quotes belongs to one word (blanks and tabs in it included, the quotes themselves left
// out), so "" on its own is an empty word and a quote left open runs to the end; after 18 words
// the rest is dropped.
#pragma once

#include <string>
#include <vector>

constexpr int commandLineLimit = 511;    // characters of the command line that are read
constexpr int commandLineMaxWords = 18;  // words after the program's name

std::vector<std::string> SplitCommandLine(const std::string& commandLine);
