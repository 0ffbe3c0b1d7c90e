// The mimic's fight in steady play, from the game's own templates: the boss (Boss_Mimic) and three
// little mimics (Enemy_LittleMimic) in an empty scene (no navigation mesh: the creatures stand on
// their procedural legs while the hero moves), their tentacles reaching for a hero that circles the
// boss and swings in and out of their reach every 6 s, so the legs go through reaching, holding
// (with damage ticks), letting go and withdrawing over and over.
//   BM_MimicFight  frame_us (a whole engine frame), allocs_per_frame (heap allocations per
//                  measured frame, after two swings have been through every state) and
//                  held_damage_per_s (what the holding legs took off the hero, to show they work)
// The summon (markers, pool hand-outs) is not part of a frame's work and is kept out: the boss's
// summon timer is set beyond the run.
//
// Last measured (-O2, on a shared 15-core machine under load): frame_us 7.7-8.7, allocs_per_frame 0,
// held_damage_per_s 14.2.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/support/AllocCounter.h"
#include "engine/content/Content.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/GameSetup.h"
#include "game/bosses/MimicBoss.h"
#include "game/player/PlayerController.h"
#include "game/records/PlayerStatsScriptable.h"
#include "tests/support/GameContent.h"

namespace {

// One swing of the hero: 6 s in and out of reach.
constexpr float kSwingSeconds = 6.0f;

struct Fight {
  bool Load(std::string& problems) {
    if (!testing_support::LoadGameContent(content, problems)) return false;
    engine::EngineOptions o;
    o.seed = 5;
    o.echoLog = false;
    engine = std::make_unique<engine::Engine>(o);
    engine->log().AddSink([](engine::LogLevel, std::string_view) {});
    game::SetUpEngine(*engine, content);
    engine::Scene& scene = engine->scene();
    // Enough for the run, and small enough that a 5-point tick still shows in a float.
    stats.health = 1e6f;
    hero = scene.BeginBuild("Player");
    hero->tag = "Player";
    player = hero->AddComponent<game::PlayerController>();
    player->playerStatsPersistent = &stats;
    scene.EndBuild(*hero);
    const engine::Template* boss = content.FindTemplate("Boss_Mimic");
    const engine::Template* little = content.FindTemplate("Enemy_LittleMimic");
    if (!boss || !little) {
      problems = "no Boss_Mimic or Enemy_LittleMimic template";
      return false;
    }
    mimic = boss->Instantiate(scene, engine::Vec3(0.0f), engine::kIdentity)->GetComponent<game::MimicBoss>();
    mimic->cooldownForLittleEnemies = 1e9f;
    for (int i = 0; i < 3; ++i) {
      const float a = 2.1f * static_cast<float>(i);
      little->Instantiate(scene, engine::Vec3(6.0f * std::sin(a), 0.0f, 6.0f * std::cos(a)), engine::kIdentity);
    }
    return true;
  }

  // The hero circles the boss, 4 units off at the closest (every leg holds) and 16 at the farthest
  // (every leg has let go).
  void Frame() {
    const float t = static_cast<float>(frame) / 60.0f;
    const float radius = 10.0f + 6.0f * std::cos(6.2831853f * t / kSwingSeconds);
    const engine::Vec3 centre = mimic->transform().Position();
    hero->transform().SetPosition(centre +
                                  engine::Vec3(radius * std::sin(0.5f * t), 0.0f, radius * std::cos(0.5f * t)));
    engine->RunFrame(1.0f / 60.0f);
    ++frame;
  }

  engine::Content content;
  std::unique_ptr<engine::Engine> engine;
  game::PlayerStatsScriptable stats;
  engine::GameObject* hero = nullptr;
  game::PlayerController* player = nullptr;
  game::MimicBoss* mimic = nullptr;
  int frame = 0;
};

void BM_MimicFight(benchmark::State& state) {
  Fight f;
  std::string problems;
  if (!f.Load(problems)) return state.SkipWithError(problems.c_str());
  for (int i = 0; i < static_cast<int>(2.0f * kSwingSeconds * 60.0f); ++i) f.Frame();
  const uint64_t allocsBefore = bench_support::AllocationCount();
  const float healthBefore = f.player->Health();
  long frames = 0;
  for (auto _ : state) {
    f.Frame();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench_support::AllocationCount() - allocsBefore) / static_cast<double>(frames);
  // The legs really hold: the hero's loss per second of play.
  state.counters["held_damage_per_s"] =
      static_cast<double>(healthBefore - f.player->Health()) / (static_cast<double>(frames) / 60.0);
  state.counters["frame_us"] =
      benchmark::Counter(1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MimicFight)->Iterations(3600);

}  // namespace

BENCHMARK_MAIN();
