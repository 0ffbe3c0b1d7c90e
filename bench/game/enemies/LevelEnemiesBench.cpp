// The Level scene's whole clock with the scripted character of the enemy end-to-end test: the
// mean cost of a frame (engine, enemies, spawner and script) and heap allocations per frame after
// the first minute, and over the last stretch, when every kind has been out of its pool (an
// object's first hand-out may allocate: its effects' particle storage, its first routines).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/support/AllocCounter.h"
#include "tests/game/enemies/LevelRun.h"

namespace {

constexpr double kLateSeconds = 440.0;

void BM_LevelEnemiesWholeClock(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    enemy_test::LevelRun run(7);
    std::string problems;
    if (!run.Load(problems)) {
      state.SkipWithError(problems.c_str());
      return;
    }
    // The first minute after landing warms the pools, the event lists and the crowd.
    while (run.GameTime() < enemy_test::LevelRun::kLandingSeconds + 60.0) run.Frame();
    state.ResumeTiming();
    const uint64_t allocsBefore = bench_support::AllocationCount();
    uint64_t lateBefore = 0;
    long frames = 0;
    long lateFrames = 0;
    while (!run.Done()) {
      // The last stretch: every kind has been out of its pool at least once.
      if (lateFrames == 0 && run.GameTime() >= kLateSeconds) lateBefore = bench_support::AllocationCount();
      if (run.GameTime() >= kLateSeconds) ++lateFrames;
      run.Frame();
      ++frames;
    }
    const uint64_t allocs = bench_support::AllocationCount() - allocsBefore;
    const uint64_t lateAllocs = bench_support::AllocationCount() - lateBefore;
    state.PauseTiming();
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["frame_s"] = benchmark::Counter(
        static_cast<double>(frames), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["spawned"] = run.figures.spawned;
    state.counters["peak_alive"] = run.figures.peakAlive;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    state.counters["late_allocs_per_frame"] = static_cast<double>(lateAllocs) / static_cast<double>(lateFrames);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LevelEnemiesWholeClock)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
