// The autoplay bot on the game's own content, headless, as the executable runs it: from a fresh
// install through the launch chain, the tutorial (played to its extraction) and the hub's zones into
// the level, the hub's upgrade panel, and the level itself.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Autoplay.h"
#include "app/RunSummary.h"
#include "app/StressLoad.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "game/GameSetup.h"
#include "game/collectables/CollectableController.h"
#include "game/enemies/PoolBudget.h"
#include "game/flow/LevelManager.h"
#include "game/flow/StoredValues.h"
#include "game/menu/MainMenuCharacterUpgradeController.h"
#include "game/player/PlayerController.h"
#include "game/records/PlayerStatsScriptable.h"
#include "game/tutorial/TeslaTutorial.h"
#include "tests/support/GameWorld.h"

namespace {

class AutoplayTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(testing_support::GameContent(), nullptr); }

  // A fresh install (settings in memory only) with the bot playing from `scene` on.
  struct Run {
    Run(uint64_t seed, const char* scene)
        : world({}, [seed] {
            engine::EngineOptions o;
            o.seed = seed;
            return o;
          }()) {
      bot = std::make_unique<app::AutoplayBot>(*engine, seed);
      bot->Attach();
      engine->scenes().LoadImmediately(engine->scenes().IndexOf(scene));
    }
    app::RunSummary Play(long frames, int levels = 0) {
      app::HeadlessLimits limits;
      limits.maxFrames = frames;
      limits.levels = levels;
      return app::RunHeadless(*engine, limits, engine->options().seed, bot.get());
    }
    ~Run() {
      // Until the heads-up display shows the skill window, the first level-up says so once.
      if (world.logs().Contains("no heads-up display to show the skill window")) {
        world.logs().ExpectContains("no heads-up display to show the skill window");
      }
    }
    testing_support::GameWorld world;
    engine::Engine* engine = &world.engine();
    std::unique_ptr<app::AutoplayBot> bot;
  };
};

TEST_F(AutoplayTest, SameSeedSameOutcomeFromTheLaunchIntoTheLevel) {
  constexpr long kFrames = 60 * 75;  // the launch chain, the tutorial (about 35 s), the menu and the level's start
  app::RunSummary first, second, other;
  {
    Run run(5, "Logo");
    first = run.Play(kFrames);
    EXPECT_GT(run.bot->GetStats().taps, 0);
    EXPECT_GT(run.bot->GetStats().movingFrames, 0);
  }
  {
    Run run(5, "Logo");
    second = run.Play(kFrames);
  }
  {
    Run run(6, "Logo");
    other = run.Play(kFrames);
  }
  const app::RunOutcome& o = first.outcome;
  ASSERT_GE(o.scenes.size(), 5u) << first.Line();
  EXPECT_EQ(o.scenes[2], "Tutorial");
  EXPECT_EQ(o.scenes[3], "MainMenu");
  EXPECT_EQ(o.scenes[4], "Level");
  ASSERT_EQ(o.levels.size(), 1u);
  EXPECT_EQ(o.levels[0].result, "unfinished");
  EXPECT_EQ(o.frames, kFrames);
  EXPECT_GT(o.peakEnemies, 0);
  EXPECT_EQ(first.outcome, second.outcome) << first.Line() << "\n" << second.Line();
  // Another seed plays another game (the engine's draws and the bot's own both change).
  EXPECT_NE(first.outcome, other.outcome) << first.Line() << "\n" << other.Line();
  // The line and the file carry the outcome and the cost apart.
  EXPECT_NE(first.Line().find("summary: seed=5 scenes=Logo>Loading>Tutorial>MainMenu>Level result=unfinished"),
            std::string::npos)
      << first.Line();
  EXPECT_NE(first.Json().find("\"outcome\""), std::string::npos);
  EXPECT_NE(first.Json().find("\"peakHeapBytes\""), std::string::npos);
}

TEST_F(AutoplayTest, TheBotSurvivesAStageAndKills) {
  Run run(3, "Level");
  game::LevelManager* level = game::LevelManager::Instance.Get();
  ASSERT_NE(level, nullptr);
  // Until the first stage boundary of the clock (one fifth of the level), and a little past it.
  const float stage = level->Totaltime() / static_cast<float>(level->totalStepsInLevel);
  long frames = 0;
  app::RunSummary s;
  app::RunRecorder recorder(*run.engine, 3);
  while (level->CurrentTime() <= stage + 1.0f && frames < 60L * 300) {
    run.engine->RunFrame(run.engine->options().fixedFrameSeconds);
    recorder.AfterFrame(0.0);
    ++frames;
  }
  s = recorder.Summary(0.0, run.bot.get());
  ASSERT_GT(level->CurrentTime(), stage) << s.Line();
  const game::PlayerController* hero = game::PlayerController::Instance.Get();
  ASSERT_NE(hero, nullptr);
  EXPECT_FALSE(hero->dead) << s.Line();
  EXPECT_GT(hero->Health(), 0.0f);
  EXPECT_GT(level->TotalKill(), 10) << s.Line();
  EXPECT_GT(run.bot->GetStats().movingFrames, frames / 4);
  // Level-ups offered skills, and the bot took them by tapping the window's buttons.
  EXPECT_GT(hero->CharacterLevel(), 2) << s.Line();
  ASSERT_FALSE(s.outcome.levels.empty());
  EXPECT_GE(s.outcome.levels.back().skills.size(), 2u) << s.Line();
  EXPECT_NE(s.Json().find("\"skills\": [{\"name\": "), std::string::npos) << s.Json();
}

// In the level the bot walks to a fallen chest, stands by it until it opens and takes the reward
// through the window's buttons, and a magnet it picked up pulls the loose items in.
TEST_F(AutoplayTest, TheBotOpensAChestAndCollectsAMagnetTheSameWayTwice) {
  // A seed in whose first 100 s the bot opens a chest and picks up a magnet (found by trying seeds:
  // the bot reaches a chest's box in few of them).
  constexpr uint64_t kSeed = 14;
  constexpr long kFrames = 60 * 100;
  app::RunSummary first, second;
  int magnets[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    Run run(kSeed, "Level");
    (i == 0 ? first : second) = run.Play(kFrames);
    const game::CollectableController* controller = game::CollectableController::Instance.Get();
    ASSERT_NE(controller, nullptr);
    magnets[i] = controller->MagnetsCollected();
  }
  ASSERT_EQ(first.outcome.levels.size(), 1u) << first.Line();
  EXPECT_GE(first.outcome.levels[0].chests, 1) << first.Line();
  EXPECT_GE(magnets[0], 1) << first.Line();
  EXPECT_NE(first.Line().find(" chests=" + std::to_string(first.outcome.levels[0].chests) + " weapons=0 "),
            std::string::npos)
      << first.Line();
  EXPECT_EQ(first.outcome, second.outcome) << first.Line() << "\n" << second.Line();
  EXPECT_EQ(magnets[0], magnets[1]);
}

// Counts the pools cannot hold are refused with a message before anything is made: beyond the
// limits (the first overflowed an int, the second crashed inside Bullet once memory ran out), or
// beyond what the pooled-object budget has left.
TEST_F(AutoplayTest, TheStressLoadRefusesWhatThePoolsCannotHold) {
  struct Case {
    app::StressCounts counts;
    int64_t budgetTaken;  // claimed by others before the load
    const char* error;    // "" = accepted
  };
  const Case cases[] = {
      {{2147483647, 0}, 0, "the stress load takes 0..50000 enemies and 0..20000 bullets (got 2147483647 and 0)"},
      {{5000, 2000000}, 0, "the stress load takes 0..50000 enemies and 0..20000 bullets (got 5000 and 2000000)"},
      {{-1, 0}, 0, "the stress load takes 0..50000 enemies and 0..20000 bullets (got -1 and 0)"},
      {{2000, 1000},
       game::kPooledObjectBudget - 3000,
       "the stress load of 2000 enemies and 1000 bullets needs 152154 pooled objects with the scene's, more than the "
       "budget of 150000"},
      {{2000, 1000}, 0, ""},
  };
  testing_support::GameContent()->AppendToBuildList(app::StressLoad::kSceneName);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    Run run(1, app::StressLoad::kSceneName);
    const int64_t taken = game::PoolBudget::Claim(c.budgetTaken);
    std::string error;
    EXPECT_EQ(app::StressLoad::Apply(*run.engine, c.counts, 1, error), std::string(c.error).empty());
    EXPECT_EQ(error, c.error);
    game::PoolBudget::Release(taken);
  }
}

TEST_F(AutoplayTest, InTheHubTheBotBuysUpgradesWithSavedCoinsAndThenStartsTheLevel) {
  app::RunSummary first, second;
  game::PlayerStatsScriptable* stats = nullptr;
  game::PlayerStatsScriptable before;
  for (app::RunSummary* summary : {&first, &second}) {
    Run run(3, "MainMenu");
    game::StoredValues::TotalCoin.Write(run.engine->settings(), 300);
    auto* panel = run.engine->scene().FindObjectOfType<game::MainMenuCharacterUpgradeController>();
    ASSERT_NE(panel, nullptr);
    // The content's record is shared by every test here: each run starts from it as loaded.
    stats = panel->playerStats;
    if (summary == &first) before = *stats;
    *stats = before;
    *summary = run.Play(60 * 20);
    const int spent = -summary->outcome.coins;
    EXPECT_EQ(game::StoredValues::TotalCoin.Read(run.engine->settings()), 300 - spent);
    *stats = before;
  }
  const app::RunOutcome& o = first.outcome;
  EXPECT_EQ(o.scenes, (std::vector<std::string>{"MainMenu", "Level"})) << first.Line();
  ASSERT_FALSE(o.upgrades.empty()) << first.Line();
  // 300 coins at 50, 50, 50, 50, then 100: every stat once, one of them twice.
  EXPECT_EQ(o.upgrades.size(), 5u) << first.Line();
  EXPECT_EQ(o.coins, -300);
  EXPECT_NE(first.Line().find(" upgrades=" + o.upgrades[0] + ","), std::string::npos) << first.Line();
  EXPECT_NE(first.Json().find("\"upgrades\": [\"" + o.upgrades[0] + "\""), std::string::npos);
  EXPECT_EQ(first.outcome, second.outcome) << first.Line() << "\n" << second.Line();
}

// The tutorial played, not skipped: the bot leaves the skip button alone, shoots the waiting and
// patrolling enemies, carries their balls to the tower, and once the wall has sunk walks into the
// extraction zone, which marks the tutorial done and opens the hub.
TEST_F(AutoplayTest, TheBotPlaysTheTutorialThroughItsTowerToTheExtraction) {
  for (uint64_t seed : {3u, 8u}) {
    SCOPED_TRACE(seed);
    Run run(seed, "Tutorial");
    auto* lesson = run.engine->scene().FindObjectOfType<game::TeslaTutorial>();
    ASSERT_NE(lesson, nullptr);
    engine::Ref<game::TeslaTutorial> lessonRef(lesson);
    bool towerPowered = false, skipShown = false;
    long frames = 0;
    while (run.engine->scenes().ActiveName() == "Tutorial" && frames < 60L * 120) {
      run.engine->RunFrame(run.engine->options().fixedFrameSeconds);
      ++frames;
      if (game::TeslaTutorial* l = lessonRef.Get()) towerPowered = towerPowered || !l->Enabled();
      if (engine::GameObject* skip = run.engine->scene().Find("TutorialCanvas/SkipButton"))
        skipShown = skipShown || skip->ActiveSelf();
    }
    EXPECT_EQ(run.engine->scenes().ActiveName(), "MainMenu") << frames << " frames";
    EXPECT_TRUE(skipShown);
    EXPECT_TRUE(towerPowered);
    EXPECT_EQ(run.bot->GetStats().taps, 0);
    EXPECT_EQ(game::StoredValues::Tutorial.Read(run.engine->settings()), 1);
  }
}

}  // namespace
