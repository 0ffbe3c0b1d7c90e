// Scene loading: loads take effect at the end of the frame, the old scene is torn down with its
// callbacks and the unloading flag, survivors and weak references behave, background loads report
// progress.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "tests/engine/core/Probe.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using testing_support::Journal;
using testing_support::LogCapture;
using testing_support::Probe;

namespace {

// Adds three scenes in build order, Logo at 0, Loading at 1 and Level at 2, each a root with one
// child and a probe on both.
class SceneLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto source = std::make_unique<FunctionSceneSource>();
    for (const char* name : {"Logo", "Loading", "Level"}) {
      // Runs when the scene is built, not here. It captures `this`, so the fixture must outlive
      // the source, which the engine member takes over.
      source->Add(name, [this, name](Engine& e) {
        GameObject* root = e.scene().CreateObject(std::string(name) + "Root");
        // Only the root's probe records the flag, so each scene torn down adds a single entry.
        root->AddComponent<Probe>(&journal, name)->onDisable = [this](Probe&) {
          unloadingSeen.push_back(engine.scene().IsUnloading());
        };
        e.scene()
            .CreateObject("child", &root->transform())
            ->AddComponent<Probe>(&journal, std::string(name) + "/child");
      });
    }
    engine.scenes().SetSource(std::move(source));
  }
  Journal journal;  // outlives the engine, whose teardown still reports
  // Written by the disable hooks, which also run when the engine is torn down, so it is declared
  // before the engine.
  std::vector<bool> unloadingSeen;
  Engine engine;
  LogCapture logs{engine.log()};
};

TEST_F(SceneLoadTest, ALoadAskedForDuringAFrameTakesEffectAtItsEnd) {
  // Takes effect inside the call: the journal is filled before any step has run.
  engine.scenes().LoadImmediately(0);
  EXPECT_EQ(journal, (Journal{"Logo:create", "Logo:enable", "Logo/child:create", "Logo/child:enable"}));
  engine.Step();
  // Weak, so that it can show below that the old root was freed.
  Ref<GameObject> logoRoot(engine.scene().Find("LogoRoot"));
  ASSERT_TRUE(logoRoot);
  journal.clear();

  auto* asker = logoRoot->GetComponent<Probe>();
  bool asked = false;
  asker->onUpdate = [&](Probe& self) {
    if (asked) return;
    asked = true;
    // Only files the request. The switch waits for the end of the frame, so the asking object is
    // still alive on the next line.
    self.engine().scenes().LoadScene("Level");
    EXPECT_TRUE(self.gameObject().IsAlive());  // the rest of the frame runs
  };
  engine.Step();
  EXPECT_EQ(engine.scenes().ActiveName(), "Level");
  EXPECT_FALSE(logoRoot);
  // The old scene: update, then disable and destroy (unloading), then the new scene's create/enable.
  Journal expected = {"Logo:update",        "Logo/child:update",  "Logo:disable", "Logo/child:disable",
                      "Logo:destroy",       "Logo/child:destroy", "Level:create", "Level:enable",
                      "Level/child:create", "Level/child:enable"};
  EXPECT_EQ(journal, expected);
  EXPECT_EQ(unloadingSeen, (std::vector<bool>{true}));
  engine.Step();
  // The first entry after those compared above. The new scene is created at the end of one frame
  // and starts in the next.
  EXPECT_EQ(journal[expected.size()], "Level:start");
}

TEST_F(SceneLoadTest, PersistentObjectsSurviveAndTimeScaleCarriesOver) {
  engine.scenes().LoadImmediately(0);
  GameObject* keeper = engine.scene().CreateObject("Keeper");
  GameObject* keeperChild = engine.scene().CreateObject("KeeperChild", &keeper->transform());
  // Called on the child, while `ref` below watches the root: both have to survive the load.
  engine.scene().MarkPersistent(*keeperChild);  // marks its root
  Ref<GameObject> ref(keeper);
  engine.time().SetTimeScale(0.0f);
  // Works with the time scale at zero, which the new scene then inherits.
  engine.scenes().LoadScene(2);
  engine.Step();
  EXPECT_TRUE(ref);
  EXPECT_EQ(engine.time().TimeScale(), 0.0f);
  // The keeper has no probe and Logo's are gone, so the first one found is on Level's root.
  EXPECT_EQ(engine.scene().FindObjectOfType<Probe>()->gameObject().name, "LevelRoot");
}

TEST_F(SceneLoadTest, BadIndexOrNameIsReportedAndIgnored) {
  engine.scenes().LoadImmediately(0);
  // Valid indices are 0 to 2. A bad request must leave the active scene in place and only write to
  // the log.
  engine.scenes().LoadScene(7);
  engine.scenes().LoadScene("Nowhere");
  engine.Step();
  EXPECT_EQ(engine.scenes().ActiveIndex(), 0);
  logs.Expect("LoadScene: no scene at build index 7 (the build list has 3)");
  logs.Expect("LoadScene: no scene named \"Nowhere\" in the build list");
}

TEST(SceneAsyncTest, BackgroundLoadReportsProgressThenSwitches) {
  struct Sliced : SceneSource {
    int prepared = 0;
    int Count() const override { return 2; }
    std::string Name(int i) const override { return i ? "B" : "A"; }
    // Each call prepares one quarter: 0.25, 0.5, 0.75, then 1, which means ready.
    float Prepare(int) override { return static_cast<float>(++prepared) / 4.0f; }
    void Build(Engine& e, int i) override { e.scene().CreateObject(Name(i)); }
  };
  Engine engine;
  auto src = std::make_unique<Sliced>();
  // Kept before the move, because the scene manager owns the source from then on.
  Sliced* sliced = src.get();
  engine.scenes().SetSource(std::move(src));
  engine.scenes().LoadImmediately(0);
  auto op = engine.scenes().LoadSceneAsync(1);
  ASSERT_TRUE(op);
  std::vector<float> seen;
  // The limit of ten frames ends the loop even if the switch never comes.
  for (int i = 0; i < 10 && engine.scenes().ActiveIndex() == 0; ++i) {
    engine.Step();
    seen.push_back(op->Progress());
  }
  EXPECT_EQ(engine.scenes().ActiveIndex(), 1);
  EXPECT_EQ(sliced->prepared, 4);
  // Four steps prepare the scene and the fifth switches to it, so 1.0 is seen twice while Prepare
  // ran only four times.
  EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.0f}));
  EXPECT_TRUE(op->IsDone());
}

TEST(EngineTeardownTest, DestroyingTheEngineDisablesEverythingAndStaleRefsReadEmpty) {
  Journal journal;
  // Declared outside the block so that it outlives the engine.
  Ref<GameObject> kept;
  {
    Engine engine;
    GameObject* o = engine.scene().CreateObject("o");
    o->AddComponent<Probe>(&journal, "o");
    // Persistence holds across scene loads, not beyond the engine: the object still gets its
    // disable and destroy at teardown.
    engine.scene().MarkPersistent(*o);
    kept = o;
    EXPECT_TRUE(kept);
  }
  // Must read as empty without touching the engine that no longer exists.
  EXPECT_FALSE(kept);  // its engine is gone
  EXPECT_EQ(journal, (Journal{"o:create", "o:enable", "o:disable", "o:destroy"}));
}

}  // namespace
