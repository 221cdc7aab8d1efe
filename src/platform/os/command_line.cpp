/*
 * Walks the shortened line once, letting the quote state decide whether a blank ends the word
 * being gathered.
 */
#include "platform/os/command_line.h"

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
    const std::string line = commandLine.substr(0, commandLineLimit);
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;  // a word has started, even if nothing has gone into it yet ("")
    bool quoted = false;
    for (char c : line) {
        if (c == '"') {
            // A quote switches state without ending the word, so a"b c"d gives the single word ab
            // cd.
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
        // Returning here keeps the push after the loop from adding a nineteenth word.
        if (int(words.size()) == commandLineMaxWords) return words;
    }
    if (inWord) words.push_back(word);
    return words;
}
