// WebAssembly under Emscripten. In node (the replay tool) the program is its .js file, so its
// folder is the one the artwork was copied beside; in a page the program sits at the root of the
// files packed into it.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/os/os.h"
#include "platform/os/os_internal.h"

namespace {

// Writes the folder into buffer (size bytes, always terminated); returns its length in bytes.
// clang-format off
EM_JS(int, ProgramFolder, (char* buffer, int size), {
    var folder = "/";
    if (typeof process === "object" && process.argv && process.argv.length > 1) {
        var path = require("path");
        folder = path.dirname(path.resolve(process.argv[1]));
    }
    stringToUTF8(folder, buffer, size);
    return lengthBytesUTF8(folder);
});
// clang-format on

}  // namespace

std::string ExecutableDirectory() {
    std::vector<char> buffer(256);
    int length = ProgramFolder(buffer.data(), int(buffer.size()));
    if (length >= int(buffer.size())) {
        buffer.resize(size_t(length) + 1);
        length = ProgramFolder(buffer.data(), int(buffer.size()));
    }
    return std::string(buffer.data(), size_t(length));
}

// Node hands the program its words already split, and a page has no command line.
void UseBinaryStandardStreams() {}

void ShowStandardStreams(const char*) {}

void EndProcessNow(int exitCode) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(exitCode);
}

bool ProcessCommandLine(std::string*, std::string*) { return false; }

// There are no child processes here: a timedemo under node goes without its warm-up pass.
bool RunQuietCopy(char**) { return false; }
bool IsQuietCopy() { return false; }

// The page saves screenshots as downloads.
std::string PicturesFolder() { return std::string(); }
std::string SettingsFolder() { return std::string(); }

bool ReplaceFileWith(const char* from, const char* to) { return std::rename(from, to) == 0; }

void ReportFailedWrites() {}

bool WatchStopRequests(void (*)(int)) { return false; }

// Node ends the program on a signal without a word to it: nothing to arrange.
void ArrangeTemporaryRemovalOnStop() {}

void EndChildProcess(int) {}
