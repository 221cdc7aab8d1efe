/*
 * Builds a word's quoted form in one pass, a byte at a time, so the limit of 80 and the length
 * named after a cut both count bytes.
 */
#include "platform/os/quoted_word.h"

#include <cstdio>

namespace {

constexpr size_t quotedWordLength = 80;

}  // namespace

std::string QuotedWord(const std::string& word) {
    std::string quoted = "'";
    size_t shown = word.size() < quotedWordLength ? word.size() : quotedWordLength;
    for (size_t i = 0; i < shown; ++i) {
        // Unsigned, so that bytes from 0x80 up are escaped as two hex digits.
        unsigned char c = static_cast<unsigned char>(word[i]);
        if (c < 0x20 || c >= 0x7F || c == '\\' || c == '\'') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", unsigned(c));
            quoted += escaped;
        } else {
            quoted += char(c);
        }
    }
    quoted += "'";
    if (shown < word.size()) quoted += "... (" + std::to_string(word.size()) + " characters)";
    return quoted;
}
