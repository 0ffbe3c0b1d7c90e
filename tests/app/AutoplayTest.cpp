// The autoplay bot on the game's own content, headless, as the executable runs it: from a fresh
// install through the launch chain, the tutorial's skip button and the menu's start button into
// the level, and in the level itself.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/Autoplay.h"
#include "app/RunSummary.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "game/GameSetup.h"
#include "game/flow/LevelManager.h"
#include "game/player/PlayerController.h"

namespace {

class AutoplayTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    game::RegisterAllTypes();
    content_ = new engine::Content();
    if (!content_->LoadFolder(engine::FindContentDir())) {
      std::ostringstream s;
      content_->Problems().Print(s);
      problems_ = s.str();
    }
  }
  static void TearDownTestSuite() {
    delete content_;
    content_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(problems_.empty()) << problems_; }

  // A fresh install (settings in memory only) with the bot playing from `scene` on.
  struct Run {
    Run(engine::Content& content, uint64_t seed, const char* scene) {
      engine::EngineOptions o;
      o.seed = seed;
      o.echoLog = false;
      engine = std::make_unique<engine::Engine>(o);
      game::SetUpEngine(*engine, content);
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
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<app::AutoplayBot> bot;
  };

  static inline engine::Content* content_ = nullptr;
  static inline std::string problems_;
};

TEST_F(AutoplayTest, SameSeedSameOutcomeFromTheLaunchIntoTheLevel) {
  constexpr long kFrames = 60 * 75;  // the launch chain, the tutorial's skip, the menu, and a minute of the level
  app::RunSummary first, second, other;
  {
    Run run(*content_, 5, "Logo");
    first = run.Play(kFrames);
    EXPECT_GT(run.bot->GetStats().taps, 0);
    EXPECT_GT(run.bot->GetStats().movingFrames, 0);
  }
  {
    Run run(*content_, 5, "Logo");
    second = run.Play(kFrames);
  }
  {
    Run run(*content_, 6, "Logo");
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
  Run run(*content_, 3, "Level");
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

}  // namespace
