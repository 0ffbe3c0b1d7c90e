// The game's stored values read from a settings file: each one is checked on load against its own
// range, a bad one falls back to its default alone, and a bad stored level no longer traps the
// launch in a logo -> loading loop.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "game/flow/GameManager.h"
#include "game/flow/PreferenceManager.h"
#include "game/flow/SceneSystem.h"
#include "game/flow/StoredValues.h"
#include "tests/game/flow/FlowScenes.h"
#include "tests/support/LogCapture.h"

using namespace game;
using testing_support::LogCapture;
namespace fs = std::filesystem;

namespace {

class StoredValuesFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("ds-stored-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  // A fresh settings file holding `text`, and the options of a game run reading it.
  engine::EngineOptions Options(const std::string& text) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(file()) << text;
    return Reading();
  }
  engine::EngineOptions Reading() const {
    engine::EngineOptions o;
    o.settingsPath = file();
    o.settingsKeys = StoredValues::Keys();
    o.echoLog = false;
    return o;
  }
  std::string file() const { return (folder / "settings.json").string(); }

  fs::path folder;
};

TEST_F(StoredValuesFileTest, EachValueIsCheckedOnLoadAndFallsBackAlone) {
  const std::map<std::string, int> good = {
      {"TotalCoin", 250}, {"CurrentLevel", 7}, {"CurrentChapter", 2}, {"Tutorial", 1}};
  struct Case {
    const char* key;
    const char* stored;    // the JSON text of the bad value
    const char* expected;  // what the message says is expected
    int fallback;
  };
  const Case cases[] = {
      {"CurrentLevel", "-4", "an integer from 1 to 2147483647", 1},
      {"CurrentLevel", "0", "an integer from 1 to 2147483647", 1},
      {"CurrentLevel", "-2147483648", "an integer from 1 to 2147483647", 1},
      {"CurrentLevel", "2147483648", "an integer from 1 to 2147483647", 1},  // used to wrap to -2147483648
      {"TotalCoin", "4294967297", "an integer from 0 to 2147483647", 0},     // used to wrap to 1
      {"TotalCoin", "-1", "an integer from 0 to 2147483647", 0},
      {"CurrentChapter", "-1", "an integer from 0 to 2147483647", 0},
      {"Tutorial", "2", "0 or 1", 0},
      {"Tutorial", "true", "0 or 1", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.stored);
    std::string text = "{";
    for (const auto& [key, value] : good) {
      text += (text.size() > 1 ? ", \"" : "\"") + key + "\": " + (key == c.key ? c.stored : std::to_string(value));
    }
    text += "}";
    const engine::EngineOptions options = Options(text);
    engine::Log log;
    LogCapture logs(log);
    engine::Settings settings(options.settingsPath, log, options.settingsKeys);
    // Only the bad key falls back; the other three keep their values.
    for (const auto& [key, value] : good) {
      EXPECT_EQ(settings.GetInt(key, -99), key == c.key ? -99 : value) << key;
    }
    for (const StoredValue* v : {&StoredValues::TotalCoin, &StoredValues::CurrentLevel, &StoredValues::CurrentChapter,
                                 &StoredValues::Tutorial}) {
      EXPECT_EQ(v->Read(settings), v->key == c.key ? c.fallback : good.at(std::string(v->key)));
    }
    const std::string got = std::string(c.stored) == "true" ? "boolean" : c.stored;
    logs.Expect("settings file " + file() + ": \"" + c.key + "\" must be " + c.expected + " (got " + got +
                "); using its default " + std::to_string(c.fallback) + " (the file as found is kept as " + file() +
                ".damaged)");
    // The file as found is kept, and the next run reads a clean file with the fallback in it.
    std::ifstream kept(file() + ".damaged");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), {}), text);
    engine::Settings next(file(), log, StoredValues::Keys());
    EXPECT_FALSE(next.HasKey(c.key));
    EXPECT_EQ(next.GetInt("CurrentChapter", -99), c.key == std::string("CurrentChapter") ? -99 : 2);
  }
}

TEST_F(StoredValuesFileTest, OnlyTheGamesValuesAreWrittenBack) {
  const engine::EngineOptions options = Options(R"({"CurrentLevel": 3, "Cheats": 1, "Tutorial": 1})");
  engine::Log log;
  LogCapture logs(log);
  engine::Settings settings(options.settingsPath, log, options.settingsKeys);
  logs.Expect("settings file " + file() + ": unknown key \"Cheats\" is not kept (the file as found is kept as " +
              file() + ".damaged)");
  StoredValues::TotalCoin.Write(settings, 40);
  std::ifstream in(file());
  const std::string written((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(written, "{\n  \"CurrentLevel\": 3,\n  \"TotalCoin\": 40,\n  \"Tutorial\": 1\n}\n");
}

// {"CurrentLevel": -4} used to send the loading scene back to the logo scene, for ever.
TEST_F(StoredValuesFileTest, ABadStoredLevelLaunchesIntoTheRotation) {
  for (const char* stored : {"-4", "-2147483648", "0"}) {
    SCOPED_TRACE(stored);
    // The engine reports the bad value as it starts (checked in the test above).
    engine::Engine engine(Options(std::string(R"({"CurrentLevel": )") + stored + "}"));
    LogCapture logs(engine.log());
    EXPECT_EQ(StoredValues::CurrentLevel.Read(engine.settings()), 1);
    std::vector<std::string> chain;
    auto source = std::make_unique<flow_test::SlicedSceneSource>();
    for (const char* name : {"Logo", "Loading", "Tutorial", "MainMenu", "Level"}) {
      const std::string scene = name;
      source->Add(scene, [&chain, scene](engine::Engine& e) {
        chain.push_back(scene);
        engine::GameObject* root = e.scene().BeginBuild("Session");
        root->AddComponent<PreferenceManager>();
        auto* system = root->AddComponent<SceneSystem>();
        system->sceneType = scene == "Logo"      ? SceneTypes::Logo
                            : scene == "Loading" ? SceneTypes::Loading
                                                 : SceneTypes::None;
        e.scene().EndBuild(*root);
      });
    }
    engine.scenes().SetSource(std::move(source));
    engine.scenes().LoadImmediately(0);
    engine.Step(180);
    // Level 1 before the tutorial is done: the tutorial.
    EXPECT_EQ(chain, (std::vector<std::string>{"Logo", "Loading", "Tutorial"}));
  }
}

}  // namespace
