// The game session: the level log lines, who registers as the single instance, the start-up
// dispatch of each scene type, the scene rotation and the scene change on OnSceneEnd.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "game/flow/DontDestroy.h"
#include "game/flow/EventManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelDataKeeper.h"
#include "game/flow/LevelGenerator.h"
#include "game/flow/LevelManager.h"
#include "game/flow/PreferenceManager.h"
#include "game/flow/SDKManager.h"
#include "game/flow/SceneSystem.h"
#include "game/flow/StoredValues.h"
#include "tests/game/flow/FlowScenes.h"
#include "tests/support/LogCapture.h"

using namespace game;
using testing_support::LogCapture;

namespace {

// Runs the session managers in small scenes built in code and checks their log lines,
// registration, scene rotation and scene changes. Most tests create a Launch, which holds an
// engine and a build list, and let its first scene call BuildSession to add the managers. Stored
// values are written between creating the Launch and calling Start, because the managers act on
// them once the first scene runs. Each built scene adds its name to the Launch's chain, which is
// how tests see the path taken. Scenes are chosen by their index in this list: Tutorial is 2,
// MainMenu 3 and Level 4.
const std::vector<std::string> kBuildList = {"Logo", "Loading", "Tutorial", "MainMenu", "Level"};

// An engine with fresh in-memory settings and a build list of `names`; scene 0 is made by
// `first`, the others hold one marker object named after the scene.
struct Launch {
  // Only sets up the build list; no scene is built until Start. With more than one slice in
  // `prepareSlices`, a background load is spread over several frames.
  explicit Launch(std::function<void(engine::Engine&)> first, std::vector<std::string> names = kBuildList,
                  int prepareSlices = 1) {
    auto source = std::make_unique<flow_test::SlicedSceneSource>(prepareSlices);
    for (size_t i = 0; i < names.size(); ++i) {
      std::string name = names[i];
      if (i == 0 && first) {
        // The builders capture `this` to reach the chain, so a Launch has to stay where it was
        // constructed and must not be copied or moved.
        source->Add(name, [this, first](engine::Engine& e) {
          chain.push_back(e.scenes().SceneName(0));
          first(e);
        });
      } else {
        source->Add(name, [this, name](engine::Engine& e) {
          // Recorded on every build, so a scene loaded twice would appear twice in the chain.
          chain.push_back(name);
          e.scene().CreateObject(name + "Marker");
        });
      }
    }
    engine.scenes().SetSource(std::move(source));
  }
  void Start() { engine.scenes().LoadImmediately(0); }

  engine::Engine engine;
  LogCapture logs{engine.log()};
  std::vector<std::string> chain;
};

// The managers of a game scene; returns the scene system.
SceneSystem* BuildSession(engine::Engine& e, SceneTypes type, bool interstitial = false) {
  engine::GameObject* root = e.scene().BeginBuild("Session");
  root->AddComponent<GameManager>();
  root->AddComponent<PreferenceManager>();
  root->AddComponent<SDKManager>();
  auto* system = root->AddComponent<SceneSystem>();
  // Set before EndBuild, so the scene system knows its type before it starts and picks its
  // start-up action.
  system->sceneType = type;
  system->interstitialLoadingScene = interstitial;
  e.scene().EndBuild(*root);
  return system;
}

TEST(SDKManagerTest, LevelLinesOnStartWinAndFail) {
  struct Case {
    std::optional<int> storedLevel;
    std::vector<void (*)()> raises;
    std::vector<std::string> lines;
  };
  // The level number is padded to three digits, longer ones stay whole (1234), and a missing value
  // reads as level 1. The result is logged at the scene end and follows the last of WinEvent and
  // LoseEvent: win then lose gives Fail, lose then win gives Win. With neither raised, the level
  // counts as failed.
  const Case cases[] = {
      {std::nullopt, {&EventManager::SceneStartEvent}, {"Event Debug Level Start Level_001"}},
      {7, {&EventManager::SceneStartEvent}, {"Event Debug Level Start Level_007"}},
      {12, {&EventManager::SceneEndEvent}, {"Event Debug Level Fail Level_012"}},
      {1234, {&EventManager::WinEvent, &EventManager::SceneEndEvent}, {"Event Debug Level Win Level_1234"}},
      {12,
       {&EventManager::WinEvent, &EventManager::LoseEvent, &EventManager::SceneEndEvent},
       {"Event Debug Level Fail Level_012"}},
      {7,
       {&EventManager::LoseEvent, &EventManager::WinEvent, &EventManager::SceneEndEvent},
       {"Event Debug Level Win Level_007"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.storedLevel.value_or(-1));
    engine::Engine engine;
    LogCapture logs(engine.log());
    if (c.storedLevel) StoredValues::CurrentLevel.Write(engine.settings(), *c.storedLevel);
    // Built without a SceneSystem, unlike BuildSession, so no scene start-up or scene change mixes
    // in and the events come from the table alone.
    engine::GameObject* root = engine.scene().BeginBuild("Session");
    root->AddComponent<GameManager>();
    root->AddComponent<PreferenceManager>();
    root->AddComponent<SDKManager>();
    engine.scene().EndBuild(*root);
    engine.Step();  // the game manager starts: didWin false
    for (auto raise : c.raises) raise();
    // Other info lines may be logged as well, so only the event lines are compared.
    std::vector<std::string> lines;
    for (const std::string& line : logs.Infos()) {
      if (line.starts_with("Event Debug")) lines.push_back(line);
    }
    EXPECT_EQ(lines, c.lines);
  }
}

TEST(SDKManagerTest, TestFunctionLogsItsText) {
  engine::Engine engine;
  LogCapture logs(engine.log());
  auto* sdk = engine.scene().CreateObject("SDK")->AddComponent<SDKManager>();
  sdk->TestFunction("hello from the SDK");
  EXPECT_EQ(logs.Infos(), (std::vector<std::string>{"hello from the SDK"}));
}

// Registration: who becomes the static instance when two are created, and that an instance removed
// by a scene load (or whose engine is gone) reads as absent.
template <class T>
void CheckRegistration(std::function<T*()> registered, bool firstWins) {
  // Held in an optional so that the engine can be destroyed before the function ends, which the
  // last check needs. It is emplaced because the builders keep a pointer to the Launch.
  std::optional<Launch> launch;
  launch.emplace(
      [](engine::Engine& e) {
        for (const char* name : {"first", "second"}) {
          engine::GameObject* o = e.scene().BeginBuild(name);
          o->AddComponent<T>();
          e.scene().EndBuild(*o);
        }
      },
      std::vector<std::string>{"A", "B"});
  launch->Start();
  ASSERT_NE(registered(), nullptr);
  // Both objects are alive in the same scene here, so the name tells whether the second one
  // replaced the first or was turned away.
  EXPECT_EQ(registered()->gameObject().name, firstWins ? "first" : "second");
  launch->engine.scenes().LoadImmediately(1);  // scene B holds none
  EXPECT_EQ(registered(), nullptr);
  engine::GameObject* third = launch->engine.scene().CreateObject("third");
  T* created = third->AddComponent<T>();
  // A type where the first wins also accepts this third instance: an earlier one blocks newcomers
  // only while it still exists.
  EXPECT_EQ(registered(), created);
  launch.reset();
  EXPECT_EQ(registered(), nullptr);
}

TEST(RegistrationTest, SessionManagersFirstWinsLevelManagersNewestWins) {
  struct Case {
    const char* type;
    // Wrapping each call in a plain function lets checks for different component types share one
    // table. The flag passed on is true where the first instance keeps its place and false where
    // the newest takes over.
    std::function<void()> check;
  };
  const Case cases[] = {
      {"GameManager", [] { CheckRegistration<GameManager>([] { return GameManager::instance.Get(); }, true); }},
      {"SceneSystem", [] { CheckRegistration<SceneSystem>([] { return SceneSystem::instance.Get(); }, true); }},
      {"SDKManager", [] { CheckRegistration<SDKManager>([] { return SDKManager::instance.Get(); }, true); }},
      {"PreferenceManager",
       [] { CheckRegistration<PreferenceManager>([] { return PreferenceManager::instance.Get(); }, true); }},
      {"LevelManager", [] { CheckRegistration<LevelManager>([] { return LevelManager::Instance.Get(); }, false); }},
      {"LevelGenerator",
       [] { CheckRegistration<LevelGenerator>([] { return LevelGenerator::Instance.Get(); }, false); }},
      {"LevelDataKeeper",
       [] { CheckRegistration<LevelDataKeeper>([] { return LevelDataKeeper::Instance.Get(); }, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    c.check();
  }
}

TEST(DontDestroyTest, KeepsItsWholeTreeAcrossSceneLoadsOnceStarted) {
  Launch launch(
      [](engine::Engine& e) {
        engine::GameObject* keeper = e.scene().CreateObject("Keeper");
        // The component sits on the child, so Keeper surviving shows that the whole tree up to its
        // root is kept, not just the object that carries it.
        e.scene().CreateObject("Child", &keeper->transform())->AddComponent<DontDestroy>();
        e.scene().CreateObject("Plain");
      },
      std::vector<std::string>{"A", "B", "C"});
  launch.Start();
  // These references turn false when their object is destroyed, so they can be tested after the
  // load, when a raw pointer to Plain would dangle.
  engine::Ref<engine::GameObject> keeper(launch.engine.scene().Find("Keeper"));
  engine::Ref<engine::GameObject> plain(launch.engine.scene().Find("Plain"));
  launch.engine.Step();  // DontDestroy starts
  // The load is carried out during the following Step, so the checks come after it.
  launch.engine.scenes().LoadScene(1);
  launch.engine.Step();
  EXPECT_TRUE(keeper);
  EXPECT_FALSE(plain);
  // A second load shows that the tree stays kept and wasn't merely carried over once.
  launch.engine.scenes().LoadScene(2);
  launch.engine.Step();
  EXPECT_TRUE(keeper);
  EXPECT_NE(launch.engine.scene().Find("Keeper/Child"), nullptr);
}

TEST(SceneSystemTest, GameManagerAsksForSixtyFramesPerSecond) {
  engine::Engine engine;
  engine.scene().CreateObject("GameManager")->AddComponent<GameManager>();
  // No frame has been stepped, so the rate must already be set when the component is added.
  EXPECT_EQ(engine.time().TargetFrameRate(), 60);
}

TEST(SceneSystemTest, SceneToLoadRotatesOverTheScenesAfterTheTutorial) {
  struct Case {
    bool singleSceneGame;
    std::optional<int> tutorial;
    std::optional<int> currentLevel;
    int sceneCount;
    int expected;
  };
  // The expected values follow first + (level - 1) % (sceneCount - first), where first is 3 once
  // the tutorial is done and 2 before. Level 13 of 8 scenes gives 3 + 12 % 5 = 5; level 4 of 5
  // scenes with the tutorial open gives 2 + 3 % 3 = 2. A missing level counts as 1. A single-scene
  // game gives 2 whatever is stored.
  const Case cases[] = {
      // fresh install: the tutorial first
      {false, std::nullopt, std::nullopt, 5, 2},
      {false, 1, std::nullopt, 5, 3},
      // tutorial not done: the tutorial counts in the rotation (scenes 2, 3, 4)
      {false, 0, 2, 5, 3},
      {false, 0, 4, 5, 2},
      // tutorial done: scenes 3..7, wrapping after five
      {false, 1, 5, 8, 7},
      {false, 1, 6, 8, 3},
      {false, 1, 13, 8, 5},
      // any non-zero "Tutorial" counts as done
      {false, 5, 1, 8, 3},
      {true, 1, 6, 8, 2},
      {true, std::nullopt, std::nullopt, 3, 2},
      // the largest level wraps like any other, without overflow
      {false, 1, INT_MAX, 8, 3 + (INT_MAX - 1) % 5},
      // below level 1 the remainder (taken towards zero) would pick the logo or loading scene,
      // which load the rotation again for ever: such a level plays as level 1
      {false, 0, 0, 5, 2},
      {false, 0, -4, 5, 2},
      {false, 1, -4, 8, 3},
      {false, 1, INT_MIN, 8, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "single " << c.singleSceneGame << " tutorial " << c.tutorial.value_or(-1)
                                      << " level " << c.currentLevel.value_or(-1) << " S " << c.sceneCount);
    std::vector<std::string> names;
    for (int i = 0; i < c.sceneCount; ++i) names.push_back("Scene" + std::to_string(i));
    // Filled in while Start builds scene 0, so it may be used only after that call.
    SceneSystem* system = nullptr;
    Launch launch(
        [&](engine::Engine& e) {
          // The type None triggers no scene change of its own, so SceneToLoad can be asked
          // directly.
          system = BuildSession(e, SceneTypes::None);
          system->singleSceneGame = c.singleSceneGame;
        },
        names);
    if (c.tutorial) StoredValues::Tutorial.Write(launch.engine.settings(), *c.tutorial);
    if (c.currentLevel) StoredValues::CurrentLevel.Write(launch.engine.settings(), *c.currentLevel);
    launch.Start();
    EXPECT_EQ(system->SceneToLoad(), c.expected);
    // Levels below 1 are played as level 1 and reported in the log, so the message is expected for
    // exactly those rows. Single-scene games are left out because their answer doesn't depend on
    // the level.
    if (c.currentLevel && *c.currentLevel < 1 && !c.singleSceneGame) {
      launch.logs.Expect("SceneSystem: level " + std::to_string(*c.currentLevel) +
                         " is below 1; the rotation starts from level 1");
    }
  }
}

TEST(SceneSystemTest, StartUpDispatchBySceneType) {
  struct Case {
    SceneTypes type;
    std::vector<std::string> chain;
    bool levelStartLogged;
  };
  // Scene 0 gets each type in turn. As Logo it loads the next scene, which holds just a marker, so
  // the chain stops there. As Loading it goes straight to the rotation's scene, the tutorial on
  // fresh settings. Only Game raises the scene start, and the other types stay where they are.
  const Case cases[] = {
      {SceneTypes::Logo, {"Logo", "Loading"}, false},
      {SceneTypes::Loading, {"Logo", "Tutorial"}, false},
      {SceneTypes::Game, {"Logo"}, true},
      {SceneTypes::MainMenu, {"Logo"}, false},
      {SceneTypes::None, {"Logo"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Launch launch([&](engine::Engine& e) { BuildSession(e, c.type); });
    launch.Start();
    int sceneStarts = 0;  // counted until the first scene unloads
    struct Counter : engine::Component {
      int* count = nullptr;
      void Count() { ++*count; }
    };
    auto* counter = launch.engine.scene().CreateObject("Counter")->AddComponent<Counter>();
    counter->count = &sceneStarts;
    auto handler = engine::Handler<>::Of<&Counter::Count>(counter);
    // Start has built the scene but no frame has run yet, so a subscription made here is still in
    // time for the scene start.
    EventManager::OnSceneStart.Subscribe(handler);
    // 120 frames are two seconds at 60 per second, longer than the waits of the logo and loading
    // scenes together.
    launch.engine.Step(120);
    // The hub is static and would carry the handler into the next case, so it is taken off by
    // hand. Where the scene changed, the counter went with the old one, and the handler serves
    // only to find the entry.
    EventManager::OnSceneStart.Unsubscribe(handler);
    EXPECT_EQ(launch.chain, c.chain);
    EXPECT_EQ(sceneStarts, c.levelStartLogged ? 1 : 0);
    EXPECT_EQ(launch.logs.Contains("Event Debug Level Start Level_001"), c.levelStartLogged);
  }
}

TEST(SceneSystemTest, LaunchChainTimingAndLoadingProgress) {
  // Logo -> (0.3 s) Loading -> (0.5 s, then a background load in four slices) the rotation's scene.
  std::vector<float> progress;
  // Negative means never entered; a scene that is not reached then fails the lower bounds below.
  double loadingEnteredAt = -1.0, targetEnteredAt = -1.0;
  struct Watcher : engine::Component {
    std::function<void()> onUpdate;
    void OnUpdate() override { onUpdate(); }
  };
  // Four slices make the preparation report 0.25, 0.5, 0.75 and 1, one step per frame.
  auto source = std::make_unique<flow_test::SlicedSceneSource>(4);
  engine::Engine engine;
  LogCapture logs(engine.log());
  source->Add("Logo", [](engine::Engine& e) { BuildSession(e, SceneTypes::Logo); });
  source->Add("Loading", [&](engine::Engine& e) {
    loadingEnteredAt = e.time().Now();
    BuildSession(e, SceneTypes::Loading);
    // The function is assigned while the scene is still being built, before the first OnUpdate;
    // calling an empty std::function would throw.
    e.scene().CreateObject("Watcher")->AddComponent<Watcher>()->onUpdate = [&] {
      float p = SceneSystem::instance->loadingProgress;
      // Records a value only when it differs from the last one, so the many frames of waiting at 0
      // leave a single entry.
      if (progress.empty() || progress.back() != p) progress.push_back(p);
    };
  });
  source->Add("Tutorial", [&](engine::Engine& e) { targetEnteredAt = e.time().Now(); });
  source->Add("MainMenu", [](engine::Engine&) {});
  engine.scenes().SetSource(std::move(source));
  engine.scenes().LoadImmediately(0);
  engine.Step(120);
  EXPECT_EQ(engine.scenes().ActiveName(), "Tutorial");
  const double frame = 1.0 / 60.0;
  EXPECT_GE(loadingEnteredAt, 0.3 - 1e-6);
  // A wait can end only on a frame, so the logo's 0.3 s may run up to one frame long.
  EXPECT_LE(loadingEnteredAt, 0.3 + frame + 1e-6);
  // 0.5 s of waiting, then four preparation slices and the switch.
  EXPECT_GE(targetEnteredAt - loadingEnteredAt, 0.5 + 4 * frame - 1e-6);
  EXPECT_LE(targetEnteredAt - loadingEnteredAt, 0.5 + 7 * frame + 1e-6);
  // The 0 comes from the half second before loading begins. The full 1 never shows, because the
  // switch to the new scene happens before the watcher runs again.
  EXPECT_EQ(progress, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f}));
}

TEST(SceneSystemTest, SceneEndLoadsTheRotationsScene) {
  struct Case {
    bool interstitial;
    double minSeconds;
    double maxSeconds;
  };
  const double frame = 1.0 / 60.0;
  // Without the interstitial the next scene has to be there within a frame. With it there is a
  // wait of 0.5 s, followed by up to three frames for the one preparation slice and the switch.
  const Case cases[] = {{false, 0.0, frame}, {true, 0.5, 0.5 + 3 * frame}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interstitial);
    Launch launch([&](engine::Engine& e) { BuildSession(e, SceneTypes::Game, c.interstitial); });
    // With the tutorial done, the rotation covers scenes 3 and 4, so level 2 gives 3 + 1 % 2 = 4,
    // the scene named Level.
    StoredValues::Tutorial.Write(launch.engine.settings(), 1);
    StoredValues::CurrentLevel.Write(launch.engine.settings(), 2);
    launch.Start();
    // Lets the managers start and subscribe before the scene end is raised.
    launch.engine.Step(2);
    const double endedAt = launch.engine.time().Now();
    EventManager::SceneEndEvent();
    // Stops as soon as scene 0 is left, and after 60 frames at the latest, so a load that never
    // comes fails the checks instead of hanging the test.
    for (int i = 0; i < 60 && launch.engine.scenes().ActiveIndex() == 0; ++i) launch.engine.Step();
    EXPECT_EQ(launch.engine.scenes().ActiveName(), "Level");
    const double took = launch.engine.time().Now() - endedAt;
    EXPECT_GE(took, c.minSeconds - 1e-6);
    EXPECT_LE(took, c.maxSeconds + 1e-6);
    // No win was raised, so ending the scene logs a failed level, using the stored level 2.
    EXPECT_TRUE(launch.logs.Contains("Event Debug Level Fail Level_002"));
  }
}

}  // namespace
