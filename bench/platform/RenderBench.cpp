// The demo scene rendered offscreen at 540x960 (SDL's offscreen driver; Mesa's software
// renderer here) with 200 and 2,000 moving models: time per frame (engine frame, render and
// present, waiting for the GPU), draw calls per frame and heap allocations per frame (the whole
// engine frame: behaviours, UI, effects and rendering).
//
//   build-*/bench/platform/platform_bench

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "bench/support/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/platform/demo/Demo.h"
#include "engine/platform/render/Renderer.h"

namespace {

void BM_DemoFrame(benchmark::State& state) {
  engine::EngineOptions eo;
  eo.headless = false;
  eo.echoLog = false;
  engine::Engine engine(eo);
  engine.log().AddSink([](engine::LogLevel, std::string_view) {});
  engine::DemoOptions demo;
  demo.crowd = static_cast<int>(state.range(0));
  engine::BuildDemoScene(engine, demo);
  engine::PlatformOptions po;
  po.offscreen = true;
  po.audio = false;
  po.sdlInput = false;
  po.vsync = false;
  std::string error;
  auto session = engine::PlatformSession::Open(engine, po, &error);
  if (!session) {
    state.SkipWithError(("no OpenGL context: " + error).c_str());
    return;
  }
  // Warm up: buffers grow to their size, the crowd spreads out.
  for (int i = 0; i < 30; ++i) session->Frame(1.0f / 60.0f);
  session->Finish();
  long draws = 0, instances = 0, culled = 0, frames = 0;
  const uint64_t allocationsBefore = bench_support::AllocationCount();
  for (auto _ : state) {
    session->Frame(1.0f / 60.0f);
    session->Finish();
    const engine::RenderStats& s = session->Stats();
    draws += s.drawCalls;
    instances += s.meshInstances;
    culled += s.culled;
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench_support::AllocationCount() - allocationsBefore) / static_cast<double>(frames);
  state.counters["draw_calls"] = static_cast<double>(draws) / static_cast<double>(frames);
  state.counters["instances"] = static_cast<double>(instances) / static_cast<double>(frames);
  state.counters["culled_parts"] = static_cast<double>(culled) / static_cast<double>(frames);
  state.SetLabel(session->GlDriver());
}
BENCHMARK(BM_DemoFrame)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
