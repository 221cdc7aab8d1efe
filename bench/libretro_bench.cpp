// What the libretro core's states cost where a front end asks for one every frame (rewind keeps
// one a frame, run-ahead saves, runs ahead and loads back each frame): a state saved and loaded in
// flight and on a picture waiting for its key (which is run again to its wait when loaded from
// elsewhere), against one frame of play. The core is loaded as a front end loads it.
//   build/bench/brindlemoor-libretro-bench
#include <benchmark/benchmark.h>

#include <libretro.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core_front_end.h"

namespace {

KeyPress Down(unsigned keycode) { return {true, keycode, 0}; }
KeyPress Up(unsigned keycode) { return {false, keycode, 0}; }

// The core on its title, in flight (turn the first), or on the retry picture after a crash.
enum class Place { Flight, Retry };

void GoTo(Place place) {
    static bool loaded = false;
    std::string why;
    if (!loaded && !CoreFrontEnd::Load(BRINDLEMOOR_LIBRETRO_CORE, &why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        std::exit(1);
    }
    loaded = true;
    CoreFrontEnd& core = FrontEnd();
    core.heldKeys.clear();
    if (!core.StartGame()) std::exit(1);
    core.Run({Down(RETROK_SPACE)});
    core.Run({Up(RETROK_SPACE)});
    // Straight on, the craft meets the first wall after some 90 iterations.
    for (int i = 0; i < (place == Place::Flight ? 30 : 120); ++i) core.Run();
    core.ForgetSound();
}

void FrameOfPlay(benchmark::State& state) {
    GoTo(Place::Flight);
    for (auto _ : state) {
        FrontEnd().Run();
        FrontEnd().ForgetSound();
        if (state.iterations() % 40 == 39) {
            state.PauseTiming();
            GoTo(Place::Flight);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(FrameOfPlay);

void Save(benchmark::State& state) {
    GoTo(Place(state.range(0)));
    std::vector<uint8_t> buffer(FrontEnd().StateSize());
    for (auto _ : state) {
        if (!FrontEnd().SaveInto(buffer)) state.SkipWithError("no state saved");
    }
    state.counters["bytes"] = double(buffer.size());
}
BENCHMARK(Save)->ArgName("retry")->Arg(int(Place::Flight))->Arg(int(Place::Retry));

// Loaded where it was saved: run-ahead's load, each frame.
void LoadInPlace(benchmark::State& state) {
    GoTo(Place(state.range(0)));
    const std::vector<uint8_t> saved = FrontEnd().Save();
    for (auto _ : state) {
        if (!FrontEnd().Restore(saved)) state.SkipWithError("the state was refused");
    }
}
BENCHMARK(LoadInPlace)->ArgName("retry")->Arg(int(Place::Flight))->Arg(int(Place::Retry));

// Run-ahead of one frame: save, run the frame, load back, run it again.
void RunAheadFrame(benchmark::State& state) {
    GoTo(Place(state.range(0)));
    std::vector<uint8_t> buffer(FrontEnd().StateSize());
    for (auto _ : state) {
        FrontEnd().SaveInto(buffer);
        FrontEnd().Run();
        FrontEnd().Restore(buffer);
        FrontEnd().Run();
        FrontEnd().ForgetSound();
        if (state.iterations() % 20 == 19) {
            state.PauseTiming();
            GoTo(Place(state.range(0)));
            state.ResumeTiming();
        }
    }
}
BENCHMARK(RunAheadFrame)->ArgName("retry")->Arg(int(Place::Flight))->Arg(int(Place::Retry));

// Rewinding into a waiting picture from flight: the picture's iteration is run again to its wait.
void LoadIntoWaitingPicture(benchmark::State& state) {
    GoTo(Place::Retry);
    const std::vector<uint8_t> onPicture = FrontEnd().Save();
    FrontEnd().Run({Down(RETROK_SPACE)});
    FrontEnd().Run({Up(RETROK_SPACE)});
    for (int i = 0; i < 10; ++i) FrontEnd().Run();
    const std::vector<uint8_t> inFlight = FrontEnd().Save();
    for (auto _ : state) {
        FrontEnd().Restore(onPicture);
        state.PauseTiming();
        FrontEnd().Restore(inFlight);
        state.ResumeTiming();
    }
}
BENCHMARK(LoadIntoWaitingPicture);

}  // namespace

BENCHMARK_MAIN();
