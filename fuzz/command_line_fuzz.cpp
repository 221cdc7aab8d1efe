// Feeds bytes to the splitter of a command line given as one piece of text (the way Windows
// starts a program): whatever the text, the game receives at most its words limit, made only of
// what the first characters held, without the quotes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/os/command_line.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> words = SplitCommandLine(line);
    Check(words.size() <= size_t(commandLineMaxWords));
    const std::string read = line.substr(0, size_t(commandLineLimit));
    size_t characters = 0;
    for (const std::string& word : words) {
        characters += word.size();
        for (char c : word) {
            Check(c != '"');
            Check(read.find(c) != std::string::npos);
        }
        // A blank or a tab inside a word comes only from a quoted stretch.
        if (word.find_first_of(" \t") != std::string::npos) Check(read.find('"') != std::string::npos);
    }
    Check(characters <= read.size());
    // The same text splits the same way every time.
    Check(SplitCommandLine(line) == words);
    return 0;
}
