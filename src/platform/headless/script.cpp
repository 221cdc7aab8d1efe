// Reading replay scripts.
#include "platform/headless/script.h"

#include <cstring>

#include "platform/keys.h"

namespace {

// Splits at runs of spaces and tabs. There is no quoting, so a dump path cannot contain a blank.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        // Trailing blanks leave start at the end of the line, and no empty word is added for them.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// A non-negative decimal integer that fits in 32 bits signed.
bool ParseCount(const std::string& word, uint32_t* count) {
    // Ten digits are enough for 2147483647, the largest count allowed, and cannot overflow the
    // 64-bit value. Leading zeros count towards the ten.
    if (word.empty() || word.size() > 10) return false;
    uint64_t value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + uint64_t(c - '0');
    }
    if (value > 0x7FFFFFFFu) return false;
    *count = uint32_t(value);
    return true;
}

}  // namespace

bool FindScriptKey(const std::string& name, ScriptKey* key) {
    NamedKey named;
    // The name is looked up in the shared key table; key is left alone when it is not there.
    if (!FindNamedKey(name.c_str(), &named)) return false;
    *key = ScriptKey{named.scanCode, named.ascii};
    return true;
}

bool ParseScript(const std::string& text, const std::string& scriptName, std::vector<ScriptLine>* lines,
                 std::string* error) {
    lines->clear();
    int lineNumber = 0;
    size_t start = 0;
    // Every error leaves through here, so a failed parse hands back no lines, not even the good
    // ones before the error. The message reads like "script.txt:7: unknown command 'x'".
    auto fail = [&](const std::string& why) {
        if (error != nullptr) *error = scriptName + ":" + std::to_string(lineNumber) + ": " + why;
        lines->clear();
        return false;
    };
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // Without a final newline, end is the text's size and start goes one past it, which ends
        // the loop. A final newline does not produce an extra empty line.
        start = end + 1;
        ++lineNumber;
        size_t hash = line.find('#');
        // A comment may follow a command on its line; a '#' inside a path also starts one.
        if (hash != std::string::npos) line.erase(hash);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        for (char& c : line) {
            if (c == '\r') c = ' ';
        }
        std::vector<std::string> words = Words(line);
        // Blank and comment lines are skipped after being counted, so line numbers match the file.
        if (words.empty()) continue;

        const std::string& name = words[0];
        // The defaults describe a plain "tick", which counts as 1; "tick 0" is accepted too. The
        // other commands replace the command and fill in the key or path where they have one.
        ScriptLine parsed{ScriptCommand::Tick, lineNumber, 1, {0, 0}, std::string()};
        size_t arguments = words.size() - 1;
        if (name == "tick") {
            if (arguments > 1) return fail("too many arguments to 'tick' (tick [N])");
            if (arguments == 1 && !ParseCount(words[1], &parsed.count)) {
                return fail("bad tick count '" + words[1] + "' (a non-negative integer is needed)");
            }
        } else if (name == "down" || name == "up" || name == "press" || name == "repeat") {
            parsed.command = name == "down"    ? ScriptCommand::Down
                             : name == "up"    ? ScriptCommand::Up
                             : name == "press" ? ScriptCommand::Press
                                               : ScriptCommand::Repeat;
            if (arguments == 0) return fail("'" + name + "' needs a key");
            if (arguments > 1) return fail("too many arguments to '" + name + "' (" + name + " KEY)");
            if (!FindScriptKey(words[1], &parsed.key)) return fail("unknown key '" + words[1] + "'");
        } else if (name == "click" || name == "close") {
            parsed.command = name == "click" ? ScriptCommand::Click : ScriptCommand::Close;
            if (arguments > 0) return fail("'" + name + "' takes no argument");
        } else if (name == "dump") {
            parsed.command = ScriptCommand::Dump;
            if (arguments == 0) return fail("'dump' needs a path");
            if (arguments > 1) return fail("too many arguments to 'dump' (dump PATH)");
            parsed.path = words[1];
        } else {
            return fail("unknown command '" + name + "'");
        }
        lines->push_back(parsed);
    }
    return true;
}
