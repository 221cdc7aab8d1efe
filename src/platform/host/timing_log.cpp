/*
 * Appends one line per event to a log that exists only when the environment names a path; with no
 * log open, the logging calls return at once. A present is measured in two halves:
 * TimingBeforePresent takes the processor time first, and LogPresent subtracts it afterwards.
 */
#include "platform/host/timing_log.h"

#include <cstdio>
#include <cstdlib>

#include "platform/os/clock.h"
#include "platform/os/os.h"

namespace {

std::FILE* timingLog = nullptr;

}  // namespace

void OpenTimingLog() {
    const char* path = std::getenv("BRINDLEMOOR_TIMING_LOG");
    // A log already open is kept, as opening it again with "w" would empty it.
    if (path == nullptr || *path == '\0' || timingLog != nullptr) return;
    timingLog = OpenFile(path, "w");
    if (timingLog == nullptr) std::fprintf(stderr, "Cannot write the timing log %s\n", path);
}

void CloseTimingLog() {
    if (timingLog != nullptr) std::fclose(timingLog);
    timingLog = nullptr;
}

void LogKeyDown(uint8_t scanCode) {
    if (timingLog == nullptr) return;
    std::fprintf(timingLog, "key %lld %d\n", (long long)WallClockMicros(), int(scanCode));
    // Flushed line by line, so what was logged is in the file even if the game ends abruptly.
    std::fflush(timingLog);
}

void LogNote(const char* line) {
    if (timingLog == nullptr) return;
    std::fprintf(timingLog, "%s\n", line);
    std::fflush(timingLog);
}

int64_t TimingBeforePresent() { return timingLog != nullptr ? ProcessorMicros() : 0; }

void LogPresent(int64_t processorBefore) {
    if (timingLog == nullptr) return;
    // Read before the line is written, so that the cost of logging stays out of this frame's
    // figure.
    const int64_t processor = ProcessorMicros();
    std::fprintf(timingLog, "present %lld %lld %lld\n", (long long)WallClockMicros(), (long long)processor,
                 (long long)(processor - processorBefore));
    std::fflush(timingLog);
}
