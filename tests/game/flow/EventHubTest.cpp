// The static event hub: which operation raises which event, and how subscriptions behave when
// handlers come and go (also during a raise).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/flow/EventManager.h"
#include "game/flow/StoreManager.h"
#include "tests/game/flow/FlowScenes.h"

using game::EventManager;
using Handler = engine::Handler<>;

namespace {

// Raises the static hub's events through EventManager's own functions and checks which Listener
// methods ran, and in what order. Handlers take no arguments, so the listeners reach the running
// test's journal through this pointer. The fixture points it at its own journal, creates two
// listeners x and y for the tests to subscribe, and strips their handlers off the hub again in
// TearDown, because the events are static and outlast each test. The last test leaves the hub
// alone and checks how a StoreManager holds its transform in place.
flow_test::Journal* gJournal = nullptr;

class Listener : public engine::Component {
 public:
  explicit Listener(std::string label) : label_(std::move(label)) {}
  void A() { gJournal->push_back(label_ + ".A"); }
  void B() { gJournal->push_back(label_ + ".B"); }
  // Takes itself and `other` off OnWin while OnWin is being raised.
  void RemoveDuringRaise() {
    gJournal->push_back(label_ + ".Remove");
    // A newly made handler is enough to unsubscribe: entries are matched by method and receiver,
    // not by handler object.
    EventManager::OnWin.Unsubscribe(Handler::Of<&Listener::RemoveDuringRaise>(this));
    if (other) EventManager::OnWin.Unsubscribe(Handler::Of<&Listener::A>(other));
  }
  // Not owned. While it is null, RemoveDuringRaise takes only itself off the event.
  Listener* other = nullptr;

 private:
  std::string label_;
};

class EventHubTest : public ::testing::Test {
 public:
  void SetUp() override {
    gJournal = &journal;
    engine::GameObject* o = engine.scene().CreateObject("Listeners");
    x = o->AddComponent<Listener>("x");
    y = o->AddComponent<Listener>("y");
  }
  void TearDown() override {
    for (auto* event : AllEvents()) {
      for (Listener* l : {x, y}) {
        for (auto h : {Handler::Of<&Listener::A>(l), Handler::Of<&Listener::B>(l),
                       Handler::Of<&Listener::RemoveDuringRaise>(l)}) {
          // One Unsubscribe call removes at most one entry, so the loop repeats until the count
          // stops falling. With x.A subscribed twice the count goes 2, 1, 0; for a pair that is
          // not there the first call changes nothing and the break ends the loop.
          while (event->Count() > 0) {
            size_t before = event->Count();
            event->Unsubscribe(h);
            if (event->Count() == before) break;
          }
        }
      }
      EXPECT_EQ(event->Count(), 0u) << "a test left a handler on the hub";
    }
    gJournal = nullptr;
  }
  // TearDown cleans and checks just the events listed here, so an event added to the hub has to be
  // added here as well, or handlers left on it go unnoticed.
  static std::vector<EventManager::GameEvent*> AllEvents() {
    return {&EventManager::OnSceneStart,
            &EventManager::OnGameStart,
            &EventManager::OnWin,
            &EventManager::OnLose,
            &EventManager::OnSceneEnd,
            &EventManager::Revive,
            &EventManager::OnCharacterLanded,
            &EventManager::OnWinEnd};
  }

  flow_test::Journal journal;
  engine::Engine engine;
  Listener* x = nullptr;
  Listener* y = nullptr;
};

TEST_F(EventHubTest, EachOperationRaisesItsOwnEventOnly) {
  struct Case {
    const char* raiser;
    void (*raise)();
    EventManager::GameEvent* event;
  };
  const Case cases[] = {
      {"SceneStartEvent", &EventManager::SceneStartEvent, &EventManager::OnSceneStart},
      {"GameStartEvent", &EventManager::GameStartEvent, &EventManager::OnGameStart},
      {"WinEvent", &EventManager::WinEvent, &EventManager::OnWin},
      {"LoseEvent", &EventManager::LoseEvent, &EventManager::OnLose},
      {"SceneEndEvent", &EventManager::SceneEndEvent, &EventManager::OnSceneEnd},
      {"ReviveEvent", &EventManager::ReviveEvent, &EventManager::Revive},
      {"CharacterLanded", &EventManager::CharacterLanded, &EventManager::OnCharacterLanded},
      {"FinishTheLevel", &EventManager::FinishTheLevel, &EventManager::OnWinEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raiser);
    // Runs before this round's subscriptions, so it also shows that a raise with an empty list is
    // harmless.
    c.raise();  // no handler anywhere: nothing happens
    // x listens to this event; y listens to every other one.
    c.event->Subscribe(Handler::Of<&Listener::A>(x));
    for (const Case& o : cases) {
      if (o.event != c.event) o.event->Subscribe(Handler::Of<&Listener::B>(y));
    }
    journal.clear();
    c.raise();
    // A raise that also reached another event would add "x.B"-style entries from y, that is "y.B",
    // so the exact comparison covers both halves of the rule.
    EXPECT_EQ(journal, (flow_test::Journal{"x.A"}));
    c.event->Unsubscribe(Handler::Of<&Listener::A>(x));
    for (const Case& o : cases) {
      if (o.event != c.event) o.event->Unsubscribe(Handler::Of<&Listener::B>(y));
    }
  }
}

TEST_F(EventHubTest, SubscriptionSemantics) {
  using Step = std::function<void(EventHubTest&)>;
  // Takes a function that makes a handler, not a handler, so each step builds its own when it
  // runs. That way unsub(xA) removes by an equal pair and not by the object that was subscribed.
  auto sub = [](auto h) { return Step([h](EventHubTest& t) { EventManager::OnWin.Subscribe(h(t)); }); };
  auto unsub = [](auto h) { return Step([h](EventHubTest& t) { EventManager::OnWin.Unsubscribe(h(t)); }); };
  auto xA = [](EventHubTest& t) { return Handler::Of<&Listener::A>(t.x); };
  auto xB = [](EventHubTest& t) { return Handler::Of<&Listener::B>(t.x); };
  auto yA = [](EventHubTest& t) { return Handler::Of<&Listener::A>(t.y); };
  // Making this handler also sets x's `other` to y, so the raise will remove y.A along with x's
  // own entry.
  auto xRemove = [](EventHubTest& t) {
    t.x->other = t.y;
    return Handler::Of<&Listener::RemoveDuringRaise>(t.x);
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    flow_test::Journal firstRaise;
    flow_test::Journal secondRaise;
  };
  // In the case {x.A, y.A, x.A} minus x.A, the later x.A goes; had the first gone, the raise would
  // give y.A, x.A. In the last case x.Remove takes itself and y.A off, yet y.A still runs in that
  // raise, and the second raise finds just x.B.
  const std::vector<Case> cases = {
      {"no handler: nothing", {}, {}, {}},
      {"in subscription order", {sub(xA), sub(yA), sub(xB)}, {"x.A", "y.A", "x.B"}, {"x.A", "y.A", "x.B"}},
      {"the same pair twice is called twice", {sub(xA), sub(xA)}, {"x.A", "x.A"}, {"x.A", "x.A"}},
      {"a fresh handler of the same pair removes the last entry",
       {sub(xA), sub(yA), sub(xA), unsub(xA)},
       {"x.A", "y.A"},
       {"x.A", "y.A"}},
      {"removing a pair never subscribed changes nothing", {sub(xA), unsub(xB), unsub(yA)}, {"x.A"}, {"x.A"}},
      {"same method, other receiver is another pair", {sub(xA), sub(yA), unsub(yA)}, {"x.A"}, {"x.A"}},
      {"handlers removed during a raise still run in that raise",
       {sub(xRemove), sub(yA), sub(xB)},
       {"x.Remove", "y.A", "x.B"},
       {"x.B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Step& s : c.steps) s(*this);
    journal.clear();
    EventManager::WinEvent();
    EXPECT_EQ(journal, c.firstRaise);
    journal.clear();
    EventManager::WinEvent();
    EXPECT_EQ(journal, c.secondRaise);
    // Called by hand so that the next case starts with an empty hub. It also clears gJournal,
    // which must be set again before the next raise.
    TearDown();
    gJournal = &journal;
  }
}

TEST(ResetTransformTest, PinsTheWorldPositionAtTheOriginAndTheLocalRotationAtIdentity) {
  engine::Engine engine;
  engine::GameObject* parent = engine.scene().CreateObject("Parent");
  parent->transform().SetPosition({3.0f, 1.0f, -2.0f});
  parent->transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
  engine::GameObject* store = engine.scene().CreateObject("Store", &parent->transform());
  store->AddComponent<game::StoreManager>();
  // Under a parent that is moved and turned, a world position at the origin needs a local position
  // other than zero, so merely resetting the local position would fail here.
  store->transform().SetLocalPosition({1.0f, 0.0f, 5.0f});
  store->transform().SetLocalEulerAngles({10.0f, 20.0f, 0.0f});
  engine.Step();
  EXPECT_NEAR(glm::length(store->transform().Position()), 0.0f, 1e-5f);
  EXPECT_NEAR(engine::Angle(store->transform().LocalRotation(), engine::kIdentity), 0.0f, 1e-3f);
  parent->transform().SetPosition({-7.0f, 0.0f, 4.0f});  // dragged away again: pinned next frame
  engine.Step();
  EXPECT_NEAR(glm::length(store->transform().Position()), 0.0f, 1e-5f);
}

}  // namespace
