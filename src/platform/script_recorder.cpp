/*
 * Turns a running game's events and iterations into the text of a demo. Create must succeed first;
 * while file is null the event, iteration and finish calls do nothing. Iterations are only counted
 * as they begin, and WriteTicks turns the count into tick lines before an event, a flush or the
 * end is written, which keeps events and iterations in their true order. Finish adds the outcome
 * line, without which ParseLines refuses the demo.
 */
#include "platform/script_recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/kit_events.h"
#include "platform/os/os.h"
#include "platform/script.h"

namespace {

constexpr int maxNumberedNames = 9999;

// NAME.ext -> NAME-0001.ext; a dot that starts the file name is not an extension.
std::string NumberedName(const std::string& path, int number) {
    size_t slash = path.find_last_of('/');
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.find_last_of('.');
    // A dot in a folder name is no extension either. With number 7, "demos/run.txt" gives
    // "demos/run-0007.txt", and "a.b/run" has its dot before the name starts, so it gives
    // "a.b/run-0007".
    if (dot == std::string::npos || dot <= nameStart) dot = path.size();
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "-%04d", number);
    return path.substr(0, dot) + suffix + path.substr(dot);
}

}  // namespace

ScriptRecorder::~ScriptRecorder() {
    // Pending ticks and the outcome line are not written here; only Finish does that.
    if (file != nullptr) std::fclose(file);
}

bool ScriptRecorder::Create(const std::string& wanted, const std::string& gameWords, std::string* usedPath,
                            std::string* error) {
    for (int number = 0; number <= maxNumberedNames; ++number) {
        std::string candidate = number == 0 ? wanted : NumberedName(wanted, number);
        // Binary: a demo is the same bytes on every system.
        int fd = OpenNewFile(candidate.c_str());
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0 || (file = fdopen(fd, "wb")) == nullptr) {
            if (fd >= 0) close(fd);
            if (error != nullptr) *error = candidate + ": cannot write the demo (" + std::strerror(errno) + ")";
            return false;
        }
        path = candidate;
        if (usedPath != nullptr) *usedPath = candidate;
        // Both lines start with '#', so the parser drops them as comments after checking the first
        // against the header.
        std::fprintf(file, "%s\n# game words:%s%s\n", demoHeader, gameWords.empty() ? "" : " ", gameWords.c_str());
        Flush();
        return true;
    }
    if (error != nullptr) *error = wanted + ": every name up to " + NumberedName(wanted, maxNumberedNames) + " is taken";
    return false;
}

void ScriptRecorder::WriteTicks() {
    // With no iteration pending the event count must stay, since those events still share one gap
    // between ticks.
    if (ticksPending == 0) return;
    // A tick line holds at most 2147483647 iterations.
    while (ticksPending > 0) {
        // 3000000000 pending iterations become "tick 2147483647" and "tick 852516353".
        uint64_t run = ticksPending > 0x7FFFFFFFu ? 0x7FFFFFFFu : ticksPending;
        std::fprintf(file, "tick %llu\n", static_cast<unsigned long long>(run));
        ticksPending -= run;
    }
    eventsSinceTick = 0;
}

void ScriptRecorder::Flush() {
    std::fflush(file);
    lastFlush = std::chrono::steady_clock::now();
}

void ScriptRecorder::Event(const char* command, const char* key) {
    if (file == nullptr) return;
    WriteTicks();
    // Events delivered one by one to a waiting screen never crowd the queue, but the replay tool
    // counts every line since the last tick: an empty tick starts the count again.
    if (eventsSinceTick == uint32_t(kitEventCapacity)) {
        std::fputs("tick 0\n", file);
        eventsSinceTick = 0;
    }
    if (key != nullptr) {
        std::fprintf(file, "%s %s\n", command, key);
    } else {
        std::fprintf(file, "%s\n", command);
    }
    ++eventsSinceTick;
}

void ScriptRecorder::Close() {
    if (file == nullptr) return;
    WriteTicks();
    std::fputs("close\n", file);
    Flush();
}

void ScriptRecorder::IterationEnds() {
    if (file == nullptr) return;
    // Flushing may split one stretch of iterations over several tick lines; their sum stays the
    // same.
    if (std::chrono::steady_clock::now() - lastFlush < std::chrono::seconds(1)) return;
    WriteTicks();
    Flush();
}

void ScriptRecorder::ScreenShown() {
    if (file == nullptr) return;
    WriteTicks();
    Flush();
}

void ScriptRecorder::Finish(const std::string& finalOutcome) {
    if (file == nullptr) return;
    WriteTicks();
    std::fprintf(file, "%s%s\n", demoFinalPrefix, finalOutcome.c_str());
    std::fclose(file);
    // Later calls, and the destructor, then leave the closed stream alone.
    file = nullptr;
}
