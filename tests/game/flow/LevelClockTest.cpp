// The level clock: stage boundaries, the boss stage, the percentage of time gone, the loot time
// and the kill count.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "game/flow/EventManager.h"
#include "game/flow/LevelManager.h"
#include "tests/support/LogCapture.h"

using namespace game;
using testing_support::LogCapture;

namespace {

// Counts the level manager's own events.
class ClockWatcher : public engine::Component {
 public:
  // The manager already registered itself when Level created it, so Instance is set here. The
  // subscription is in place before the clock first moves: a first frame of 179 s is already
  // counted as one stage.
  void OnStart() override {
    LevelManager::Instance->StageCompleted.Subscribe(engine::Handler<>::Of<&ClockWatcher::Stage>(this));
    LevelManager::Instance->BossStage.Subscribe(engine::Handler<>::Of<&ClockWatcher::Boss>(this));
  }
  void Stage() { ++stages; }
  void Boss() { ++bosses; }
  int stages = 0;
  int bosses = 0;
};

struct Level {
  // The manager's fields are filled between BeginBuild and EndBuild, so it has its level time,
  // stage count and loot time before its first frame. The watcher comes second because it needs a
  // registered manager.
  Level(float levelTimeToEnd, int totalStepsInLevel, float lootTime = 10.0f) {
    engine.time().SetMaxDeltaTime(1000.0f);  // single frames may jump whole stages
    engine::GameObject* root = engine.scene().BeginBuild("LevelManager");
    manager = root->AddComponent<LevelManager>();
    manager->levelTimeToEnd = levelTimeToEnd;
    manager->totalStepsInLevel = totalStepsInLevel;
    manager->levelEndLootTime = lootTime;
    engine.scene().EndBuild(*root);
    watcher = engine.scene().CreateObject("Watcher")->AddComponent<ClockWatcher>();
  }
  engine::Engine engine;
  // Declared after the engine because it is initialised from the engine's log; swapping the two
  // members would use the log before it exists.
  LogCapture logs{engine.log()};
  LevelManager* manager = nullptr;
  ClockWatcher* watcher = nullptr;
};

TEST(LevelClockTest, BoundariesAreLoggedAtStart) {
  struct Case {
    float total;
    int steps;
    std::vector<std::string> lines;
  };
  // The level time is split evenly, and only the inner boundaries are listed: 240 s in 4 stages
  // gives 60, 120 and 180, while 240 itself belongs to the boss stage. One stage has no inner
  // boundary, and zero stages must give an empty table too.
  const Case cases[] = {
      {240.0f, 4, {"0 Step time = 60", "1 Step time = 120", "2 Step time = 180"}},
      {480.0f, 5, {"0 Step time = 96", "1 Step time = 192", "2 Step time = 288", "3 Step time = 384"}},
      // a running single-precision sum: 0.1 added three times is not 0.3
      {0.4f, 4, {"0 Step time = 0.1", "1 Step time = 0.2", "2 Step time = 0.3"}},
      {100.0f, 1, {}},
      {100.0f, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.total << " s in " << c.steps);
    Level level(c.total, c.steps);
    level.engine.Step();
    EXPECT_EQ(level.logs.Infos(), c.lines);
    EXPECT_EQ(level.manager->timeSteps.size(), c.lines.size());
  }
  Level sum(0.4f, 4);
  sum.engine.Step();
  float expected = 0.0f;
  for (int k = 0; k < 3; ++k) expected += 0.1f;
  // Compared exactly against the same additions done in single precision, because the logged text
  // is too short to show the last bits.
  EXPECT_EQ(sum.manager->timeSteps[2], expected);
}

TEST(LevelClockTest, StagesAndBossStageForFourStagesOf240Seconds) {
  // Each frame: its scaled length, then the clock, the StageCompleted and BossStage counts after it.
  struct Frame {
    float dt;
    float clock;
    int stages;
    int bosses;
  };
  struct Case {
    const char* name;
    std::vector<Frame> frames;
  };
  // A boundary has to be passed, while the level time only has to be reached: at 60.0 no stage
  // completes, at 240.0 the boss comes. At most one stage completes per frame, so a clock at 179
  // has passed 60 and 120 but counts one; 179.5 brings the second, and 249.5 the third with the
  // boss. After that the clock stands still.
  const std::vector<Case> cases = {
      {"exactly on a boundary does not complete it; the next frame past it does",
       {{30.0f, 30.0f, 0, 0},
        {30.0f, 60.0f, 0, 0},
        {0.5f, 60.5f, 1, 0},
        {59.5f, 120.0f, 1, 0},
        {0.25f, 120.25f, 2, 0}}},
      {"a frame jumping two boundaries completes one; the next counting frame the other",
       {{59.0f, 59.0f, 0, 0}, {62.0f, 121.0f, 1, 0}, {0.5f, 121.5f, 2, 0}, {0.5f, 122.0f, 2, 0}}},
      {"a frame past the last boundary and the level time raises the stage and the boss together",
       {{179.0f, 179.0f, 1, 0}, {0.5f, 179.5f, 2, 0}, {70.0f, 249.5f, 3, 1}, {1.0f, 249.5f, 3, 1}}},
      {"the boss stage comes once, on the first frame that reaches the level time",
       {{100.0f, 100.0f, 1, 0},
        {100.0f, 200.0f, 2, 0},
        {39.5f, 239.5f, 3, 0},
        {0.5f, 240.0f, 3, 1},
        {0.5f, 240.0f, 3, 1},
        {50.0f, 240.0f, 3, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Level level(240.0f, 4);
    for (size_t i = 0; i < c.frames.size(); ++i) {
      const Frame& f = c.frames[i];
      SCOPED_TRACE(i);
      level.engine.RunFrame(f.dt);
      // Exact equality works because the frame lengths are all multiples of 0.25, which floats add
      // without rounding at this size.
      EXPECT_EQ(level.manager->CurrentTime(), f.clock);
      EXPECT_EQ(level.watcher->stages, f.stages);
      EXPECT_EQ(level.watcher->bosses, f.bosses);
    }
  }
}

TEST(LevelClockTest, PausedFramesLeaveTheClockAndTheStagesAlone) {
  Level level(240.0f, 4);
  // Leaves the clock exactly on the first boundary, where any time leaking through the pause would
  // complete the stage at once.
  level.engine.RunFrame(60.0f);
  level.engine.time().SetTimeScale(0.0f);
  for (int i = 0; i < 5; ++i) level.engine.RunFrame(0.5f);
  EXPECT_EQ(level.manager->CurrentTime(), 60.0f);
  EXPECT_EQ(level.watcher->stages, 0);
  level.engine.time().SetTimeScale(1.0f);
  level.engine.RunFrame(0.5f);
  EXPECT_EQ(level.watcher->stages, 1);
}

TEST(LevelClockTest, ProgressIsAPercentageOfTheLevelTime) {
  Level level(240.0f, 4);
  level.engine.RunFrame(120.0f);
  // 120 of 240 s is 50 percent and 180 s is 75. The ratio isn't clamped: the last frame below
  // brings the clock to 241 s, a little over 100 percent.
  EXPECT_FLOAT_EQ(level.manager->ProgressedTimeRatio(), 50.0f);
  EXPECT_EQ(level.manager->Totaltime(), 240.0f);
  level.engine.RunFrame(60.0f);
  EXPECT_FLOAT_EQ(level.manager->ProgressedTimeRatio(), 75.0f);
  // The last counting frame may overshoot the level time a little.
  level.engine.RunFrame(61.0f);
  EXPECT_GT(level.manager->ProgressedTimeRatio(), 100.0f);
  EXPECT_FALSE(level.manager->countTime);
}

TEST(LevelClockTest, OneStageOrNoLevelTime) {
  Level oneStage(10.0f, 1);
  oneStage.engine.RunFrame(5.0f);
  oneStage.engine.RunFrame(5.0f);
  // With a single stage there is no boundary to complete, so the 10 s end in the boss stage alone.
  EXPECT_EQ(oneStage.watcher->stages, 0);
  EXPECT_EQ(oneStage.watcher->bosses, 1);

  Level noTime(0.0f, 4);
  noTime.engine.RunFrame(5.0f);
  // A level time of zero keeps the clock from running at all; otherwise the boss stage would come
  // in the first frame, since 0 already reaches 0.
  EXPECT_EQ(noTime.manager->CurrentTime(), 0.0f);
  EXPECT_EQ(noTime.watcher->bosses, 0);
}

TEST(LevelClockTest, OnGameStartRestartsAStoppedClock) {
  Level level(240.0f, 4);
  level.engine.RunFrame(1.0f);
  level.manager->countTime = false;
  level.engine.RunFrame(1.0f);
  EXPECT_EQ(level.manager->CurrentTime(), 1.0f);
  EventManager::GameStartEvent();
  level.engine.RunFrame(1.0f);
  // The clock goes on from the 1 s it had reached; the event switches counting on again but does
  // not reset the time.
  EXPECT_EQ(level.manager->CurrentTime(), 2.0f);
}

TEST(LevelClockTest, LootTimeRunsFromTheBossDeathToZero) {
  Level level(240.0f, 4, 10.0f);
  level.engine.RunFrame(1.0f);
  EXPECT_EQ(level.manager->levelEndTimer, 10.0f);
  EXPECT_FALSE(level.manager->lootTimeStarted);
  EventManager::WinEvent();
  EXPECT_TRUE(level.manager->lootTimeStarted);
  const float expectedLeft[] = {7.5f, 5.0f, 2.5f};
  for (float left : expectedLeft) {
    level.engine.RunFrame(2.5f);
    EXPECT_EQ(level.manager->levelEndTimer, left);
    EXPECT_TRUE(level.manager->lootTimeStarted);
  }
  level.engine.RunFrame(2.5f);  // reaches exactly 0: over
  EXPECT_FALSE(level.manager->lootTimeStarted);
  // When the loot time ends, the timer goes back to its full 10 s, so a further win starts from a
  // full timer and idle frames leave it there.
  EXPECT_EQ(level.manager->levelEndTimer, 10.0f);
  level.engine.RunFrame(2.5f);
  EXPECT_EQ(level.manager->levelEndTimer, 10.0f);

  // A long last frame takes the timer below zero; it ends the same way.
  EventManager::WinEvent();
  // Leaves 1 s on the timer, so the next frame of 4 s takes it to -3 without ever hitting 0.
  level.engine.RunFrame(9.0f);
  EXPECT_TRUE(level.manager->lootTimeStarted);
  level.engine.RunFrame(4.0f);
  EXPECT_FALSE(level.manager->lootTimeStarted);
}

TEST(LevelClockTest, WinEndSwitchesThePlayCameraOffAndMarksTheWin) {
  Level level(240.0f, 4);
  engine::GameObject* cam = level.engine.scene().CreateObject("PlayCam");
  level.manager->playerCam = cam;
  level.engine.Step();
  EventManager::FinishTheLevel();
  EXPECT_TRUE(level.manager->win);
  EXPECT_FALSE(cam->ActiveSelf());
}

TEST(LevelClockTest, KillsAndTheExperienceTable) {
  Level level(240.0f, 4);
  level.manager->experienceToLevelUp = {5, 8, 11};
  for (int i = 0; i < 3; ++i) level.manager->AnEnemyHasBeednKilled();
  EXPECT_EQ(level.manager->TotalKill(), 3);
  EXPECT_EQ(level.manager->GetExperienceToLevelUp(1), 8);
  EXPECT_EQ(level.manager->GetMaxLevelPlayerCanReach(), 3);
  // Index 3 is one past the end of the three entries. The last entry is returned in its place and
  // a message is logged, which the next line accounts for.
  EXPECT_EQ(level.manager->GetExperienceToLevelUp(3), 11);
  level.logs.Expect("LevelManager: no experience entry at index 3 (the table has 3)");
}

TEST(LevelClockTest, HandlersLeaveTheHubWhenDisabled) {
  Level level(240.0f, 4);
  level.engine.Step();
  // The hub is shared, so the test compares with the count before disabling instead of assuming
  // that the manager is the only subscriber.
  const size_t subscribed = EventManager::OnWin.Count();
  level.manager->SetEnabled(false);
  EXPECT_EQ(EventManager::OnWin.Count(), subscribed - 1);
  EventManager::WinEvent();
  EXPECT_FALSE(level.manager->lootTimeStarted);
}

}  // namespace
