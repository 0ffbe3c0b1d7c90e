// The ground markers in steady play:
//   BM_AimStripAiming  a boss's aim strip growing toward a hero that circles it, put back on its start
//                      every 1.2 s (one aim) and frozen for half a second of the shot in between
//   BM_AimStripStill   the same strip once its end has reached a hero standing still
// Counters: frame_us (a whole engine frame with the strip in it), builds_per_frame (mesh rebuilds) and
// allocs_per_frame (heap allocations per measured frame, after a first aim has grown the strip).

#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/support/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/arena/DynamicRectangleMeshGenerator.h"

namespace {

constexpr int kAimFrames = 72;     // 1.2 s
constexpr int kFrozenFrames = 30;  // the shot

struct StripScene {
  StripScene() {
    engine::EngineOptions o;
    o.echoLog = false;
    engine = std::make_unique<engine::Engine>(o);
    engine::Scene& scene = engine->scene();
    start = scene.CreateObject("AimStart");
    start->transform().SetPosition(engine::Vec3(0.0f, 0.05f, 1.5f));
    hero = scene.CreateObject("Hero");
    engine::GameObject* holder = scene.BeginBuild("AimStrip");
    holder->transform().SetPosition(engine::Vec3(0.0f, 0.05f, 0.0f));
    engine::GameObject* end = scene.CreateObject("AimEnd", &holder->transform());
    strip = holder->AddComponent<game::DynamicRectangleMeshGenerator>();
    strip->startPoint = start;
    strip->moveToTargetObjectMeshEndPoint = end;
    strip->targetObject = hero;
    strip->width = 1.6f;
    strip->extendSpeed = 25.0f;
    scene.EndBuild(*holder);
  }

  // One frame of the fight: the hero circles at 12 units; every aim starts from the start point.
  void Frame() {
    const float angle = 0.4f * static_cast<float>(frame) / 60.0f;
    hero->transform().SetPosition(engine::Vec3(12.0f * std::sin(angle), 0.0f, 12.0f * std::cos(angle)));
    const int phase = frame % (kAimFrames + kFrozenFrames);
    if (phase == 0) {
      strip->ResetEnPointPosition();
      strip->updateAimIndicator = true;
    } else if (phase == kAimFrames) {
      strip->updateAimIndicator = false;
    }
    engine->RunFrame(1.0f / 60.0f);
    ++frame;
  }

  std::unique_ptr<engine::Engine> engine;
  engine::GameObject* start = nullptr;
  engine::GameObject* hero = nullptr;
  game::DynamicRectangleMeshGenerator* strip = nullptr;
  int frame = 0;
};

void Measure(benchmark::State& state, StripScene& s, bool aiming) {
  const int buildsBefore = s.strip->BuildCount();
  const uint64_t allocsBefore = bench_support::AllocationCount();
  long frames = 0;
  for (auto _ : state) {
    if (aiming) {
      s.Frame();
    } else {
      s.engine->RunFrame(1.0f / 60.0f);
    }
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench_support::AllocationCount() - allocsBefore) / static_cast<double>(frames);
  state.counters["builds_per_frame"] =
      static_cast<double>(s.strip->BuildCount() - buildsBefore) / static_cast<double>(frames);
  state.counters["frame_us"] =
      benchmark::Counter(1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_AimStripAiming(benchmark::State& state) {
  StripScene s;
  for (int i = 0; i < 3 * (kAimFrames + kFrozenFrames); ++i) s.Frame();
  Measure(state, s, true);
}
BENCHMARK(BM_AimStripAiming)->Iterations(6000);

void BM_AimStripStill(benchmark::State& state) {
  StripScene s;
  s.hero->transform().SetPosition(engine::Vec3(0.0f, 0.0f, 14.0f));
  s.strip->ResetEnPointPosition();
  for (int i = 0; i < 120; ++i) s.engine->RunFrame(1.0f / 60.0f);
  Measure(state, s, false);
}
BENCHMARK(BM_AimStripStill)->Iterations(6000);

}  // namespace

BENCHMARK_MAIN();
