// The game's own content, launched headless from the logo scene: a fresh install goes logo ->
// loading -> tutorial; skipping the tutorial opens the main menu, and the next launch goes straight
// to the rotation's scene (the main menu), whose start zone opens the level. The level builds
// its chapter, runs its clock through the stages to the boss stage and, once won and left,
// advances the stored chapter.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/render/RenderWorld.h"
#include "engine/core/ui/Button.h"
#include "engine/core/ui/Slider.h"
#include "engine/core/ui/UiSystem.h"
#include "engine/nav/Navigation.h"
#include "game/flow/EventManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SceneSystem.h"
#include "game/flow/StoredValues.h"
#include "game/hud/UIManager.h"
#include "tests/support/GameWorld.h"
#include "tests/support/LogCapture.h"

namespace fs = std::filesystem;
namespace StoredValues = game::StoredValues;
using testing_support::LogCapture;

namespace {

// One run of the game: the content folder, an engine with its settings in `settingsFile`, the
// systems the scenes use, and the launch scene.
struct GameRun {
  explicit GameRun(const std::string& settingsFile)
      // A player who takes the first offer of every skill window with Enter, and leaves the other
      // panels (the revive window, the end-of-level panels) alone.
      : world(
            [](uint64_t, engine::InputFrame& f) {
              const game::UIManager* hud = game::UIManager::instance.Get();
              f.submitWentDown = hud && hud->skillWindow && hud->skillWindow->ActiveInHierarchy();
            },
            [&] {
              engine::EngineOptions options;
              options.settingsPath = settingsFile;
              options.settingsKeys = StoredValues::Keys();
              return options;
            }()) {
    engine->scenes().LoadImmediately(0);
    chain.push_back(engine->scenes().ActiveName());
  }

  // Steps up to `seconds` of game time, noting every scene change; stops early once `until` is active.
  void Play(float seconds, const std::string& until = {}) {
    const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
    for (int i = 0; i < frames; ++i) {
      engine->Step();
      const std::string name = engine->scenes().ActiveName();
      if (name != chain.back()) chain.push_back(name);
      if (!until.empty() && name == until) return;
    }
  }
  std::vector<std::string> Lines(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const std::string& l : logs->Infos()) {
      if (l.starts_with(prefix)) out.push_back(l);
    }
    return out;
  }
  engine::GameObject* Find(std::string_view path) const { return engine->scene().Find(path); }
  // Puts the hub's hero in the middle of the start zone, where the ring starts filling.
  void WalkIntoTheStartZone() {
    engine::GameObject* hero = Find("CharacterHolder/MenuPlayer");
    engine::GameObject* zone = Find("StartArea");
    ASSERT_TRUE(hero && zone);
    hero->transform().SetPosition(zone->transform().Position());
  }

  testing_support::GameWorld world;
  engine::Engine* engine = &world.engine();
  LogCapture* logs = &world.logs();
  std::vector<std::string> chain;
};

class LaunchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_NE(testing_support::GameContent(), nullptr); }
  void SetUp() override {
    folder = fs::temp_directory_path() / ("ds-launch-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
  std::string SettingsFile() const { return (folder / "settings.json").string(); }

  fs::path folder;
};

TEST_F(LaunchTest, FirstLaunchPlaysTheTutorialAndTheNextOneOpensTheMainMenu) {
  {
    GameRun first(SettingsFile());
    first.Play(0.2f);
    EXPECT_EQ(first.chain, (std::vector<std::string>{"Logo"}));
    first.Play(2.0f, "Tutorial");
    EXPECT_EQ(first.chain, (std::vector<std::string>{"Logo", "Loading", "Tutorial"}));
    first.Play(1.0f / 60.0f);  // the tutorial's first frame: its scene system starts
    EXPECT_EQ(first.Lines("Event Debug"), (std::vector<std::string>{"Event Debug Level Start Level_001"}));

    // The skip button comes after 6 s, once.
    engine::GameObject* skip = first.Find("TutorialCanvas");
    ASSERT_NE(skip, nullptr);
    ASSERT_NE(skip->transform().Find("SkipButton"), nullptr);
    engine::GameObject& button = skip->transform().Find("SkipButton")->gameObject();
    first.Play(5.8f);
    EXPECT_FALSE(button.ActiveSelf());
    first.Play(0.4f);
    ASSERT_TRUE(button.ActiveSelf());
    ASSERT_TRUE(button.GetComponent<engine::Button>()->Click());
    EXPECT_EQ(StoredValues::Tutorial.Read(first.engine->settings()), 1);
    first.Play(0.1f);
    EXPECT_EQ(first.chain.back(), "MainMenu");
  }
  // The stored values are on disk; the next run reads them.
  GameRun second(SettingsFile());
  second.Play(2.0f, "MainMenu");
  EXPECT_EQ(second.chain, (std::vector<std::string>{"Logo", "Loading", "MainMenu"}));
  EXPECT_TRUE(second.Lines("Event Debug").empty());
}

TEST_F(LaunchTest, TheLoadingBarFollowsTheBackgroundLoad) {
  GameRun run(SettingsFile());
  run.Play(1.0f, "Loading");
  ASSERT_EQ(run.chain.back(), "Loading");
  engine::Slider* bar = run.Find("LoadingCanvas/Bar")->GetComponent<engine::Slider>();
  std::vector<float> shown;
  while (run.engine->scenes().ActiveName() == "Loading" && shown.size() < 200) {
    run.Play(1.0f / 60.0f);
    if (run.engine->scenes().ActiveName() == "Loading") shown.push_back(bar->Value());
  }
  ASSERT_FALSE(shown.empty());
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_GE(shown[i], shown[i - 1]);
  EXPECT_EQ(shown.front(), 0.0f);
  EXPECT_EQ(run.chain.back(), "Tutorial");
}

TEST_F(LaunchTest, TheLevelRunsItsClockAndAWonLevelAdvancesTheChapter) {
  {
    GameRun setup(SettingsFile());
    StoredValues::Tutorial.Write(setup.engine->settings(), 1);
  }
  GameRun run(SettingsFile());
  run.Play(2.0f, "MainMenu");
  ASSERT_EQ(run.chain.back(), "MainMenu");
  run.Play(0.1f);
  run.WalkIntoTheStartZone();
  run.Play(5.0f, "Level");
  ASSERT_EQ(run.chain.back(), "Level");
  run.Play(0.1f);

  EXPECT_EQ(run.Lines("Event Debug"), (std::vector<std::string>{"Event Debug Level Start Level_001"}));
  EXPECT_EQ(
      run.Lines("0 Step").size() + run.Lines("1 Step").size() + run.Lines("2 Step").size() + run.Lines("3 Step").size(),
      4u);
  EXPECT_EQ(run.Lines("0 Step time = "), (std::vector<std::string>{"0 Step time = 96"}));
  EXPECT_EQ(run.Lines("3 Step time = "), (std::vector<std::string>{"3 Step time = 384"}));
  // Chapter 0 of a fresh install: the first layout and environment.
  EXPECT_NE(run.Find("Layout_Ch1"), nullptr);
  EXPECT_NE(run.Find("Env_Ch1"), nullptr);
  EXPECT_EQ(run.Find("Layout_Ch2"), nullptr);

  game::LevelManager* level = game::LevelManager::Instance.Get();
  ASSERT_NE(level, nullptr);
  int stages = 0, bosses = 0;
  struct Counter : engine::Component {
    int* stages = nullptr;
    int* bosses = nullptr;
    void Stage() { ++*stages; }
    void Boss() { ++*bosses; }
  };
  auto* counter = run.engine->scene().CreateObject("Counter")->AddComponent<Counter>();
  counter->stages = &stages;
  counter->bosses = &bosses;
  level->StageCompleted.Subscribe(engine::Handler<>::Of<&Counter::Stage>(counter));
  level->BossStage.Subscribe(engine::Handler<>::Of<&Counter::Boss>(counter));
  run.Play(481.0f);
  EXPECT_EQ(stages, 4);
  EXPECT_EQ(bosses, 1);
  EXPECT_FALSE(level->countTime);
  EXPECT_GE(level->CurrentTime(), 480.0f);
  // The hero lands from the drone and the spawner runs; a hero standing still for the whole clock
  // lets the crowd outgrow the pools, which say so at each spawn.
  for (int n = run.logs->Count("No available objects in the object pool for "); n > 0; --n) {
    run.logs->ExpectContains("No available objects in the object pool for ");
  }
  // Until the chapters' bosses exist, the spawner says so at the boss stage.
  if (run.logs->Contains("the enemy pattern has no boss for chapter")) {
    run.logs->ExpectContains("the enemy pattern has no boss for chapter 0");
  }

  // The boss falls, the loot time runs out, the drone leaves; the end panel's continue button ends it.
  game::EventManager::WinEvent();
  run.Play(10.5f);
  EXPECT_FALSE(level->lootTimeStarted);
  game::EventManager::FinishTheLevel();
  EXPECT_FALSE(run.Find("PlayCam"));
  level->OnLevelEnd();
  run.Play(0.1f, "MainMenu");
  EXPECT_EQ(run.chain.back(), "MainMenu");
  EXPECT_EQ(StoredValues::CurrentChapter.Read(run.engine->settings()), 1);

  run.Play(0.1f);
  run.WalkIntoTheStartZone();
  run.Play(5.0f, "Level");
  run.Play(0.1f);
  EXPECT_EQ(run.chain.back(), "Level");
  EXPECT_NE(run.Find("Layout_Ch2"), nullptr);
  EXPECT_NE(run.Find("Env_Ch2"), nullptr);
}

}  // namespace
