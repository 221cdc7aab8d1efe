// A word from outside (a script's, the command line's, the environment's) as a message quotes it,
// so that no byte of it can do anything to the terminal that shows the message.
#pragma once

#include <string>

// At most the word's first 80 characters, in single quotes, anything unprintable (and the quote
// and the backslash) as \xNN, "... (N characters)" after it when cut short.
std::string QuotedWord(const std::string& word);
