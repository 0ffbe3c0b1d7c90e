// The spawner: the interval ramp, ring spawns clamped to the area, the weighted choice, the mix
// schedule, bursts when the crowd thins, the boss stage and the game events.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "EnemyWorld.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/enemies/BurstEnemySpawnController.h"
#include "game/enemies/EnemyBehaviour.h"
#include "game/enemies/EnemyPool.h"
#include "game/enemies/EnemyRatioCalculator.h"
#include "game/enemies/EnemySpawner.h"
#include "game/flow/EventManager.h"
#include "game/flow/LevelManager.h"
#include "game/player/PlayerMovement.h"
#include "game/records/EnemyPatternScriptable.h"

using engine::GameObject;
using game::EnemyPatternForLevel;
using game::EnemySpawner;

namespace {

// Three kinds (weights 10, 2, 0) with room for 40 of each.
std::map<std::string, std::string> SpawnerFiles() {
  // Later assignments add to the shared base set or replace a file of the same path. The Grunt
  // entry below names a template that is not written here, so it has to come from the base files.
  auto files = enemy_test::BaseFiles();
  // The template's poolName matches the pattern entry's poolName, because ReturnAllBut hands an
  // enemy back under the name the enemy itself carries.
  files["templates/Enemy_Runner.json"] =
      R"({"tag": "Enemy", "components": [{"type": "EnemyBehaviour", "poolName": "Runner", "enemyHealth": 6}]})";
  files["templates/Enemy_Brute.json"] =
      R"({"tag": "Enemy", "components": [{"type": "EnemyBehaviour", "poolName": "Brute", "enemyHealth": 60}]})";
  // The tests count on these numbers: 5 is the crowd threshold for bursts, 3 the number of spawns
  // in a burst, and 40 and 60 the progress percentages at which Runner and Brute count as
  // available.
  files["records/Pattern_Spawner.json"] = R"({
    "type": "EnemyPatternScriptable", "minEnemyCount": 5, "burstEnemySpawnCount": 3, "maxEnemyCount": 150,
    "enemyPattern": [
      {"enemyPrefab": "Enemy_Grunt", "ratio": 10, "poolSize": 40, "poolName": "Grunt"},
      {"enemyPrefab": "Enemy_Runner", "ratio": 2, "poolSize": 40, "poolName": "Runner", "availableAtTimePercentage": 40},
      {"enemyPrefab": "Enemy_Brute", "ratio": 0, "poolSize": 40, "poolName": "Brute", "availableAtTimePercentage": 60}
    ]})";
  return files;
}

// A ready world with one spawner and its burst controller. The defaults keep things quiet: a 1000
// s level with no stages reaches neither a boundary nor the boss stage within these tests, so a
// test sees only the mechanism it sets up. Tests change further fields after construction but
// before the first Step, when the spawner has not started yet.
struct SpawnerWorld : enemy_test::World {
  explicit SpawnerWorld(float levelTime = 1000.0f, int stages = 0) : World(SpawnerFiles()) {
    pool->enemyPattern = Pattern("Pattern_Spawner");
    level->levelTimeToEnd = levelTime;
    level->totalStepsInLevel = stages;
    // The components are filled in between BeginBuild and EndBuild, so they have their references
    // and timings before they start to run.
    GameObject* o = engine.scene().BeginBuild("EnemySpawner");
    spawner = o->AddComponent<EnemySpawner>();
    burst = o->AddComponent<game::BurstEnemySpawnController>();
    // The player is the only spawn point, so one SpawnOnACircle call adds exactly one enemy unless
    // a test sets other points.
    spawner->spawnPoints = {player};
    spawner->player = player;
    // Equal limits make the interval a flat 1 s wherever the level clock stands, which lets tests
    // predict spawns by counting seconds.
    spawner->minSpawnInterval = 1.0f;
    spawner->maxSpawnInterval = 1.0f;
    spawner->burstEnemySpawnInterval = 0.25f;
    spawner->afterBossStopSpawnTime = 5.0f;
    // This wait is far longer than any test using the default, so the controller does not arm
    // bursts by itself; the test of that wait lowers it to 2 s.
    burst->maxTimeToWaitBurstSpawn = 1000.0f;
    burst->canBurstSpawnAfterXSec = 3.0f;
    engine.scene().EndBuild(*o);
  }
  int Live() const { return pool->currentActiveEnemycount; }
  std::vector<EnemyPatternForLevel>& Entries() { return spawner->enemyPattern->enemyPattern; }
  // Takes enemies from the front of the active list, so the most recent spawns stay longest. The
  // loop ends because each return lowers the live count; with keep at or above that count nothing
  // happens. These returns are also what the spawner sees as the crowd thinning out.
  void ReturnAllBut(int keep) {
    while (Live() > keep) {
      game::EnemyBehaviour* e = pool->ActiveEnemies().front().Get();
      pool->ReturnToPool(e->poolName, &e->gameObject());
    }
  }
  EnemySpawner* spawner = nullptr;
  game::BurstEnemySpawnController* burst = nullptr;
};

// With a 300 s level and a ratio of 2, the ramp lasts 300 / 2 = 150 s. It falls from 2.0 to 0.5,
// so at 75 s the interval is 2.0 - 1.5 * 0.5 = 1.25, at 120 s it is 2.0 - 1.5 * 0.8 = 0.8, and
// from 150 s on it stays at 0.5.
TEST(SpawnerTest, TheIntervalFallsLinearlyOverTheRampAndThenStays) {
  SpawnerWorld w(300.0f);
  w.spawner->maxSpawnInterval = 2.0f;
  w.spawner->minSpawnInterval = 0.5f;
  w.spawner->reachMaxSpawnIntervalRatio = 2.0f;
  w.engine.Step();
  EXPECT_FLOAT_EQ(w.spawner->maxTimeIntervalToReachMaximumSpawnInterval, 150.0f);
  // The clock hands its value over every counting frame.
  EXPECT_NEAR(w.spawner->spawnInterval, 2.0f, 1e-3f);
  struct Point {
    float seconds;  // on the level clock
    float interval;
  };
  const Point points[] = {{75.0f, 1.25f}, {120.0f, 0.8f}, {150.0f, 0.5f}, {200.0f, 0.5f}, {299.0f, 0.5f}};
  for (const Point& p : points) {
    SCOPED_TRACE(p.seconds);
    // Steps by the difference to the level clock, not by fixed lengths, so rounding to whole
    // frames does not add up from point to point. The points must therefore be in ascending order.
    w.StepSeconds(p.seconds - w.level->CurrentTime());
    EXPECT_NEAR(w.spawner->spawnInterval, p.interval, 2e-3f);
  }
  // Read with the frame's step added: the ramp reaches its end one frame early.
  w.spawner->Instance_TimeUpdated(150.0f - 1.0f / 60.0f);
  EXPECT_FLOAT_EQ(w.spawner->spawnInterval, 0.5f);
}

TEST(SpawnerTest, NothingIsSpawnedBeforeTheCharacterLands) {
  SpawnerWorld w;
  // At a 1 s interval this would be long enough for several spawns if the landing were not
  // required.
  w.StepSeconds(5.0f);
  EXPECT_EQ(w.Live(), 0);
  game::EventManager::CharacterLanded();
  // Three intervals of 1 s plus a margin of three frames at 60 frames per second; a fourth spawn
  // is still almost a second away.
  w.StepSeconds(3.05f);
  EXPECT_EQ(w.Live(), 3);
}

TEST(SpawnerTest, RingSpawnsMakeOneEnemyPerPointOnTheRingClampedToTheArea) {
  SpawnerWorld w;
  GameObject* far = w.engine.scene().CreateObject("Far");
  // The whole ring of radius 6 around this point lies outside the area: x runs from 114 to 126 and
  // z from -76 to -64. Whatever the angle, the result is the corner (48, 0, -40), so it can be
  // compared exactly.
  far->transform().SetPosition({120, 0, -70});
  GameObject* near = w.engine.scene().CreateObject("Near");
  // This ring spans x 4 to 16 and z -10 to 2, well inside the area, so clamping never shortens the
  // distance of 6. The height of 3 shows that enemies are placed at y 0 and not at the height of
  // the point.
  near->transform().SetPosition({10, 3, -4});
  w.spawner->spawnPoints = {near, far};
  w.spawner->circleRadius = 6.0f;
  w.spawner->planeSize = {48, 40};
  w.engine.Step();
  // The angle differs from call to call, so the check is repeated. Emptying the field each round
  // keeps the live count far below the 40 enemies per kind.
  for (int step = 0; step < 50; ++step) {
    const int before = w.Live();
    w.spawner->SpawnOnACircle(0.0f);
    ASSERT_EQ(w.Live(), before + 2);
    const auto& live = w.pool->ActiveEnemies();
    // New enemies are appended to the active list, in the order of spawnPoints: the one for near
    // comes second to last and the one for far last.
    const engine::Vec3 a = live[live.size() - 2]->transform().Position();
    const engine::Vec3 b = live.back()->transform().Position();
    EXPECT_FLOAT_EQ(a.y, 0.0f);
    EXPECT_NEAR(std::hypot(a.x - 10.0f, a.z + 4.0f), 6.0f, 1e-4f);
    EXPECT_EQ(b, engine::Vec3(48, 0, -40));
    w.ReturnAllBut(0);
  }
  // The bosses' placement helper uses the same ring and area.
  const engine::Vec3 p = w.spawner->SpawnOnACircleOfOrigin(far->transform(), 3.0f);
  EXPECT_EQ(p, engine::Vec3(48, 0, -40));
}

TEST(SpawnerTest, OnlyAMovingCharacterGetsSpawnsAheadOnItsEscapeWay) {
  SpawnerWorld w;
  // The character's movement is found when the spawner starts; only its Moving flag is read.
  auto* movement = w.player->AddComponent<game::PlayerMovement>();
  // Disabled so that the component does not run its own movement; the test alone decides the flag
  // and the position.
  movement->SetEnabled(false);
  GameObject* keeper = w.engine.scene().CreateObject("DirectionKeeper", &w.player->transform());
  // The keeper's forward is the escape direction, and spawnAngle measures against this same axis.
  // The ring itself is still centred on the player, which remains the spawn point.
  keeper->transform().SetForward({1, 0, 0});
  w.spawner->player = keeper;
  w.spawner->forwardSpawnProbability = 1.0f;
  w.spawner->circleRadius = 10.0f;
  w.player->transform().SetPosition({3, 0, -2});
  w.engine.Step();
  // Runs one spawn step on an empty field and returns the signed angle in degrees between the
  // escape direction and the new enemy, as seen from the player. The distance check holds for ring
  // and forward spawns alike.
  auto spawnAngle = [&] {
    w.ReturnAllBut(0);
    w.spawner->SpawnStep();
    const engine::Vec3 p = w.pool->ActiveEnemies().back()->transform().Position() - engine::Vec3(3, 0, -2);
    EXPECT_NEAR(glm::length(p), 10.0f, 1e-4f);
    return engine::SignedAngle(engine::Vec3(1, 0, 0), p, engine::kUp);
  };
  float widest = 0.0f;
  for (int i = 0; i < 200; ++i) widest = std::max(widest, std::fabs(spawnAngle()));
  EXPECT_GT(widest, 90.0f);  // standing: anywhere on the ring
  movement->moving = true;
  widest = 0.0f;
  for (int i = 0; i < 200; ++i) widest = std::max(widest, std::fabs(spawnAngle()));
  // The upper bound shows that no spawn leaves the arc of 45 degrees to each side; the lower bound
  // below shows that the arc is used almost to its edges and not just straight ahead.
  EXPECT_LE(widest, 45.0f + 1e-3f);
  EXPECT_GT(widest, 40.0f);
  // Without a chance of it, a moving character still gets ring spawns.
  w.spawner->forwardSpawnProbability = 0.0f;
  widest = 0.0f;
  for (int i = 0; i < 200; ++i) widest = std::max(widest, std::fabs(spawnAngle()));
  EXPECT_GT(widest, 90.0f);
}

// The static PickIndex is tested with fixed draws first, then GetRandomObject with real random
// draws over the same kind of weights.
TEST(SpawnerTest, WeightedChoicePicksTheFirstEntryWhoseRunningSumReachesTheDraw) {
  auto entries = [](std::vector<int> ratios) {
    std::vector<EnemyPatternForLevel> out(ratios.size());
    for (size_t i = 0; i < ratios.size(); ++i) out[i].ratio = ratios[i];
    return out;
  };
  struct Case {
    std::vector<int> ratios;
    float draw;
    int picked;
  };
  // For weights 1, 0, 3 the running sums are 1, 1, 4. A draw of 1.0 is reached by entry 0, while
  // 1.001 passes both sums of 1 and lands on entry 2. A draw of 0 takes entry 0 even when its
  // weight is 0, since 0 reaches 0. A draw above the total, such as 9 over 2 + 2, falls back to
  // entry 0, and an empty list gives -1.
  const Case cases[] = {
      {{1, 0, 3}, 0.0f, 0},   {{1, 0, 3}, 1.0f, 0},   {{1, 0, 3}, 1.001f, 2}, {{1, 0, 3}, 4.0f, 2},
      {{0, 0, 0}, 0.0f, 0},   {{0, 5}, 0.0f, 0},      {{0, 5}, 0.01f, 1},     {{2, 2}, 9.0f, 0},
      {{10, 2, 0}, 10.0f, 0}, {{10, 2, 0}, 11.5f, 1}, {{}, 0.0f, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "draw " << c.draw << " over " << c.ratios.size() << " entries");
    EXPECT_EQ(EnemySpawner::PickIndex(entries(c.ratios), c.draw), c.picked);
  }

  SpawnerWorld w;
  w.engine.Step();
  w.Entries()[0].ratio = 1;
  w.Entries()[1].ratio = 0;
  w.Entries()[2].ratio = 3;
  int counts[3] = {0, 0, 0};
  const int draws = 8000;
  // GetRandomObject returns a pointer into the spawner's own entry vector, so subtracting the
  // start of the data gives the index. This holds only while the vector is not resized.
  for (int i = 0; i < draws; ++i) ++counts[w.spawner->GetRandomObject() - w.Entries().data()];
  // A zero weight adds nothing to the running sum, so any draw that reaches entry 1 has already
  // been taken by entry 0.
  EXPECT_EQ(counts[1], 0);
  // The expected share is 3 / (1 + 0 + 3) = 0.75. Over 8000 draws the standard deviation is about
  // 0.005, so the tolerance of 0.02 is roughly four of them.
  EXPECT_NEAR(counts[2] / static_cast<double>(draws), 0.75, 0.02);
  // With a total of 0 the draw can only be 0, which the first entry reaches.
  for (auto& e : w.Entries()) e.ratio = 0;
  for (int i = 0; i < 100; ++i) EXPECT_EQ(w.spawner->GetRandomObject(), &w.Entries()[0]);
}

TEST(SpawnerTest, EachStageBoundaryAppliesTheNextScheduleEntryFromEntryOneOn) {
  SpawnerWorld w(40.0f, 4);  // boundaries at 10, 20 and 30 s
  w.spawner->ratiosToUse = {
      {0.0f, {{0, 99}, {1, 99}, {2, 99}}},  // documents stage one; never applied
      {25.0f, {{0, 7}, {1, 3.9f}, {2, 1}}},
      {50.0f, {{0, 0}}},  // missing elements set their kinds to 0
  };
  w.engine.Step();
  auto ratios = [&] {
    std::vector<int> r;
    for (auto& e : w.Entries()) r.push_back(e.ratio);
    return r;
  };
  EXPECT_EQ(ratios(), (std::vector<int>{10, 2, 0}));
  EXPECT_EQ(w.spawner->enemyPattern->minEnemyCount, 5);
  // The extra 0.1 s puts the clock safely past the boundary at 10 s, and the later steps of 10 s
  // keep that margin: 20.1 s and 30.1 s.
  w.StepSeconds(10.1f);
  EXPECT_EQ(w.spawner->ratioIndexToUse, 1);
  // The scheduled 3.9 becomes 3: fractions are cut off, not rounded.
  EXPECT_EQ(ratios(), (std::vector<int>{7, 3, 1}));
  EXPECT_EQ(w.spawner->enemyPattern->maxEnemyCount, 150);
  // Applying a schedule entry also raises the crowd threshold from 5 to 40 and the burst size from
  // 3 to 40, which changes when and how strongly bursts come.
  EXPECT_EQ(w.spawner->enemyPattern->minEnemyCount, 40);
  EXPECT_EQ(w.spawner->enemyPattern->burstEnemySpawnCount, 40);
  w.StepSeconds(10.0f);
  EXPECT_EQ(ratios(), (std::vector<int>{0, 0, 0}));
  // A boundary the schedule has no entry for keeps the mix in force.
  w.Entries()[1].ratio = 4;
  w.StepSeconds(10.0f);
  EXPECT_EQ(w.spawner->ratioIndexToUse, 3);
  EXPECT_EQ(ratios(), (std::vector<int>{0, 4, 0}));
  // The designer's record never changes.
  EXPECT_EQ(w.Pattern("Pattern_Spawner")->enemyPattern[0].ratio, 10);
  // Three schedule entries for four stages is reported when the spawner starts.
  w.logs.ExpectContains("ratiosToUse has 3 entries but the level has 4 stages");
}

TEST(SpawnerTest, ABurstFollowsWhenTheCrowdThinsOutAfterItGrewPastTheThreshold) {
  SpawnerWorld w;
  // With intervals of 1000 s the timed spawning adds nothing, so the live count changes only
  // through the calls below and through the burst.
  w.spawner->spawnInterval = 1000.0f;
  w.spawner->minSpawnInterval = w.spawner->maxSpawnInterval = 1000.0f;
  w.engine.Step();
  game::EventManager::CharacterLanded();
  // Thinning out before the crowd ever exceeded minEnemyCount (5) starts nothing.
  for (int i = 0; i < 5; ++i) w.spawner->SpawnOnACircle(0.0f);
  EXPECT_FALSE(w.spawner->canBurstSpawn);
  w.ReturnAllBut(2);
  EXPECT_FALSE(w.spawner->burstIsInProcess);
  // 2 + 4 = 6 enemies, which is past 5 and arms the burst.
  for (int i = 0; i < 4; ++i) w.spawner->SpawnOnACircle(0.0f);
  EXPECT_TRUE(w.spawner->canBurstSpawn);
  // Falling to exactly 5 is not enough; only the drop to 4 starts the burst. Both comparisons are
  // strict.
  w.ReturnAllBut(5);
  EXPECT_FALSE(w.spawner->burstIsInProcess);
  w.ReturnAllBut(4);
  EXPECT_TRUE(w.spawner->burstIsInProcess);
  EXPECT_FALSE(w.spawner->canburstAfterBurstSpawn);
  EXPECT_EQ(w.spawner->currentActiveEnemies, 4);

  // Three steps, 0.25 s apart, each a ring 10 units farther out, marked as bursted.
  w.StepSeconds(0.3f);
  // The first burst enemy comes one interval of 0.25 s after the start, not at once: 4 + 1 = 5.
  EXPECT_EQ(w.Live(), 5);
  game::EnemyBehaviour* first = w.pool->ActiveEnemies().back().Get();
  EXPECT_TRUE(first->Bursted());
  EXPECT_NEAR(glm::length(first->transform().Position()), 15.0f, 1e-4f);
  w.StepSeconds(1.0f);
  // All three steps are done: 4 + 3 = 7, the burstEnemySpawnCount of the record.
  EXPECT_EQ(w.Live(), 7);
  EXPECT_FALSE(w.spawner->burstIsInProcess);
  EXPECT_FALSE(w.pool->ActiveEnemies().front()->Bursted());

  // No second burst until the pause (1 s, then canBurstSpawnAfterXSec = 3 s) is over.
  w.ReturnAllBut(2);
  EXPECT_FALSE(w.spawner->burstIsInProcess);
  // Counted from the start of the burst, this brings the time to 0.3 + 1.0 + 2.5 = 3.8 s, just
  // short of the 4 s pause; the next step brings it to 4.4 s.
  w.StepSeconds(2.5f);
  EXPECT_FALSE(w.spawner->canburstAfterBurstSpawn);
  w.StepSeconds(0.6f);
  EXPECT_TRUE(w.spawner->canburstAfterBurstSpawn);
  w.spawner->SpawnOnACircle(0.0f);
  w.ReturnAllBut(1);
  EXPECT_TRUE(w.spawner->burstIsInProcess);
}

TEST(SpawnerTest, TheControllersFirstWaitArmsBurstsWithoutACrowd) {
  SpawnerWorld w;
  w.burst->maxTimeToWaitBurstSpawn = 2.0f;
  // Cleared by hand so that its return to true can only come from the controller's wait running
  // out.
  w.spawner->canburstAfterBurstSpawn = false;
  w.engine.Step();
  w.StepSeconds(1.9f);
  EXPECT_FALSE(w.spawner->canBurstSpawn);
  w.StepSeconds(0.2f);
  EXPECT_TRUE(w.spawner->canBurstSpawn);
  EXPECT_TRUE(w.spawner->canburstAfterBurstSpawn);
  // A single enemy never passes the threshold of 5, yet its return starts a burst because the wait
  // has armed it.
  w.spawner->SpawnOnACircle(0.0f);
  w.ReturnAllBut(0);
  EXPECT_TRUE(w.spawner->burstIsInProcess);
}

TEST(SpawnerTest, TheBossStageSpawnsNoBossYetAndSpawningStopsAfterTheGraceTime) {
  SpawnerWorld w(10.0f);
  w.engine.Step();
  game::EventManager::CharacterLanded();
  w.StepSeconds(10.0f);
  EXPECT_TRUE(w.spawner->bossSpawned);
  w.logs.Expect("EnemySpawner 'EnemySpawner': the enemy pattern has no boss for chapter 0; no boss is spawned");
  // Bursts end with the boss: the pool's events are no longer followed.
  w.spawner->canBurstSpawn = true;
  w.ReturnAllBut(0);
  EXPECT_FALSE(w.spawner->burstIsInProcess);
  const int spawnedBefore = w.Live();
  // The boss's death: the win stops spawning, the boss's own call of the revive handler resumes it.
  w.StepSeconds(1.0f);
  game::EventManager::WinEvent();
  EXPECT_TRUE(w.spawner->gameFinished);
  // This clears gameFinished but does not restart the grace time: 1.0 + 3.9 = 4.9 s after the boss
  // stage the flag is still off, and at 5.1 s, past afterBossStopSpawnTime, it is on.
  w.spawner->EventManager_Revive();
  EXPECT_FALSE(w.spawner->gameFinished);
  w.StepSeconds(3.9f);
  EXPECT_FALSE(w.spawner->gameFinished);
  EXPECT_GT(w.Live(), spawnedBefore);
  w.StepSeconds(0.2f);
  EXPECT_TRUE(w.spawner->gameFinished);
  const int after = w.Live();
  // Long enough for about three spawns at the 1 s interval, so an unchanged count shows that
  // spawning has stopped.
  w.StepSeconds(3.0f);
  EXPECT_EQ(w.Live(), after);
}

TEST(SpawnerTest, LossStopsSpawningAndReviveKillsEveryEnemyInPlayAndResumes) {
  SpawnerWorld w;
  w.engine.Step();
  game::EventManager::CharacterLanded();
  w.StepSeconds(3.05f);
  ASSERT_EQ(w.Live(), 3);
  game::EventManager::LoseEvent();
  EXPECT_TRUE(w.spawner->gameFinished);
  EXPECT_FALSE(w.spawner->canBurstSpawn);
  w.StepSeconds(3.0f);
  EXPECT_EQ(w.Live(), 3);
  game::EventManager::ReviveEvent();
  EXPECT_FALSE(w.spawner->gameFinished);
  // Each enemy in play counts as a kill as soon as the revive happens, while it is still in the
  // active list with die set.
  EXPECT_EQ(w.level->TotalKill(), 3);
  for (const auto& e : w.pool->ActiveEnemies()) EXPECT_TRUE(e->die);
  w.StepSeconds(1.6f);
  // The dead went back after their fallback time; spawning went on meanwhile.
  EXPECT_EQ(w.level->TotalKill(), 3);
  // At a 1 s interval at least one new enemy has come in 1.6 s. The kill count stays at 3, so
  // going back to the pool is not counted a second time.
  EXPECT_GE(w.Live(), 1);
  for (const auto& e : w.pool->ActiveEnemies()) EXPECT_FALSE(e->die);
}

TEST(SpawnerTest, AvailableKindsAreLoggedOnceTheProgressPassesTheirPercentage) {
  // In a level of 100 s, seconds and progress percentages are the same number: 39 is below
  // Runner's 40, 41 is past it and still below Brute's 60.
  SpawnerWorld w(100.0f);
  w.engine.scene().Find("EnemySpawner")->AddComponent<game::EnemyRatioCalculator>();
  w.engine.Step();
  auto count = [&](const char* line) { return w.logs.Count(line); };
  w.StepSeconds(39.0f);
  EXPECT_GT(count("Enemy_Grunt Available to spawn"), 0);
  EXPECT_EQ(count("Enemy_Runner Available to spawn"), 0);
  w.StepSeconds(2.0f);
  const int runner = count("Enemy_Runner Available to spawn");
  EXPECT_GT(runner, 0);
  w.engine.Step();
  // The line is repeated for each frame while the kind is available, so one more step adds exactly
  // one.
  EXPECT_EQ(count("Enemy_Runner Available to spawn"), runner + 1);
  EXPECT_EQ(count("Enemy_Brute Available to spawn"), 0);
}

}  // namespace
