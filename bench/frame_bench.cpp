// Timings of the game's per-iteration work on the headless device: the wall walk and rasteriser,
// the whole frame, and the logic tick, from a few places in the maze.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "pixel_floor.h"
#include "maze/level_tree.h"
#include "maze/wall_textures.h"
#include "platform/contract/display.h"
#include "platform/devices/headless/headless_device.h"
#include "platform/host/host.h"
#include "platform/scripts/script_runner.h"
#include "platform/contract/kit.h"
#include "platform/contract/sound.h"
#include "platform/host/mixer.h"
#include "shell/frame.h"
#include "shell/game_reset.h"
#include "shell/player_control.h"
#include "shell/startup.h"
#include "world/game_state.h"

namespace {

struct Viewpoint {
    const char* name;
    Vec2 position;
    Vec2 heading;
};

// Looking along the longest corridors, where the most wall pieces are in view.
const Viewpoint viewpoints[] = {
    {"start", {140.0f, 20.0f}, {0.0f, 1.0f}},
    {"middle", {200.0f, 300.0f}, {0.0f, 1.0f}},
    {"south-west", {60.0f, 500.0f}, {0.6f, -0.8f}},
};

void StartOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    SetKitRootPath(BRINDLEMOOR_ARTWORK_DIR);
    std::vector<ScriptLine> lines;
    std::string error;
    ParseScript("press space\n", "bench", &lines, &error);
    UseDevice(HeadlessDevice());
    PlayScript(lines, "bench", false);
    static char name[] = "brindlemoor-bench";
    char* argv[] = {name, nullptr};
    StartGame(1, argv);
}

void LookFrom(const Viewpoint& v) {
    ResetGame();
    player.position = v.position;
    player.heading = v.heading;
    Normalize(player.heading);
    const float c = -0.5f, s = 0.8660254f;  // +-120 degrees, as the reset makes them
    player.leftEdgeNormal = {player.heading.x * c - player.heading.y * s, player.heading.x * s + player.heading.y * c};
    player.rightEdgeNormal = {player.heading.x * c + player.heading.y * s,
                              -player.heading.x * s + player.heading.y * c};
}

void Walls(benchmark::State& state) {
    StartOnce();
    LookFrom(viewpoints[state.range(0)]);
    session.mipMapped = (int32_t)state.range(1);
    for (auto _ : state) {
        session.farthestWallDepth = 0;
        bspRoot.DrawWalls();
        benchmark::DoNotOptimize(columnDepth);
    }
    session.mipMapped = 0;
    state.SetLabel(std::string(viewpoints[state.range(0)].name) + (state.range(1) ? " mip" : ""));
}
BENCHMARK(Walls)->ArgsProduct({{0, 1, 2}, {0, 1}});

void WholeFrame(benchmark::State& state) {
    StartOnce();
    LookFrom(viewpoints[state.range(0)]);
    for (auto _ : state) {
        DrawFrame();
        benchmark::DoNotOptimize(frameBuffer);
    }
    state.SetLabel(viewpoints[state.range(0)].name);
}
BENCHMARK(WholeFrame)->DenseRange(0, 2);

void Logic(benchmark::State& state) {
    StartOnce();
    for (auto _ : state) {
        state.PauseTiming();
        LookFrom(viewpoints[0]);
        state.ResumeTiming();
        for (int i = 0; i < 50; i++) LogicTick();
    }
}
BENCHMARK(Logic);

// The yardstick the timedemo's frames are measured against (pixel_floor.h).
void PixelFloor(benchmark::State& state) {
    static ::PixelFloor floor;
    for (auto _ : state) {
        benchmark::DoNotOptimize(floor.Draw());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(PixelFloor);

// An iteration's sound at its busiest: the music going, both loops, and every effect voice busy
// (explosions started again whenever they end). Its budget is an iteration, 1/60 s; the counter
// "budget%" is the share of it the mix takes, in per cent.
void MixIteration(benchmark::State& state) {
    StartOnce();
    SetFiringSound(true);
    int iteration = 0;
    for (auto _ : state) {
        if (iteration++ % 20 == 0) {
            for (int v = 0; v < effectVoices; ++v) PlaySoundEffect(SoundId::GuardianDestroyed, 40 * v, 0);
        }
        MixSoundIteration();
    }
    state.counters["budget%"] = benchmark::Counter(double(state.iterations()) / 6000.0,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    SetFiringSound(false);
}
BENCHMARK(MixIteration);

}  // namespace

BENCHMARK_MAIN();
