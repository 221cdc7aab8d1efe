// Every main-loop iteration's time (logic and draw) of a script or demo played on the headless
// device as fast as the machine allows, and the pixel floor (pixel_floor.h) measured in the same
// process just before and just after the play, so that the two are set side by side at the same
// moment of a shared machine:
//   brindlemoor-frame-times SCRIPT OUTPUT
// OUTPUT gets "ITERATION MICROSECONDS" lines. The last line printed sums them up:
//   "N iterations: mean M us, median D us, slowest S us; pixel floor: mean F us, median G us"
// An iteration is timed from the end of the one before it, so a picture waiting for Space counts in
// the iteration after it; the first, which holds the game's start-up, is left out of the sums.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "pixel_floor.h"
#include "platform/contract/framework.h"
#include "platform/contract/kit.h"
#include "platform/devices/headless/headless_device.h"
#include "platform/host/host.h"
#include "platform/scripts/script_runner.h"
#include "shell/startup.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int floorRounds = 300;  // before the play, and again after it

Clock::time_point last;
std::vector<double> micros;
std::vector<double> floorMicros;
const char* outputPath = nullptr;
PixelFloor pixelFloor;
volatile uint8_t floorPixel;

void MeasureFloor() {
    for (int i = 0; i < floorRounds / 10; ++i) floorPixel = pixelFloor.Draw();  // warmed up first
    for (int i = 0; i < floorRounds; ++i) {
        const Clock::time_point start = Clock::now();
        floorPixel = pixelFloor.Draw();
        floorMicros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
}

double Mean(const std::vector<double>& values) {
    double sum = 0.0;
    for (double v : values) sum += v;
    return values.empty() ? 0.0 : sum / double(values.size());
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

void OnIteration(unsigned long) {
    const Clock::time_point now = Clock::now();
    micros.push_back(std::chrono::duration<double, std::micro>(now - last).count());
    last = now;
}

int OnGameEnd(int exitCode) {
    MeasureFloor();
    std::FILE* out = std::fopen(outputPath, "w");
    if (out == nullptr) {
        std::fprintf(stderr, "brindlemoor-frame-times: cannot write %s\n", outputPath);
        return 1;
    }
    for (size_t i = 0; i < micros.size(); ++i) std::fprintf(out, "%zu %.1f\n", i + 1, micros[i]);
    const bool written = std::fclose(out) == 0;
    if (!written) {
        std::fprintf(stderr, "brindlemoor-frame-times: cannot write %s\n", outputPath);
        return 1;
    }
    const std::vector<double> played(micros.begin() + (micros.empty() ? 0 : 1), micros.end());
    std::printf(
        "%zu iterations: mean %.1f us, median %.1f us, slowest %.1f us; pixel floor: mean %.1f us, median %.1f us\n",
        played.size(), Mean(played), Median(played),
        played.empty() ? 0.0 : *std::max_element(played.begin(), played.end()), Mean(floorMicros), Median(floorMicros));
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: brindlemoor-frame-times SCRIPT OUTPUT\n");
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
    MeasureFloor();
    char* gameArgv[] = {argv[0], nullptr};
    last = Clock::now();
    return RunGame(1, gameArgv, GameMain);
}
