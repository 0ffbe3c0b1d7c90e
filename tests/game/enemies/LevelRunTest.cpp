// The Level scene from content, run for the level's whole clock with a scripted character: the
// spawns, the mix of each stage, bursts, recycling, the boss stage and the end of spawning.

#include <gtest/gtest.h>

#include <cstdio>

#include "LevelRun.h"
#include "engine/core/Scene.h"
#include "game/bosses/BossEnemy.h"
#include "game/enemies/EnemyPool.h"
#include "game/enemies/EnemySpawner.h"
#include "game/flow/LevelManager.h"
#include "tests/support/LogCapture.h"

namespace {

using enemy_test::LevelRun;

TEST(LevelRunTest, TheLevelsEnemiesThroughTheWholeClock) {
  LevelRun run(7);
  testing_support::LogCapture logs(run.engine.log());
  std::string problems;
  ASSERT_TRUE(run.Load(problems)) << problems;
  int frames = 0;
  while (!run.Done() && frames < 40000) {
    run.Frame();
    ++frames;
  }
  const enemy_test::LevelRunFigures& f = run.figures;
  ASSERT_TRUE(run.Done());

  // The clock: four stage boundaries of the 480 s level, then the boss stage.
  ASSERT_EQ(f.stageTimes.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(f.stageTimes[i], 96.0f * static_cast<float>(i + 1), 0.05f);
  ASSERT_EQ(f.bossTimes.size(), 1u);
  EXPECT_NEAR(f.bossTimes[0], 480.0f, 0.05f);
  // The chapter's boss came with it and is still chasing the character.
  EXPECT_NE(run.engine.scene().FindObjectOfType<game::BossEnemy>(), nullptr);

  // Each stage's mix: shooters from the third stage on, brutes from the fourth, elites in the last.
  auto count = [&](size_t stage, const char* kind) {
    auto it = f.kindsPerStage[stage].find(kind);
    return it == f.kindsPerStage[stage].end() ? 0 : it->second;
  };
  for (size_t stage = 0; stage < 5; ++stage) {
    SCOPED_TRACE(stage);
    EXPECT_GT(count(stage, "Grunt"), 0);
    EXPECT_GT(count(stage, "Runner"), 0);
    EXPECT_EQ(count(stage, "Shooter") > 0, stage >= 2);
    EXPECT_EQ(count(stage, "Brute") > 0, stage >= 3);
    EXPECT_EQ(count(stage, "Elite") > 0, stage >= 4);
  }
  // Rings of circleRadius around the character, bursts 10 units farther out.
  // (An enemy put inside an obstacle is moved out by its agent.)
  EXPECT_GT(f.onRing, 9 * f.offRing);
  // Walking, most spawns come ahead of the character (escape way 60 %, plus ring spawns that happen
  // to fall in the fan); standing, only the ring's quarter does.
  const double aheadMoving = static_cast<double>(f.aheadWhileMoving) / f.spawnedWhileMoving;
  const double aheadStanding = static_cast<double>(f.aheadWhileStanding) / f.spawnedWhileStanding;
  EXPECT_GT(aheadMoving, 0.6);
  EXPECT_LT(aheadStanding, 0.35);
  // They chase: spawned 14 (or 24) units out, they stay far closer to the walking character.
  const double meanDistance = f.distanceSum / static_cast<double>(f.distanceSamples);
  EXPECT_LT(meanDistance, 11.0);
  EXPECT_GT(f.attackingSamples, f.distanceSamples / 50);
  EXPECT_GT(f.bursts, 0);
  EXPECT_GT(f.burstSpawned, 0);
  // The interval shrinks: the last minutes see far more spawn steps than the first.
  ASSERT_GE(f.spawnsPerMinute.size(), 8u);
  EXPECT_GT(f.spawnsPerMinute[6], 2 * f.spawnsPerMinute[0]);
  // Enemies went back to the pool (killed or recycled off screen) and the pool count matches.
  EXPECT_GT(f.returned, 0);
  EXPECT_GT(run.level->TotalKill(), 0);
  EXPECT_EQ(static_cast<size_t>(run.pool->currentActiveEnemycount), run.pool->ActiveEnemies().size());
  // Spawning stopped afterBossStopSpawnTime (20 s) after the boss stage.
  EXPECT_TRUE(run.spawner->gameFinished);
  EXPECT_NEAR(f.spawningStoppedAt, f.bossTimes[0] + 20.0f, 1.0f);

  std::printf(
      "level run: %d frames, %d enemies spawned (%d on burst rings, %d bursts), peak %d alive, "
      "%d returned, %d killed, %d hits, %d on the ring, %d moved out of obstacles\n",
      frames, f.spawned, f.burstSpawned, f.bursts, f.peakAlive, f.returned, run.level->TotalKill(), f.shots, f.onRing,
      f.offRing);
  std::printf("  mean distance of the live enemies from the character: %.1f units, %.0f %% attacking\n", meanDistance,
              100.0 * static_cast<double>(f.attackingSamples) / static_cast<double>(f.distanceSamples));
  std::printf("  ahead of the character: %.0f %% of %d spawns while walking, %.0f %% of %d while standing\n",
              100.0 * aheadMoving, f.spawnedWhileMoving, 100.0 * aheadStanding, f.spawnedWhileStanding);
  for (size_t stage = 0; stage < 6; ++stage) {
    std::printf("  stage %zu:", stage + 1);
    for (const auto& [kind, n] : f.kindsPerStage[stage]) std::printf(" %s %d", kind.c_str(), n);
    std::printf("\n");
  }
}

}  // namespace
