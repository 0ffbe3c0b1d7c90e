// Whole frames of the game's simulation, headless (everything but drawing), on the game's content:
//   BM_LevelPeakLoad      the Level scene, the autoplay bot playing, held at the game's peak load
//                         (150 enemies out in the last stage's mix, shooters and their bullets
//                         included, 100 of the hero's bullets in flight; app/StressLoad.h)
//   BM_StressFrame/N/M    the stress scene with N enemies chasing the hero and M bullets in flight
//   BM_FloorKernel/N/M    the structure-of-arrays reference (FloorKernel.h) at the same N and M
//   BM_AutoplayLevel      one full level of autoplay from a fresh install's launch: wall time
// Counters: frame_ms (wall time per frame), us_per_enemy (frame time / N), allocs_per_frame (heap
// allocations per measured frame, steady play), enemies and bullets (mean out per frame).
// Each load is warmed up first: the drop-in, the pools' first hand-outs and the crowd's build-up.
// Profiling only the measured frames: DS_PERF_CTL names perf's control fifo, e.g.
//   mkfifo /tmp/ctl && DS_PERF_CTL=/tmp/ctl perf record -D -1 --control fifo:/tmp/ctl -g ./bench_game_frame
// and the frame benchmarks enable the profiler around their measured frames only.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "app/Autoplay.h"
#include "app/RunSummary.h"
#include "app/StressLoad.h"
#include "bench/game/frame/FloorKernel.h"
#include "bench/support/AllocCounter.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "game/GameSetup.h"
#include "game/enemies/EnemyPool.h"
#include "game/enemies/EnemySpawner.h"
#include "game/records/EnemyPatternScriptable.h"
#include "game/flow/LevelManager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMeasuredFrames = 600;

// The content, loaded once per use; `withStress` has the stress scene appended to its build list
// (the other one keeps the game's own, so the scene rotation is the game's).
engine::Content* LoadedContent(std::string& problems, bool withStress = false) {
  auto load = [](bool stress) {
    game::RegisterAllTypes();
    auto* c = new engine::Content();
    if (c->LoadFolder(engine::FindContentDir()) && stress) c->AppendToBuildList(app::StressLoad::kSceneName);
    return c;
  };
  static engine::Content* plain = load(false);
  static engine::Content* stress = load(true);
  engine::Content* content = withStress ? stress : plain;
  if (!content->Ok()) {
    std::ostringstream s;
    content->Problems().Print(s);
    problems = s.str();
    return nullptr;
  }
  return content;
}

// An engine set up as the executable sets it up, in a scene of the content.
struct Game {
  explicit Game(engine::Content& content, uint64_t seed = 1) {
    engine::EngineOptions o;
    o.seed = seed;
    o.echoLog = false;
    engine = std::make_unique<engine::Engine>(o);
    game::SetUpEngine(*engine, content);
  }
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<app::AutoplayBot> bot;
};

// Runs frames until the load is out and has run `settleSeconds` more (or `limitSeconds` passed).
bool WarmUp(engine::Engine& e, app::StressCounts want, double settleSeconds, double limitSeconds) {
  double reachedAt = -1.0;
  while (e.time().Now() < limitSeconds) {
    e.RunFrame(kFrame);
    const app::StressCounts now = app::StressLoad::Current(e);
    if (reachedAt < 0.0 && now.enemies >= want.enemies && now.bullets >= want.bullets * 9 / 10) reachedAt = e.time().Now();
    if (reachedAt >= 0.0 && e.time().Now() >= reachedAt + settleSeconds) return true;
  }
  return false;
}

// Tells perf (see the top) to start or stop sampling; nothing without DS_PERF_CTL.
void PerfControl(const char* command) {
  static FILE* ctl = [] {
    const char* path = std::getenv("DS_PERF_CTL");
    return path && *path ? std::fopen(path, "w") : nullptr;
  }();
  if (!ctl) return;
  std::fputs(command, ctl);
  std::fflush(ctl);
}

// The measured frames, with the counters every frame benchmark reports.
void MeasureFrames(benchmark::State& state, engine::Engine& e, int enemiesForCost) {
  double enemies = 0.0, bullets = 0.0;
  long frames = 0;
  PerfControl("enable\n");
  const uint64_t allocsBefore = bench_support::AllocationCount();
  for (auto _ : state) {
    e.RunFrame(kFrame);
    state.PauseTiming();
    const app::StressCounts now = app::StressLoad::Current(e);
    enemies += now.enemies;
    bullets += now.bullets;
    ++frames;
    state.ResumeTiming();
  }
  PerfControl("disable\n");
  // PauseTiming itself allocates nothing; what is counted is the frames'.
  const double allocs = static_cast<double>(bench_support::AllocationCount() - allocsBefore);
  state.counters["allocs_per_frame"] = allocs / static_cast<double>(frames);
  state.counters["enemies"] = enemies / static_cast<double>(frames);
  state.counters["bullets"] = bullets / static_cast<double>(frames);
  state.counters["frame_ms"] =
      benchmark::Counter(1e-3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["us_per_enemy"] = benchmark::Counter(1e-6 * enemiesForCost, benchmark::Counter::kIsIterationInvariantRate |
                                                                                   benchmark::Counter::kInvert);
}

void BM_LevelPeakLoad(benchmark::State& state) {
  std::string problems;
  engine::Content* content = LoadedContent(problems);
  if (!content) return state.SkipWithError(problems.c_str());
  Game g(*content, 1);
  g.bot = std::make_unique<app::AutoplayBot>(*g.engine, 1);
  g.bot->Attach();
  g.engine->scenes().LoadImmediately(g.engine->scenes().IndexOf("Level"));
  const app::StressCounts load{150, 100};
  std::string error;
  if (!app::StressLoad::Apply(*g.engine, load, 1, error, /*sizeEnemyPools=*/false)) return state.SkipWithError(error.c_str());
  // The peak comes in the last stage, with every kind out: the working copy of the pattern (made
  // when the pool starts, in the first frame) takes the spawner's last schedule step at once.
  g.engine->RunFrame(kFrame);
  game::EnemyPool* pool = game::EnemyPool::Instance.Get();
  game::EnemySpawner* spawner = g.engine->scene().FindObjectOfType<game::EnemySpawner>();
  if (!pool || !pool->enemyPatternInstance || !spawner || spawner->ratiosToUse.empty()) {
    return state.SkipWithError("the Level scene has no enemy pool or spawner schedule");
  }
  const auto& last = spawner->ratiosToUse.back().indexAndRatios;
  auto& kinds = pool->enemyPatternInstance->enemyPattern;
  for (size_t i = 0; i < kinds.size() && i < last.size(); ++i) kinds[i].ratio = static_cast<int>(last[i].y);
  // Beyond the first 80 s every kind has been handed out once (first hand-outs may allocate) and
  // the drops lying about have reached their usual number (more bodies than ever grow the physics'
  // lists); the measured frames end before the clock's first stage boundary.
  if (!WarmUp(*g.engine, load, 80.0, 170.0)) return state.SkipWithError("the peak load was not reached");
  MeasureFrames(state, *g.engine, load.enemies);
}
BENCHMARK(BM_LevelPeakLoad)->Unit(benchmark::kMillisecond)->Iterations(kMeasuredFrames);

void BM_StressFrame(benchmark::State& state) {
  std::string problems;
  engine::Content* content = LoadedContent(problems, true);
  if (!content) return state.SkipWithError(problems.c_str());
  const app::StressCounts load{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
  Game g(*content, 1);
  g.engine->scenes().LoadImmediately(g.engine->scenes().IndexOf(app::StressLoad::kSceneName));
  std::string error;
  if (!app::StressLoad::Apply(*g.engine, load, 1, error)) return state.SkipWithError(error.c_str());
  if (!WarmUp(*g.engine, load, 30.0, 150.0)) return state.SkipWithError("the stress load was not reached");
  MeasureFrames(state, *g.engine, load.enemies);
}
BENCHMARK(BM_StressFrame)
    ->Args({200, 100})
    ->Args({2000, 1000})
    ->Args({5000, 2000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kMeasuredFrames / 2);

void BM_FloorKernel(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  bench_floor::FloorKernel kernel(n, static_cast<int>(state.range(1)));
  for (int i = 0; i < 600; ++i) kernel.Step(kFrame);  // the crowd closes in
  const long hitsBefore = kernel.Hits();
  for (auto _ : state) kernel.Step(kFrame);
  state.counters["hits_per_frame"] = static_cast<double>(kernel.Hits() - hitsBefore) / static_cast<double>(state.iterations());
  state.counters["frame_ms"] =
      benchmark::Counter(1e-3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["us_per_enemy"] =
      benchmark::Counter(1e-6 * n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FloorKernel)
    ->Args({200, 100})
    ->Args({2000, 1000})
    ->Args({5000, 2000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kMeasuredFrames * 2);

// One full level of autoplay from a fresh install (settings in memory): logo, loading, the
// tutorial skipped, the menu's start button, the whole level until it ends (see RunSummary.h).
void BM_AutoplayLevel(benchmark::State& state) {
  std::string problems;
  engine::Content* content = LoadedContent(problems);
  if (!content) return state.SkipWithError(problems.c_str());
  for (auto _ : state) {
    Game g(*content, 1);
    g.bot = std::make_unique<app::AutoplayBot>(*g.engine, 1);
    g.bot->Attach();
    g.engine->scenes().LoadImmediately(0);
    app::RunRecorder recorder(*g.engine, 1);
    const auto start = std::chrono::steady_clock::now();
    // Allocations in steady play: in the level, from its second minute to its end.
    uint64_t steadyAllocs = 0;
    long steadyFrames = 0;
    while (recorder.LevelsEnded() < 1 && recorder.Frames() < 60L * 60 * 20) {
      const uint64_t before = bench_support::AllocationCount();
      g.engine->RunFrame(kFrame);
      const uint64_t after = bench_support::AllocationCount();
      recorder.AfterFrame(0.0);
      const game::LevelManager* level = game::LevelManager::Instance.Get();
      if (level && level->CurrentTime() > 60.0f && g.engine->time().TimeScale() > 0.0f) {
        steadyAllocs += after - before;
        ++steadyFrames;
      }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    const app::RunSummary s = recorder.Summary(wall, g.bot.get());
    state.counters["wall_s"] = wall;
    state.counters["frames"] = static_cast<double>(s.outcome.frames);
    state.counters["game_s"] = s.outcome.gameSeconds;
    state.counters["kills"] = s.outcome.kills;
    state.counters["peak_enemies"] = s.outcome.peakEnemies;
    state.counters["steady_allocs_per_frame"] =
        steadyFrames ? static_cast<double>(steadyAllocs) / static_cast<double>(steadyFrames) : 0.0;
    std::fprintf(stderr, "%s\n", s.Line().c_str());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AutoplayLevel)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
