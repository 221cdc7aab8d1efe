/*
 * Translates key names and letters into scan codes through two fixed tables. FindNamedKey tries
 * the whole names first, then falls back to LetterScanCode for a single letter.
 */
#include "platform/contract/keys.h"

#include <cstring>

namespace {

// PC set-1 scan codes of the letters a to z.
const uint8_t letterScanCodes[26] = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // a-m
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // n-z
};

}  // namespace

const NamedKey namedKeys[] = {
    {"space", scanSpace, asciiSpace},      {"left", scanLeft, asciiNone},       {"right", scanRight, asciiNone},
    {"kp4", scanLeft, asciiNone},          {"kp6", scanRight, asciiNone},       {"lshift", scanLeftShift, asciiNone},
    {"rshift", scanRightShift, asciiNone}, {"escape", scanEscape, asciiEscape}, {"enter", scanEnter, asciiEnter},
};
const int namedKeyCount = int(sizeof namedKeys / sizeof namedKeys[0]);

// The table follows the alphabet because scan codes follow keyboard rows: 'c' and 'C' both index
// entry 2, giving 46.
uint8_t LetterScanCode(char letter) {
    if (letter >= 'a' && letter <= 'z') return letterScanCodes[letter - 'a'];
    if (letter >= 'A' && letter <= 'Z') return letterScanCodes[letter - 'A'];
    return scanNone;
}

bool FindNamedKey(const char* name, NamedKey* key) {
    if (name == nullptr) return false;
    for (const NamedKey& named : namedKeys) {
        if (std::strcmp(name, named.name) == 0) {
            *key = named;
            return true;
        }
    }
    // On this path key->name points at the caller's own string, which must outlive the result. "A"
    // gives scan code 30 with ASCII 65, "a" the same code with 97.
    if (name[0] != '\0' && name[1] == '\0' && LetterScanCode(name[0]) != scanNone) {
        *key = NamedKey{name, LetterScanCode(name[0]), uint8_t(name[0])};
        return true;
    }
    // *key is left untouched here.
    return false;
}
