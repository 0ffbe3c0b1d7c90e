// The interface font atlas at start-up, both ways: generated from the DejaVu fonts (what every
// launch did before the atlas was baked at build time, and what other fonts still cost) and read
// from the bytes baked into the program (what a launch does now; the renderer then uploads it).
//
//   taskset -c 3 build-*/bench/platform/platform_bench --benchmark_filter=FontAtlas

#include <benchmark/benchmark.h>

#include "engine/platform/render/FontAtlas.h"

namespace {

void BM_FontAtlasGenerate(benchmark::State& state) {
  std::string error;
  for (auto _ : state) {
    auto atlas =
        engine::FontAtlas::Generate(engine::FontAtlas::kRegularPath, engine::FontAtlas::kBoldPath, &error);
    if (!atlas) {
      state.SkipWithError(error.c_str());
      return;
    }
    benchmark::DoNotOptimize(atlas->Pixels().data());
  }
}
BENCHMARK(BM_FontAtlasGenerate)->Unit(benchmark::kMillisecond);

void BM_FontAtlasBuiltIn(benchmark::State& state) {
  std::string error;
  for (auto _ : state) {
    auto atlas = engine::FontAtlas::BuiltIn(&error);
    if (!atlas) {
      state.SkipWithError(error.c_str());
      return;
    }
    benchmark::DoNotOptimize(atlas->Pixels().data());
  }
}
BENCHMARK(BM_FontAtlasBuiltIn)->Unit(benchmark::kMillisecond);

}  // namespace
