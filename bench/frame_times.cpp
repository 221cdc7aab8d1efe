// Every main-loop iteration's time (logic and draw) of a demo played on the headless back end as
// fast as the machine allows, one line each, for the plot of ./setup.sh bench:
//   brindlemoor-frame-times DEMO OUTPUT      OUTPUT gets "ITERATION MICROSECONDS" lines
// An iteration is timed from the end of the one before it (the first from the game's start), so a
// picture waiting for Space counts in the iteration after it.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/contract/framework.h"
#include "platform/contract/kit.h"
#include "platform/devices/headless/headless_device.h"
#include "platform/host/host.h"
#include "platform/scripts/script_session.h"
#include "shell/startup.h"

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point last;
std::vector<double> micros;
const char* outputPath = nullptr;

void OnIteration(unsigned long) {
    const Clock::time_point now = Clock::now();
    micros.push_back(std::chrono::duration<double, std::micro>(now - last).count());
    last = now;
}

int OnGameEnd(int exitCode) {
    std::FILE* out = std::fopen(outputPath, "w");
    if (out == nullptr) {
        std::fprintf(stderr, "brindlemoor-frame-times: cannot write %s\n", outputPath);
        return 1;
    }
    for (size_t i = 0; i < micros.size(); ++i) std::fprintf(out, "%zu %.1f\n", i + 1, micros[i]);
    const bool written = std::fclose(out) == 0;
    if (!written) std::fprintf(stderr, "brindlemoor-frame-times: cannot write %s\n", outputPath);
    return written ? exitCode : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: brindlemoor-frame-times DEMO OUTPUT\n");
        return 2;
    }
    std::string error;
    UseDevice(HeadlessDevice());
    if (!PlayScriptFile(argv[1], false, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    outputPath = argv[2];
    SetKitRootPath(BRINDLEMOOR_ARTWORK_DIR);
    SetIterationHook(OnIteration);
    SetGameEndHook(OnGameEnd);
    char* gameArgv[] = {argv[0], nullptr};
    last = Clock::now();
    return RunGame(1, gameArgv, GameMain);
}
