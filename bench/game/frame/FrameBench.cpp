// Whole frames of the game's simulation, headless (everything but drawing), on the game's content:
//   BM_LevelPeakLoad      the Level scene, the autoplay bot playing, held at the game's peak load
//                         (150 enemies out in the last stage's mix, shooters and their bullets
//                         included, 100 of the hero's bullets in flight; app/StressLoad.h)
//   BM_LevelPeakLoadSkills/B  the same with the hero holding six skills from the start (fireball
//                         ring, shurikens, frost aura, nova, side and drill bullets); B 1: the bot
//                         plays, B 0: the hero stands and the crowd presses on it and its skills
//   BM_LevelPeakLoadLaunchers/B  the same with the missile backpack and the grenade launcher among
//                         six skills (with the fireball ring, shurikens, frost aura and nova)
//   BM_LevelPeakLoadStanding  the standing hero without skills (the reference for B 0)
//   BM_LevelPeakLoadDroneMines/1  the same with the gun drone and the mines, the bot playing
//   BM_LevelPeakLoadHeaviestSkills  the same with the six heaviest skills (drone, mines, missiles,
//                         launcher, frost aura, fireball ring)
//   BM_LevelPeakLoadItems/I  the peak load with 50 more coins lying about (I 1), pulled in by a
//                         magnet as measuring starts (I 2)
//   BM_LevelBossPeakLoad/C  the same, with the clock run out: chapter C's boss fights among the
//                         crowd (0 the spider, 1 the alien, 3 the galaxy robot), summoning and striking
//   BM_LevelDragonPeakLoad  the same in chapter 4: the dragon rains fireballs, summons dragonlings
//                         and fires aimed shots among the crowd
//   BM_LevelPeakLoadFogClosing  the peak load measured from the first stage boundary: the fog walls move
//   BM_StressFrame/N/M    the stress scene with N enemies chasing the hero and M bullets in flight,
//                         the hero standing (its distance field never refreshes; few new pairs)
//   BM_StressWalkFrame/N/M  the same with the hero walking a circle through the crowd (about 20
//                         units across): the field refreshes and new pairs form every frame
//   BM_FloorKernel/N/M    the structure-of-arrays reference (FloorKernel.h) at the same N and M
//   BM_StressDraw/N/M     the stress scene as above, rendered offscreen at 540x960 (SDL's offscreen
//                         driver, Mesa's software renderer here, as bench/platform): draw calls
//   BM_LevelDraw          the Level scene at the game's peak load, the bot playing, rendered the same way
//   BM_AutoplayLevel      one full level of autoplay from a fresh install's launch: wall time
//   BM_HudLayout/T        the interface's layout and draw list of a Level frame in play (heads-up
//                         display, the hero's and enemies' world canvases); T = 1: the kill counter
//                         and an ammunition label change every frame (their text is laid out again)
//   BM_MainMenuFrame/P    the hub: the hero standing among the zones, the planet and its figures,
//                         the drone hovering; P 1 with the upgrade panel open
//   BM_MainMenuLoad       from a level's end (LevelManager.OnLevelEnd after a minute of play) to the
//                         hub's first frame run: the level torn down, the hub built and started
// Counters: cpu_frame_ms (the thread's CPU time per frame, what the benchmark's own time column
// shows too), wall_frame_ms (steady-clock time per frame) and worst_wall_ms (the slowest measured
// frame), us_per_enemy (CPU time per frame / N), allocs_per_frame (operator new calls per measured
// frame, steady play) and c_allocs_per_frame (calls of the C allocator: Bullet, SDL, the C
// library; see bench/support/AllocCounter.h), enemies and bullets (mean out per frame).
// Each load is warmed up first: the drop-in, the pools' first hand-outs and the crowd's build-up;
// the stress loads until the asked counts are out.
// Counters of the drawn ones: draw_calls (mean per frame), draw_calls_max, ui_draw_calls (the
// interface's part: world canvases such as the health bars, and the screen canvases), ui_canvases,
// and cpu_frame_ms including the render and the wait for the GPU.
// Profiling only the measured frames: DS_PERF_CTL names perf's control fifo, e.g.
//   mkfifo /tmp/ctl && DS_PERF_CTL=/tmp/ctl perf record -D -1 --control fifo:/tmp/ctl -g ./bench_game_frame
// and the frame benchmarks enable the profiler around their measured frames only.
//
// Figures last measured (a shared 15-core VM, one core used, RelWithDebInfo, one process for each
// series). The host's load swings the memory-bound frames far more than the floor kernel, so each
// series is given with its own floor; a quiet spell first, a busy one in brackets.
//   walking        cpu ms per frame    us per enemy   floor kernel   worst frame
//   200/100        0.22 (0.35)         1.07           0.021 (0.031)  1.2 ms
//   1000/500       1.51 (1.41)         1.50           0.089 (0.124)  4.6 ms
//   2000/1000      1.81 (4.55)         0.90           0.223 (0.310)  2.8 ms
//   5000/2000      8.2 (13.3)          1.65           0.90 (1.08)    10.5 ms
//   10000/4000     22.0 (30.7)         2.20           2.30 (2.76)    32 ms
// (before the crowd grid, the animators posing on demand and the bullets' velocities kept in their
// records, a busy run: 2000/1000 6.9 ms, 5000/2000 22.8 ms, 10000/4000 49.6 ms, worst 71 ms).
// Standing, busy: 200/100 0.23 ms, 2000/1000 5.2 ms, 5000/2000 13.0 ms. Level loads (busy): peak
// 0.26-0.55 ms, with skills 0.30-0.50 ms, the bosses 0.38-0.58 ms, the fog closing 0.26 ms (quiet:
// 0.27-0.36 ms). C allocations: 0 in every load. Allocations per frame: 0 in every stress load;
// 0.002-0.19 in the Level loads, each from a pool or stock growing to a new peak inside the
// measured frames (loot lying about beyond the pool's size, the boss fight's side bullets, a
// mine's blast particles at its first blast), in 10-14 of the 1800 frames of a boss fight.
// Drawn (llvmpipe): stress 2000/1000 15 draw calls a frame (16 at most; 72 and 96 before the
// see-through sprites batched, 236 while each world canvas was its own call); Level at peak 28
// (33 at most; 51 and 61 before), 2 of them the interface's.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/RunSummary.h"
#include "app/StressLoad.h"
#include "bench/game/frame/FloorKernel.h"
#include "bench/support/AllocCounter.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/ui/Text.h"
#include "engine/core/ui/UiSystem.h"
#include "engine/nav/Navigation.h"
#include "engine/platform/Platform.h"
#include "engine/platform/render/Renderer.h"
#include "game/GameSetup.h"
#include "game/arena/CircleMeshGenerator.h"
#include "game/bosses/BossEnemy.h"
#include "game/bosses/DragonBoss.h"
#include "game/bosses/GalaxyRobotBoss.h"
#include "game/collectables/CollectableController.h"
#include "game/collectables/PickUpPool.h"
#include "game/enemies/EnemyPool.h"
#include "game/enemies/EnemySpawner.h"
#include "game/enemies/FireballController.h"
#include "game/enemies/LittleEnemyController.h"
#include "game/flow/LevelManager.h"
#include "game/flow/StoredValues.h"
#include "game/hud/UIManager.h"
#include "game/hud/WeaponCanvasController.h"
#include "game/menu/MainMenuCharacterUpgradeController.h"
#include "game/player/PlayerController.h"
#include "game/player/SphereUlti.h"
#include "game/records/EnemyPatternScriptable.h"
#include "game/records/SkillUIScriptable.h"
#include "game/skills/PlayerSkillController.h"
#include "game/skills/SkillBase.h"
#include "game/skills/SkillController.h"
#include "game/weapons/BossBullet.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMeasuredFrames = 600;
constexpr int kLyingItems = 50;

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

// The same, with the render phase on, for a PlatformSession to draw.
std::unique_ptr<engine::Engine> DrawnEngine(engine::Content& content, uint64_t seed = 1) {
  engine::EngineOptions o;
  o.seed = seed;
  o.echoLog = false;
  o.headless = false;
  auto e = std::make_unique<engine::Engine>(o);
  game::SetUpEngine(*e, content);
  return e;
}

// The game's peak load: 150 enemies out, 100 of the hero's bullets in flight.
constexpr app::StressCounts kPeakLoad{150, 100};

// The Level scene with the peak load kept out by the stress keeper, the bot playing unless `bot`
// is false. False, with `error` set, when the load cannot be applied.
// Without `bot` the hero stands; a bot that never walks still takes the level-ups' choices (a
// level-up's window stops the clock until one is taken).
bool StartLevelAtPeak(Game& g, bool bot, std::string& error) {
  g.bot = std::make_unique<app::AutoplayBot>(*g.engine, 1);
  g.bot->StandStill(!bot);
  g.bot->Attach();
  g.engine->scenes().LoadImmediately(g.engine->scenes().IndexOf("Level"));
  return app::StressLoad::Apply(*g.engine, kPeakLoad, 1, error, /*sizeEnemyPools=*/false);
}

// Runs frames until the load is out and has run `settleSeconds` more (or `limitSeconds` of frames
// passed: unscaled, so that a stopped clock cannot hold it forever).
bool WarmUp(engine::Engine& e, app::StressCounts want, double settleSeconds, double limitSeconds) {
  double reachedAt = -1.0;
  while (e.time().UnscaledNow() < limitSeconds) {
    e.RunFrame(kFrame);
    const app::StressCounts now = app::StressLoad::Current(e);
    if (reachedAt < 0.0 && now.enemies >= want.enemies && now.bullets >= want.bullets * 9 / 10)
      reachedAt = e.time().Now();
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

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// One measured frame's clocks and allocation counters, read right around the frame itself (not
// around the benchmark's pauses); Report sets the counters every frame benchmark shares.
struct FrameMeter {
  uint64_t allocs = 0, cAllocs = 0;
  double cpu = 0.0, wall = 0.0, worstWall = 0.0;
  long frames = 0;
  // Per frame: whether it allocated (either counter).
  bool lastAllocated = false;

  template <class F>
  void Frame(F&& run) {
    const uint64_t a = bench_support::AllocationCount();
    const uint64_t c = bench_support::CAllocationCount();
    const double cpu0 = ThreadCpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    run();
    const double w = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    cpu += ThreadCpuSeconds() - cpu0;
    const uint64_t da = bench_support::AllocationCount() - a;
    const uint64_t dc = bench_support::CAllocationCount() - c;
    allocs += da;
    cAllocs += dc;
    lastAllocated = da + dc != 0;
    wall += w;
    worstWall = std::max(worstWall, w);
    ++frames;
  }

  void Report(benchmark::State& state, int enemiesForCost = 0) const {
    const double n = frames ? static_cast<double>(frames) : 1.0;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / n;
    state.counters["c_allocs_per_frame"] = static_cast<double>(cAllocs) / n;
    state.counters["cpu_frame_ms"] = 1e3 * cpu / n;
    state.counters["wall_frame_ms"] = 1e3 * wall / n;
    state.counters["worst_wall_ms"] = 1e3 * worstWall;
    if (enemiesForCost > 0) state.counters["us_per_enemy"] = 1e6 * cpu / n / enemiesForCost;
  }
};

// The measured frames, with the counters every frame benchmark reports.
void MeasureFrames(benchmark::State& state, engine::Engine& e, int enemiesForCost) {
  double enemies = 0.0, bullets = 0.0;
  long frames = 0;
  FrameMeter meter;
  PerfControl("enable\n");
  for (auto _ : state) {
    meter.Frame([&] { e.RunFrame(kFrame); });
    state.PauseTiming();
    const app::StressCounts now = app::StressLoad::Current(e);
    enemies += now.enemies;
    bullets += now.bullets;
    ++frames;
    state.ResumeTiming();
  }
  PerfControl("disable\n");
  meter.Report(state, enemiesForCost);
  state.counters["enemies"] = enemies / static_cast<double>(frames);
  state.counters["bullets"] = bullets / static_cast<double>(frames);
}

// Grants the skills of the table's records named, as a level-up's choice does; false (with the
// name in `error`) when one is missing.
bool GrantSkills(const std::vector<std::string>& names, std::string& error) {
  game::PlayerSkillController* skills = game::PlayerSkillController::Instance.Get();
  const game::SkillController* chooser = game::SkillController::Instance.Get();
  if (!skills || !chooser || !chooser->skillUIElements) {
    error = "the Level scene has no skill inventory or skill table";
    return false;
  }
  for (const std::string& name : names) {
    const game::SkillData* record = chooser->skillUIElements->FindByName(name);
    if (!record) {
      error = "the skill table has no \"" + name + "\"";
      return false;
    }
    skills->CreateSkillObject(record->skillPrefab, record->skillType);
  }
  return true;
}

// With `bot` false the hero stands and the crowd closes in on it, so every skill is at work.
// `items` 1: 50 more coins lie on a ring around the hero when the measuring starts; 2: and a magnet
// pulls them (every item it may take) in at once.
void LevelPeakLoad(benchmark::State& state, const std::vector<std::string>& skills, bool bot = true, bool ulti = false,
                   int items = 0) {
  std::string problems;
  engine::Content* content = LoadedContent(problems);
  if (!content) return state.SkipWithError(problems.c_str());
  Game g(*content, 1);
  const app::StressCounts load = kPeakLoad;
  std::string error;
  if (!StartLevelAtPeak(g, bot, error)) return state.SkipWithError(error.c_str());
  if (!GrantSkills(skills, error)) return state.SkipWithError(error.c_str());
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
  const game::LevelManager* level = game::LevelManager::Instance.Get();
  const int killsBefore = level ? level->TotalKill() : 0;
  if (ulti) {
    // The ball rolls through every measured frame: the run is made long enough, and the first run's
    // swing-in and slam (and the first hand-outs of their tweens) pass before measuring.
    game::SphereUlti* sphere = g.engine->scene().FindObjectOfType<game::SphereUlti>();
    if (!sphere) return state.SkipWithError("the hero has no rolling-sphere ultimate");
    sphere->ultiTime = 1.0e6f;
    sphere->ultiTimer = sphere->ultiTime;
    sphere->InitiliazeUlti();
    for (int i = 0; i < 120; ++i) g.engine->RunFrame(kFrame);
    if (!sphere->sphereClosed) return state.SkipWithError("the ball did not close");
  }
  if (items > 0) {
    game::PickUpPool* pickUps = game::PickUpPool::Instance.Get();
    const engine::Template* coin = content->FindTemplate("Item_Coin");
    const game::PlayerController* hero = game::PlayerController::Instance.Get();
    if (!pickUps || !coin || !hero) return state.SkipWithError("the Level scene has no pick-up pool, coin or hero");
    const engine::Vec3 at = hero->transform().Position();
    for (int i = 0; i < kLyingItems; ++i) {
      const float angle = static_cast<float>(i) * 2.39996f;  // the golden angle: spread evenly
      const float radius = 8.0f + 12.0f * static_cast<float>(i) / kLyingItems;
      pickUps->Spawn(*coin, at + engine::Vec3(std::cos(angle) * radius, 0.5f, std::sin(angle) * radius),
                     engine::Quat(1, 0, 0, 0));
    }
    // Settled before measuring, as loot that has lain a while.
    for (int i = 0; i < 200; ++i) g.engine->RunFrame(kFrame);
    if (items > 1) {
      game::CollectableController* magnet = game::CollectableController::Instance.Get();
      if (!magnet) return state.SkipWithError("the Level scene has no collectables' controller");
      magnet->OnMagnetCollected();
    }
  }
  MeasureFrames(state, *g.engine, load.enemies);
  // What the skills did while measured: they are all still owned, and the crowd keeps dying.
  int owned = 0;
  if (const game::PlayerSkillController* inventory = game::PlayerSkillController::Instance.Get()) {
    for (const auto& skill : inventory->allSelectedSkills) owned += skill ? 1 : 0;
  }
  state.counters["skills"] = owned;
  state.counters["kills_per_s"] =
      level ? (level->TotalKill() - killsBefore) / (static_cast<double>(state.iterations()) * kFrame) : 0.0;
}

void BM_LevelPeakLoad(benchmark::State& state) { LevelPeakLoad(state, {}); }
BENCHMARK(BM_LevelPeakLoad)->Unit(benchmark::kMillisecond)->Iterations(kMeasuredFrames);

// The peak load while the ultimate's ball rolls through the crowd (the bot keeps a finger down).
void BM_LevelPeakLoadUlti(benchmark::State& state) { LevelPeakLoad(state, {}, true, true); }
BENCHMARK(BM_LevelPeakLoadUlti)->Unit(benchmark::kMillisecond)->Iterations(kMeasuredFrames);

// The peak load with 50 more coins lying about (Arg 1), pulled in by a magnet as measuring starts
// (Arg 2): the pull walks the collectables' tree and sends each item flying, allocating nothing.
void BM_LevelPeakLoadItems(benchmark::State& state) {
  LevelPeakLoad(state, {}, true, false, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_LevelPeakLoadItems)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(kMeasuredFrames);

// The same standing hero without skills: the reference for the skills' cost.
void BM_LevelPeakLoadStanding(benchmark::State& state) { LevelPeakLoad(state, {}, false); }
BENCHMARK(BM_LevelPeakLoadStanding)->Unit(benchmark::kMillisecond)->Iterations(kMeasuredFrames);

void BM_LevelPeakLoadSkills(benchmark::State& state) {
  LevelPeakLoad(state, {"Fireball Ring", "Shuriken", "Frost Aura", "Nova", "Side Bullets", "Drill Bullets"},
                state.range(0) != 0);
}
// Argument 1: the bot plays (and keeps its distance); 0: the hero stands in the crowd.
BENCHMARK(BM_LevelPeakLoadSkills)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(kMeasuredFrames);

// The missile backpack and the grenade launcher with their pooled missiles, grenades and blasts,
// beside four more skills: every slot is taken, so no level-up makes a new skill while measured.
void BM_LevelPeakLoadLaunchers(benchmark::State& state) {
  LevelPeakLoad(state, {"Homing Missiles", "Grenade Launcher", "Fireball Ring", "Shuriken", "Frost Aura", "Nova"},
                state.range(0) != 0);
}
BENCHMARK(BM_LevelPeakLoadLaunchers)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(kMeasuredFrames);
// The gun drone and the mines: pooled bullets, mines and their blasts at the peak load.
void BM_LevelPeakLoadDroneMines(benchmark::State& state) {
  LevelPeakLoad(state, {"Gun Drone", "Mines"}, state.range(0) != 0);
}
BENCHMARK(BM_LevelPeakLoadDroneMines)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(kMeasuredFrames);
// The six heaviest skills at once (the gun drone, mines, missiles, the grenade launcher, the frost
// aura and the fireball ring), every slot taken, the bot playing.
void BM_LevelPeakLoadHeaviestSkills(benchmark::State& state) {
  LevelPeakLoad(state, {"Gun Drone", "Mines", "Homing Missiles", "Grenade Launcher", "Frost Aura", "Fireball Ring"},
                true);
}
BENCHMARK(BM_LevelPeakLoadHeaviestSkills)->Unit(benchmark::kMillisecond)->Iterations(kMeasuredFrames);
// The peak load with the boss: once the crowd is out the clock is run to its end, the boss of
// chapter C comes (0 the spider, 1 the alien, 3 the galaxy robot), and after a minute of its fight
// (summons, strikes, the robot's aimed shots) half a minute is measured, starting with a summon. The
// boss's health is raised a hundredfold so that the bot does not end the fight before the measure.
// What the boss brings comes from the boss spawn pool, warmed at its set-up; alloc_frames counts the
// frames that allocated.
void BM_LevelBossPeakLoad(benchmark::State& state) {
  std::string problems;
  engine::Content* content = LoadedContent(problems);
  if (!content) return state.SkipWithError(problems.c_str());
  Game g(*content, 1);
  game::StoredValues::CurrentChapter.Write(g.engine->settings(), static_cast<int>(state.range(0)));
  const app::StressCounts load = kPeakLoad;
  std::string error;
  if (!StartLevelAtPeak(g, true, error)) return state.SkipWithError(error.c_str());
  if (!WarmUp(*g.engine, load, 20.0, 150.0)) return state.SkipWithError("the peak load was not reached");
  game::LevelManager* level = game::LevelManager::Instance.Get();
  if (!level) return state.SkipWithError("no level clock");
  level->levelTimer = level->levelTimeToEnd - 0.01f;
  g.engine->RunFrame(kFrame);
  game::BossEnemy* boss = g.engine->scene().FindObjectOfType<game::BossEnemy>();
  if (!boss) return state.SkipWithError("the boss did not come");
  const engine::Ref<game::BossEnemy> bossRef(boss);
  g.engine->RunFrame(kFrame);  // the boss's set-up has taken its starting health
  boss->enemyHealth *= 100;
  boss->originalHealth = boss->enemyHealth;
  // A summon in the warm-up too: the hit-spark pool grows to what the boss and its little ones in the
  // crowd ask of it (the pool makes sparks when asked while empty) before the frames are counted.
  boss->LittleEnemiesSpawnAttack();
  if (!WarmUp(*g.engine, load, 60.0, g.engine->time().Now() + 120.0)) return state.SkipWithError("the load fell off");
  if (!bossRef.Get() || bossRef->dead) return state.SkipWithError("the boss died during the warm-up");
  // The measured half minute starts with a summon, so little enemies are in it whatever was drawn.
  while (bossRef.Get() && bossRef->performing) g.engine->RunFrame(kFrame);
  if (game::BossEnemy* b = bossRef.Get()) b->LittleEnemiesSpawnAttack();
  long allocFrames = 0;
  double littles = 0.0;
  std::vector<game::LittleEnemyController*> found;
  found.reserve(64);
  FrameMeter meter;
  PerfControl("enable\n");
  double enemies = 0.0, bullets = 0.0;
  long frames = 0;
  for (auto _ : state) {
    meter.Frame([&] { g.engine->RunFrame(kFrame); });
    state.PauseTiming();
    if (meter.lastAllocated) ++allocFrames;
    const app::StressCounts out = app::StressLoad::Current(*g.engine);
    enemies += out.enemies;
    bullets += out.bullets;
    found.clear();
    g.engine->scene().FindObjectsOfType(found);
    littles += static_cast<double>(found.size());
    ++frames;
    state.ResumeTiming();
  }
  PerfControl("disable\n");
  meter.Report(state);
  state.counters["alloc_frames"] = static_cast<double>(allocFrames);
  state.counters["enemies"] = enemies / static_cast<double>(frames);
  state.counters["little_enemies"] = littles / static_cast<double>(frames);
  state.counters["bullets"] = bullets / static_cast<double>(frames);
  state.counters["boss_alive"] = bossRef.Get() && !bossRef->dead ? 1.0 : 0.0;
}
BENCHMARK(BM_LevelBossPeakLoad)->Arg(0)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(kMeasuredFrames * 3);

// Chapter 4's peak load: the dragon comes at the clock's end and after a minute of its fight half a
// minute is measured, starting with a fireball rain. What the dragon brings at an attack (circles,
// fireballs, dragonlings, shots and their bursts and hit effects) comes from the boss spawn pool,
// warmed at its set-up, and goes back there. event_frames counts the frames in which an attack
// starts or ends or an object of the scene appears or goes; steady_alloc_frames the frames that
// allocated without any of that.
// Last measured: 0.36 ms per frame, 0.005 allocations per frame (1 frame in the 1800, not the
// dragon's); before the pool, 0.6 per frame from the objects each attack made.
void BM_LevelDragonPeakLoad(benchmark::State& state) {
  std::string problems;
  engine::Content* content = LoadedContent(problems);
  if (!content) return state.SkipWithError(problems.c_str());
  Game g(*content, 1);
  game::StoredValues::CurrentChapter.Write(g.engine->settings(), 4);
  const app::StressCounts load = kPeakLoad;
  std::string error;
  if (!StartLevelAtPeak(g, true, error)) return state.SkipWithError(error.c_str());
  if (!WarmUp(*g.engine, load, 20.0, 150.0)) return state.SkipWithError("the peak load was not reached");
  game::LevelManager* level = game::LevelManager::Instance.Get();
  if (!level) return state.SkipWithError("no level clock");
  level->levelTimer = level->levelTimeToEnd - 0.01f;
  g.engine->RunFrame(kFrame);
  game::DragonBoss* boss = g.engine->scene().FindObjectOfType<game::DragonBoss>();
  if (!boss) return state.SkipWithError("the dragon did not come");
  const engine::Ref<game::DragonBoss> bossRef(boss);
  g.engine->RunFrame(kFrame);
  // Every attack once in the warm-up: the pools the crowd shares with them grow to their size.
  boss->AreaFallAttack();
  if (!WarmUp(*g.engine, load, 60.0, g.engine->time().Now() + 120.0)) return state.SkipWithError("the load fell off");
  if (!bossRef.Get() || bossRef->dead) return state.SkipWithError("the dragon died during the warm-up");
  while (bossRef.Get() && bossRef->performing) g.engine->RunFrame(kFrame);
  if (game::DragonBoss* b = bossRef.Get()) b->AreaFallAttack();
  struct Seen {
    size_t objects = 0, fireballs = 0, circles = 0, littles = 0, shots = 0;
    bool performing = false, aiming = false;
    bool operator==(const Seen&) const = default;
  };
  std::vector<game::FireballController*> fireballs;
  std::vector<game::CircleMeshGenerator*> circles;
  std::vector<game::LittleEnemyController*> littles;
  std::vector<game::BossBullet*> shots;
  fireballs.reserve(64);
  circles.reserve(64);
  littles.reserve(64);
  shots.reserve(64);
  auto look = [&]() {
    engine::Scene& scene = g.engine->scene();
    fireballs.clear();
    circles.clear();
    littles.clear();
    shots.clear();
    scene.FindObjectsOfType(fireballs);
    scene.FindObjectsOfType(circles);
    scene.FindObjectsOfType(littles);
    scene.FindObjectsOfType(shots);
    const game::DragonBoss* b = bossRef.Get();
    return Seen{scene.ObjectCount(), fireballs.size(),   circles.size(), littles.size(),
                shots.size(),        b && b->performing, b && b->aiming};
  };
  Seen before = look();
  long eventFrames = 0, steadyAllocFrames = 0, fallingFrames = 0;
  double enemies = 0.0, bullets = 0.0;
  FrameMeter meter;
  long frames = 0;
  PerfControl("enable\n");
  for (auto _ : state) {
    meter.Frame([&] { g.engine->RunFrame(kFrame); });
    state.PauseTiming();
    const bool allocated = meter.lastAllocated;
    const Seen now = look();
    if (!(now == before)) {
      ++eventFrames;
    } else if (allocated) {
      ++steadyAllocFrames;
    }
    if (now.fireballs > 0) ++fallingFrames;
    const app::StressCounts out = app::StressLoad::Current(*g.engine);
    enemies += out.enemies;
    bullets += out.bullets;
    before = now;
    ++frames;
    state.ResumeTiming();
  }
  PerfControl("disable\n");
  meter.Report(state);
  state.counters["enemies"] = enemies / static_cast<double>(frames);
  state.counters["bullets"] = bullets / static_cast<double>(frames);
  state.counters["event_frames"] = static_cast<double>(eventFrames);
  state.counters["steady_alloc_frames"] = static_cast<double>(steadyAllocFrames);
  state.counters["falling_frames"] = static_cast<double>(fallingFrames);
  state.counters["boss_alive"] = bossRef.Get() && !bossRef->dead ? 1.0 : 0.0;
}
BENCHMARK(BM_LevelDragonPeakLoad)->Unit(benchmark::kMillisecond)->Iterations(kMeasuredFrames * 3);

void BM_LevelPeakLoadFogClosing(benchmark::State& state) {
  std::string problems;
  engine::Content* content = LoadedContent(problems);
  if (!content) return state.SkipWithError(problems.c_str());
  Game g(*content, 1);
  const app::StressCounts load = kPeakLoad;
  std::string error;
  if (!StartLevelAtPeak(g, true, error)) return state.SkipWithError(error.c_str());
  if (!WarmUp(*g.engine, load, 60.0, 150.0)) return state.SkipWithError("the peak load was not reached");
  // The clock a moment before the first stage boundary: the measured frames are the walls' first step.
  game::LevelManager* level = game::LevelManager::Instance.Get();
  if (!level || level->timeSteps.empty()) return state.SkipWithError("the level has no stage boundary");
  level->levelTimer = level->timeSteps.front() - 0.05f;
  MeasureFrames(state, *g.engine, load.enemies);
}
BENCHMARK(BM_LevelPeakLoadFogClosing)->Unit(benchmark::kMillisecond)->Iterations(kMeasuredFrames);

// The hero's walk in BM_StressWalkFrame: the stick turns a full circle every kWalkLap seconds.
constexpr double kWalkLap = 12.0;

void StressFrame(benchmark::State& state, bool walk) {
  std::string problems;
  engine::Content* content = LoadedContent(problems, true);
  if (!content) return state.SkipWithError(problems.c_str());
  const app::StressCounts load{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
  Game g(*content, 1);
  if (walk) {
    // Walking from the start: the warm-up has seen the walk's pairs and field refreshes too.
    g.engine->input().SetBackend(std::make_unique<engine::ScriptedInput>([](uint64_t frame, engine::InputFrame& in) {
      const double angle = 6.283185307179586 * static_cast<double>(frame) * kFrame / kWalkLap;
      in.moveAxis = engine::Vec2(static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)));
    }));
  }
  g.engine->scenes().LoadImmediately(g.engine->scenes().IndexOf(app::StressLoad::kSceneName));
  std::string error;
  if (!app::StressLoad::Apply(*g.engine, load, 1, error)) return state.SkipWithError(error.c_str());
  if (!WarmUp(*g.engine, load, 30.0, 150.0)) return state.SkipWithError("the stress load was not reached");
  // What the hero did while measured: how far it walked, how often the crowd's field followed it.
  engine::GameObject* hero = g.engine->scene().FindWithTag("Player");
  const engine::Navigation* nav = g.engine->GetSystem<engine::Navigation>();
  if (!hero || !nav) return state.SkipWithError("the stress scene has no hero or no navigation");
  const engine::Vec3 start = hero->transform().Position();
  const int refreshesBefore = nav->Crowd().Stats().fieldRefreshes;
  MeasureFrames(state, *g.engine, load.enemies);
  const double seconds = static_cast<double>(state.iterations()) * kFrame;
  state.counters["hero_moved_m"] = glm::length(hero->transform().Position() - start);
  state.counters["field_refreshes_per_s"] = (nav->Crowd().Stats().fieldRefreshes - refreshesBefore) / seconds;
}

void BM_StressFrame(benchmark::State& state) { StressFrame(state, false); }
void BM_StressWalkFrame(benchmark::State& state) { StressFrame(state, true); }
BENCHMARK(BM_StressFrame)
    ->Args({200, 100})
    ->Args({2000, 1000})
    ->Args({5000, 2000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kMeasuredFrames / 2);
BENCHMARK(BM_StressWalkFrame)
    ->Args({200, 100})
    ->Args({1000, 500})
    ->Args({2000, 1000})
    ->Args({5000, 2000})
    ->Args({10000, 4000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kMeasuredFrames / 2);

// Draws `engine`'s frames offscreen; the counters of the drawn benchmarks (see the top).
void MeasureDrawnFrames(benchmark::State& state, engine::Engine& e) {
  engine::PlatformOptions po;
  po.offscreen = true;
  po.audio = false;
  po.sdlInput = false;
  po.vsync = false;
  std::string error;
  auto session = engine::PlatformSession::Open(e, po, &error);
  if (!session) return state.SkipWithError(("no OpenGL context: " + error).c_str());
  // Buffers grow to their size.
  for (int i = 0; i < 30; ++i) session->Frame(kFrame);
  session->Finish();
  double draws = 0.0, uiDraws = 0.0, canvases = 0.0, shadowDraws = 0.0, opaqueDraws = 0.0, transparentDraws = 0.0,
         effectDraws = 0.0;
  int most = 0;
  long frames = 0;
  for (auto _ : state) {
    session->Frame(kFrame);
    session->Finish();
    const engine::RenderStats& s = session->Stats();
    draws += s.drawCalls;
    uiDraws += s.uiDrawCalls;
    shadowDraws += s.shadowDrawCalls;
    opaqueDraws += s.opaqueDrawCalls;
    transparentDraws += s.transparentDrawCalls;
    effectDraws += s.effectDrawCalls;
    most = std::max(most, s.drawCalls);
    if (const engine::UiSystem* ui = engine::UiSystem::Of(e))
      canvases += static_cast<double>(ui->DrawList().canvases.size());
    ++frames;
  }
  const double n = static_cast<double>(std::max<long>(frames, 1));
  state.counters["draw_calls"] = draws / n;
  state.counters["draw_calls_max"] = most;
  state.counters["ui_draw_calls"] = uiDraws / n;
  state.counters["shadow_draw_calls"] = shadowDraws / n;
  state.counters["opaque_draw_calls"] = opaqueDraws / n;
  state.counters["transparent_draw_calls"] = transparentDraws / n;
  state.counters["effect_draw_calls"] = effectDraws / n;
  state.counters["ui_canvases"] = canvases / n;
  // The thread's CPU time per frame (the render's own share of the GPU wait shows in wall time).
  state.counters["cpu_frame_ms"] =
      benchmark::Counter(1e-3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetLabel(session->GlDriver());
}

void BM_StressDraw(benchmark::State& state) {
  std::string problems;
  engine::Content* content = LoadedContent(problems, true);
  if (!content) return state.SkipWithError(problems.c_str());
  const app::StressCounts load{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
  auto e = DrawnEngine(*content);
  e->scenes().LoadImmediately(e->scenes().IndexOf(app::StressLoad::kSceneName));
  std::string error;
  if (!app::StressLoad::Apply(*e, load, 1, error)) return state.SkipWithError(error.c_str());
  if (!WarmUp(*e, load, 30.0, 150.0)) return state.SkipWithError("the stress load was not reached");
  MeasureDrawnFrames(state, *e);
}
BENCHMARK(BM_StressDraw)->Args({2000, 1000})->Unit(benchmark::kMillisecond)->Iterations(120);

void BM_LevelDraw(benchmark::State& state) {
  std::string problems;
  engine::Content* content = LoadedContent(problems);
  if (!content) return state.SkipWithError(problems.c_str());
  Game g(*content, 1);
  g.engine = DrawnEngine(*content);
  std::string error;
  if (!StartLevelAtPeak(g, true, error)) return state.SkipWithError(error.c_str());
  if (!WarmUp(*g.engine, kPeakLoad, 20.0, 120.0)) return state.SkipWithError("the peak load was not reached");
  MeasureDrawnFrames(state, *g.engine);
}
BENCHMARK(BM_LevelDraw)->Unit(benchmark::kMillisecond)->Iterations(120);

void BM_FloorKernel(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  bench_floor::FloorKernel kernel(n, static_cast<int>(state.range(1)));
  for (int i = 0; i < 600; ++i) kernel.Step(kFrame);  // the crowd closes in
  const long hitsBefore = kernel.Hits();
  FrameMeter meter;
  for (auto _ : state) meter.Frame([&] { kernel.Step(kFrame); });
  state.counters["hits_per_frame"] =
      static_cast<double>(kernel.Hits() - hitsBefore) / static_cast<double>(state.iterations());
  meter.Report(state, n);
}
BENCHMARK(BM_FloorKernel)
    ->Args({200, 100})
    ->Args({1000, 500})
    ->Args({2000, 1000})
    ->Args({5000, 2000})
    ->Args({10000, 4000})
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
    uint64_t steadyAllocs = 0, steadyCAllocs = 0;
    long steadyFrames = 0;
    while (recorder.LevelsEnded() < 1 && recorder.Frames() < 60L * 60 * 20) {
      const uint64_t before = bench_support::AllocationCount();
      const uint64_t cBefore = bench_support::CAllocationCount();
      g.engine->RunFrame(kFrame);
      const uint64_t after = bench_support::AllocationCount();
      const uint64_t cAfter = bench_support::CAllocationCount();
      recorder.AfterFrame(0.0);
      const game::LevelManager* level = game::LevelManager::Instance.Get();
      if (level && level->CurrentTime() > 60.0f && g.engine->time().TimeScale() > 0.0f) {
        steadyAllocs += after - before;
        steadyCAllocs += cAfter - cBefore;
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
    state.counters["steady_c_allocs_per_frame"] =
        steadyFrames ? static_cast<double>(steadyCAllocs) / static_cast<double>(steadyFrames) : 0.0;
    std::fprintf(stderr, "%s\n", s.Line().c_str());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AutoplayLevel)->Unit(benchmark::kSecond)->Iterations(1);

void BM_MainMenuFrame(benchmark::State& state) {
  std::string problems;
  engine::Content* content = LoadedContent(problems);
  if (!content) return state.SkipWithError(problems.c_str());
  Game g(*content, 1);
  g.engine->scenes().LoadImmediately(g.engine->scenes().IndexOf("MainMenu"));
  for (int i = 0; i < 120; ++i) g.engine->RunFrame(kFrame);
  if (state.range(0) == 1) {
    auto* panel = g.engine->scene().FindObjectOfType<game::MainMenuCharacterUpgradeController>();
    if (!panel) return state.SkipWithError("the hub has no upgrade panel");
    panel->OpencharacterUpgradePanel();
    for (int i = 0; i < 30; ++i) g.engine->RunFrame(kFrame);
  }
  MeasureFrames(state, *g.engine, 1);
  if (g.engine->scenes().ActiveName() != "MainMenu") state.SkipWithError("the hub was left while measured");
}
BENCHMARK(BM_MainMenuFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(kMeasuredFrames);

void BM_MainMenuLoad(benchmark::State& state) {
  std::string problems;
  engine::Content* content = LoadedContent(problems);
  if (!content) return state.SkipWithError(problems.c_str());
  double worstMs = 0.0;
  for (auto _ : state) {
    Game g(*content, 1);
    g.bot = std::make_unique<app::AutoplayBot>(*g.engine, 1);
    g.bot->Attach();
    g.engine->scenes().LoadImmediately(g.engine->scenes().IndexOf("Level"));
    for (int i = 0; i < 60 * 60; ++i) g.engine->RunFrame(kFrame);
    game::LevelManager* level = game::LevelManager::Instance.Get();
    if (!level) return state.SkipWithError("the Level scene has no level manager");
    const auto start = std::chrono::steady_clock::now();
    level->OnLevelEnd();
    // The frame that switches scenes, then the hub's first frame (its objects start there).
    int frames = 0;
    while (g.engine->scenes().ActiveName() != "MainMenu" && frames < 10) {
      g.engine->RunFrame(kFrame);
      ++frames;
    }
    g.engine->RunFrame(kFrame);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (g.engine->scenes().ActiveName() != "MainMenu") return state.SkipWithError("the hub did not load");
    state.SetIterationTime(seconds);
    worstMs = std::max(worstMs, seconds * 1e3);
  }
  state.counters["worst_ms"] = worstMs;
}
BENCHMARK(BM_MainMenuLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

void BM_HudLayout(benchmark::State& state) {
  std::string problems;
  engine::Content* content = LoadedContent(problems);
  if (!content) return state.SkipWithError(problems.c_str());
  Game g(*content, 1);
  g.bot = std::make_unique<app::AutoplayBot>(*g.engine, 1);
  g.bot->Attach();
  g.engine->scenes().LoadImmediately(g.engine->scenes().IndexOf("Level"));
  // Past the drop-in, with a crowd and its health bars on screen.
  for (int i = 0; i < 60 * 30; ++i) g.engine->RunFrame(kFrame);
  engine::UiSystem* ui = engine::UiSystem::Of(*g.engine);
  game::UIManager* hud = game::UIManager::instance.Get();
  game::WeaponCanvasController* ammo = game::WeaponCanvasController::Instance.Get();
  if (!ui || !hud || !ammo) return state.SkipWithError("the Level scene has no heads-up display");
  const bool changing = state.range(0) != 0;
  int n = 0;
  // Warm: every label has been laid out once at its longest.
  for (int i = 0; i < 200; ++i) {
    hud->UpdateTotalKillText(std::to_string(1000 + i));
    ammo->UpdateText(10 - i % 10);
    ui->LayoutNow();
  }
  const uint64_t allocsBefore = bench_support::AllocationCount();
  const uint64_t cAllocsBefore = bench_support::CAllocationCount();
  for (auto _ : state) {
    if (changing) {
      ++n;
      hud->UpdateTotalKillText(std::to_string(1000 + n % 9000));
      ammo->UpdateText(10 - n % 10);
    }
    ui->LayoutNow();
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench_support::AllocationCount() - allocsBefore) / static_cast<double>(state.iterations());
  state.counters["c_allocs_per_frame"] =
      static_cast<double>(bench_support::CAllocationCount() - cAllocsBefore) / static_cast<double>(state.iterations());
  state.counters["items"] = static_cast<double>(ui->DrawList().items.size());
  state.counters["us_per_frame"] =
      benchmark::Counter(1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HudLayout)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(2000);

BENCHMARK_MAIN();
