// The stress scene's first frame, in which its pools fill: BM_StressFirstFrame/N/M loads the
// scene, applies the stress load of N enemies and M bullets (pools of N enemies, M + 150 bullets
// and 2M hit sparks) and runs the first frame, timed from the load to the frame's end (wall time).
// The pools fill in time linear in what they make: doubling N about doubles the time, and
// 20,000 enemies with 5,000 bullets take well under a second.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>

#include "app/StressLoad.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "game/GameSetup.h"

namespace {

engine::Content* StressContent(std::string& problems) {
  static engine::Content* content = [] {
    game::RegisterAllTypes();
    auto* c = new engine::Content();
    if (c->LoadFolder(engine::FindContentDir())) c->AppendToBuildList(app::StressLoad::kSceneName);
    return c;
  }();
  if (!content->Ok()) {
    std::ostringstream s;
    content->Problems().Print(s);
    problems = s.str();
    return nullptr;
  }
  return content;
}

void BM_StressFirstFrame(benchmark::State& state) {
  std::string problems;
  engine::Content* content = StressContent(problems);
  if (!content) return state.SkipWithError(problems.c_str());
  const app::StressCounts load{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
  for (auto _ : state) {
    engine::EngineOptions o;
    o.seed = 1;
    o.echoLog = false;
    auto e = std::make_unique<engine::Engine>(o);
    game::SetUpEngine(*e, *content);
    const auto start = std::chrono::steady_clock::now();
    e->scenes().LoadImmediately(e->scenes().IndexOf(app::StressLoad::kSceneName));
    std::string error;
    if (!app::StressLoad::Apply(*e, load, 1, error)) return state.SkipWithError(error.c_str());
    e->RunFrame(1.0f / 60.0f);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}
BENCHMARK(BM_StressFirstFrame)
    ->Args({2500, 5000})
    ->Args({5000, 5000})
    ->Args({10000, 5000})
    ->Args({20000, 5000})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
