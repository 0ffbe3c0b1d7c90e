// Level data and saved values: the chapter's level is built from the level data, leaving a level
// saves the chapter (advancing and wrapping after a win, untouched after a loss), and a fresh
// install starts from the defaults.

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>

#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "game/GameModule.h"
#include "game/GameSetup.h"
#include "game/collectables/CoinManager.h"
#include "game/flow/EventManager.h"
#include "game/flow/LevelDataKeeper.h"
#include "game/flow/LevelGenerator.h"
#include "game/flow/LevelManager.h"
#include "game/flow/PreferenceManager.h"
#include "game/flow/SceneSystem.h"
#include "game/flow/StoredValues.h"
#include "game/records/LevelDatas.h"
#include "tests/game/flow/FlowScenes.h"
#include "tests/support/LogCapture.h"

using namespace game;
using testing_support::LogCapture;

namespace {

// The expected log texts spell this count out as 5, so a change here has to be made there too.
constexpr int kChapters = 5;

// Two small templates from in-memory content, and a level data record of five chapters using them.
class ChaptersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAllTypes();
    // The layout has an off-centre position and a turn of 30 degrees on purpose: a test can then
    // tell that the generator ignores them for the layout but keeps the position of the
    // environment.
    const std::map<std::string, std::string> files = {
        {"project.json", R"({"scenes": [], "tags": ["Untagged"], "layers": ["Default"]})"},
        {"templates/Layout.json", R"({"name": "Layout", "position": [5, 0, 5], "rotation": [0, 30, 0]})"},
        {"templates/Env.json", R"({"name": "Env", "position": [0, 0, 70]})"},
    };
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with missing
    // templates.
    ASSERT_TRUE(content.LoadFiles(files));
    const engine::Template* layout = content.FindTemplate("Layout");
    const engine::Template* env = content.FindTemplate("Env");
    LevelInfo info;
    info.sceneName = "Level";
    // All three lists get one entry per chapter. The length of miniBosses is what counts as the
    // number of chapters, and the other lists have to match it.
    for (int i = 0; i < kChapters; ++i) {
      info.miniBosses.push_back(layout);
      info.levelPrefabs.push_back(layout);
      info.levelEnvironments.push_back(env);
    }
    data.levelInfos.push_back(info);
  }

  // A build list of "Level" (level manager and generator) and "MainMenu".
  void Launch(engine::Engine& engine) {
    auto source = std::make_unique<engine::FunctionSceneSource>();
    // The lambda uses the fixture's data through this. Each test's engine is a local variable, so
    // it is gone before the fixture and its level data are.
    source->Add("Level", [this](engine::Engine& e) {
      engine::GameObject* root = e.scene().BeginBuild("Level");
      root->AddComponent<PreferenceManager>();
      root->AddComponent<LevelManager>()->levelTimeToEnd = 240.0f;
      root->AddComponent<LevelGenerator>()->levelData = &data;
      root->AddComponent<CoinManager>();
      e.scene().EndBuild(*root);
    });
    source->Add("MainMenu", [](engine::Engine& e) { e.scene().CreateObject("MenuMarker"); });
    engine.scenes().SetSource(std::move(source));
    // Index 0 is the scene added first, so this starts "Level".
    engine.scenes().LoadImmediately(0);
  }

  // The level data holds plain pointers to templates found in this content. It is declared first
  // and therefore destroyed last.
  engine::Content content;
  LevelDatas data;
};

TEST_F(ChaptersTest, TheStoredChaptersLayoutAndEnvironmentAreBuilt) {
  engine::Engine engine;
  LogCapture logs(engine.log());
  // Written before the launch because the generator picks the chapter from the settings when the
  // level starts.
  StoredValues::CurrentChapter.Write(engine.settings(), 3);
  Launch(engine);
  engine.Step();
  EXPECT_EQ(LevelGenerator::Instance->currentChapterIndex, 3);
  engine::GameObject* layout = engine.scene().Find("Layout");
  engine::GameObject* env = engine.scene().Find("Env");
  ASSERT_NE(layout, nullptr);
  ASSERT_NE(env, nullptr);
  // The layout at the origin with identity rotation; the environment where its template puts it.
  EXPECT_EQ(layout->transform().Position(), engine::Vec3(0.0f));
  // Compared as an angle in degrees, since two quaternions of opposite sign stand for the same
  // rotation.
  EXPECT_NEAR(engine::Angle(layout->transform().Rotation(), engine::kIdentity), 0.0f, 1e-3f);
  EXPECT_EQ(env->transform().Position(), engine::Vec3(0.0f, 0.0f, 70.0f));
}

TEST_F(ChaptersTest, LeavingALevelSavesTheChapterAndReturnsToTheMainMenu) {
  struct Case {
    bool won;
    int storedChapter;
    int expectedChapter;
  };
  // A win stores the next chapter modulo the five of the level data: 3 gives 4, and 4 gives 5,
  // which wraps to 0.
  const Case cases[] = {
      {false, 2, 2},                                            // a lost level never advances the chapter
      {false, 4, 4}, {true, 0, 1}, {true, 3, 4}, {true, 4, 0},  // after the last chapter, the first again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.won ? "won" : "lost") << " in chapter " << c.storedChapter);
    // A new engine for each case, so neither settings nor scenes carry over from the one before.
    engine::Engine engine;
    LogCapture logs(engine.log());
    StoredValues::CurrentChapter.Write(engine.settings(), c.storedChapter);
    StoredValues::TotalCoin.Write(engine.settings(), 30);
    Launch(engine);
    engine.Step();
    // A loss is represented by sending no event at all; win then simply stays false.
    if (c.won) {
      EventManager::WinEvent();
      EventManager::FinishTheLevel();
    }
    EXPECT_EQ(LevelManager::Instance->win, c.won);
    // Won or lost, the level's coins are banked.
    CoinManager::Instance->AddLevelCoin(7);
    LevelManager::Instance->OnLevelEnd();
    // The change of scene takes effect during the next step, so the main menu can only be checked
    // after it.
    engine.Step();
    EXPECT_EQ(engine.scenes().ActiveName(), "MainMenu");
    EXPECT_EQ(StoredValues::CurrentChapter.Read(engine.settings()), c.expectedChapter);
    EXPECT_EQ(StoredValues::TotalCoin.Read(engine.settings()), 37);
  }
}

TEST_F(ChaptersTest, SelectedEntryGivesTheSceneNameAndTheChapter) {
  engine::Engine engine;
  LogCapture logs(engine.log());
  LevelInfo second = data.levelInfos.front();
  second.sceneName = "Arena2";
  second.currentChapter = 2;
  // Only miniBosses is cut to three while the other lists keep five entries, which shows which
  // list sets the chapter count.
  second.miniBosses.resize(3);
  data.levelInfos.push_back(second);
  // Selects the second entry. Each reader below has to follow this index instead of taking the
  // first entry.
  data.currentLevelIndex = 1;
  engine::GameObject* o = engine.scene().BeginBuild("Menu");
  auto* keeper = o->AddComponent<LevelDataKeeper>();
  keeper->levelDatas = &data;
  auto* generator = o->AddComponent<LevelGenerator>();
  generator->levelData = &data;
  engine.scene().EndBuild(*o);
  EXPECT_EQ(keeper->GetSelectedSceneName(), "Arena2");
  EXPECT_EQ(keeper->LevelDatas(), &data);
  // Nothing is stored in the settings here and the stored default is 0, so the 2 must come from
  // the selected entry's currentChapter.
  EXPECT_EQ(generator->GetCurrentChapterIndex(), 2);
  // The chapter count is the selected entry's: three chapters here.
  generator->currentChapterIndex = 2;
  generator->UpdateLevelData();
  EXPECT_EQ(StoredValues::CurrentChapter.Read(engine.settings()), 0);
}

TEST_F(ChaptersTest, AStoredChapterOutsideTheLevelDataPlaysTheFirstChapter) {
  // 5 is the first index past the end and -1 the last before the start; the extreme integers check
  // that the range test holds without overflow.
  for (int stored : {5, 7, 99999, INT_MAX, -1, INT_MIN}) {
    SCOPED_TRACE(stored);
    engine::Engine engine;
    LogCapture logs(engine.log());
    StoredValues::CurrentChapter.Write(engine.settings(), stored);
    Launch(engine);
    engine.Step();
    logs.Expect("LevelGenerator: the stored \"CurrentChapter\" " + std::to_string(stored) +
                " is not a chapter of the level data (it has 5); chapter 0 is played and stored");
    EXPECT_EQ(LevelGenerator::Instance->currentChapterIndex, 0);
    EXPECT_NE(engine.scene().Find("Layout"), nullptr);
    EXPECT_NE(engine.scene().Find("Env"), nullptr);
    // The corrected chapter is written back, so the next start finds a valid value and does not
    // run into the same problem.
    EXPECT_EQ(StoredValues::CurrentChapter.Read(engine.settings()), 0);
  }
}

TEST_F(ChaptersTest, APerChapterListShorterThanTheChaptersIsReportedAndNothingIsBuilt) {
  engine::Engine engine;
  LogCapture logs(engine.log());
  // miniBosses keeps its five entries, so chapter 4 is a valid chapter, but the two shortened
  // lists end at index 2.
  data.levelInfos.front().levelPrefabs.resize(3);
  data.levelInfos.front().levelEnvironments.resize(3);
  StoredValues::CurrentChapter.Write(engine.settings(), 4);
  Launch(engine);
  engine.Step();
  // Each short list gets its own message, so one launch shows every list that needs filling.
  logs.Expect(
      "LevelGenerator: the level data has no levelEnvironments entry for chapter 4 (it lists 3); every per-chapter "
      "list needs an entry for each chapter of miniBosses");
  logs.Expect(
      "LevelGenerator: the level data has no levelPrefabs entry for chapter 4 (it lists 3); every per-chapter list "
      "needs an entry for each chapter of miniBosses");
  EXPECT_EQ(engine.scene().Find("Layout"), nullptr);
}

TEST(SavedValuesTest, AFreshInstallStartsFromTheDefaults) {
  struct Case {
    // A reference to the game's own stored value, so the table checks the real keys and defaults
    // and not copies of them.
    const StoredValue& value;
    const char* key;
    int defaultValue;
  };
  const Case cases[] = {
      {StoredValues::TotalCoin, "TotalCoin", 0},
      {StoredValues::CurrentLevel, "CurrentLevel", 1},
      {StoredValues::CurrentChapter, "CurrentChapter", 0},
      {StoredValues::Tutorial, "Tutorial", 0},
  };
  engine::Engine engine;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(c.value.key, c.key);
    // Checked before the read, to show that the value comes from the default and not from
    // something already saved.
    EXPECT_FALSE(engine.settings().HasKey(c.key));
    EXPECT_EQ(c.value.Read(engine.settings()), c.defaultValue);
  }
  // What the game's readers make of them: level 1, chapter 0, the tutorial first.
  engine::GameObject* o = engine.scene().BeginBuild("Session");
  auto* preferences = o->AddComponent<PreferenceManager>();
  auto* system = o->AddComponent<SceneSystem>();
  engine.scene().EndBuild(*o);
  auto source = std::make_unique<engine::FunctionSceneSource>();
  // The order matters because SceneToLoad gives an index into this list: 2 is "Tutorial", the
  // scene expected while the stored tutorial value is still 0.
  for (const char* name : {"Logo", "Loading", "Tutorial", "MainMenu", "Level"})
    source->Add(name, [](engine::Engine&) {});
  engine.scenes().SetSource(std::move(source));
  EXPECT_EQ(preferences->CurrentLevel(), 1);
  EXPECT_EQ(system->SceneToLoad(), 2);
  preferences->SetCurrentLevel(4);
  // The fallback of 0 differs from the 4 just set, so a missing key would be noticed.
  EXPECT_EQ(engine.settings().GetInt("CurrentLevel", 0), 4);
}

}  // namespace
