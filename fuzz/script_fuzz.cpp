// Feeds bytes to the replay tool's script reader. A script is either taken whole, with every line
// well formed, or refused with a message naming the script and the line, and nothing kept.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/script.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ScriptLine> lines;
    std::string error;
    if (!ParseScript(text, "fuzz.script", &lines, &error)) {
        Check(lines.empty());
        Check(error.compare(0, 12, "fuzz.script:") == 0);
        return 0;
    }
    uint64_t previous = 0;
    for (const ScriptLine& line : lines) {
        Check(line.lineNumber > previous);
        previous = line.lineNumber;
        if (line.command == ScriptCommand::Dump) Check(!line.path.empty());
    }
    return 0;
}
