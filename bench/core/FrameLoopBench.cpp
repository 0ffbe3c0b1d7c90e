// The frame loop's cost per behaviour, and heap allocations per frame in steady state.
//
// 10,000 behaviours: most only step each frame; one in ten also runs a physics step; one in
// fifty recycles itself like a pooled bullet (deactivate, move, reactivate) and restarts a routine
// on enable, the pattern of pooled objects.

#include <benchmark/benchmark.h>

#include "bench/support/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

struct Mover : Component {
  float speed = 1.0f;
  void OnUpdate() override {
    Vec3 p = transform().LocalPosition();
    p.x += speed * engine().time().DeltaTime();
    transform().SetLocalPosition(p);
  }
};

struct Physical : Component {
  Vec3 velocity{0, 0, 1};
  void OnFixedUpdate() override {
    transform().SetLocalPosition(transform().LocalPosition() + velocity * engine().time().DeltaTime());
  }
};

Event<int> gSpawned;

struct Recycler : Component {
  int frames = 0;
  int seen = 0;
  void Seen(int n) { seen += n; }
  void OnCreate() override { Listen(gSpawned, Handler<int>::Of<&Recycler::Seen>(this)); }
  void OnEnable() override { StartRoutine(Blink()); }
  Routine Blink() {
    co_await WaitSeconds{0.1f};
    ++frames;
  }
  void OnUpdate() override {
    if (++frames % 30 == 0) {
      gameObject().SetActive(false);
      transform().SetPosition(Vec3(0));
      gameObject().SetActive(true);
      gSpawned.Raise(1);
    }
  }
};

void Populate(Engine& e, int count) {
  for (int i = 0; i < count; ++i) {
    GameObject* o = e.scene().CreateObject("b");
    if (i % 50 == 0) {
      o->AddComponent<Recycler>();
    } else if (i % 10 == 0) {
      o->AddComponent<Physical>();
    } else {
      o->AddComponent<Mover>();
    }
  }
}

void BM_FrameLoop(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  EngineOptions opt;
  opt.echoLog = false;
  Engine e(opt);
  Populate(e, count);
  e.Step(120);  // warm up: every list, pool and routine frame reaches its steady size
  uint64_t frames = 0;
  uint64_t allocBefore = bench_support::AllocationCount();
  for (auto _ : state) {
    e.Step();
    ++frames;
  }
  uint64_t allocs = bench_support::AllocationCount() - allocBefore;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
  // Seconds per behaviour-frame, printed in ns.
  state.counters["per_behaviour"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameLoop)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
