// Scoped connections: a component's Listen follows its live state (off when disabled or destroyed,
// back at the end of the list when enabled again), a disconnection during a raise never stops that
// raise, and churn keeps the order a plain subscribe / unsubscribe would give.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "tests/support/LogCapture.h"

using engine::Engine;
using engine::Event;
using engine::GameObject;
using engine::Handler;

namespace {

using Journal = std::vector<std::string>;

// Hears `event`, from its creation or (listenAtStart) from its start on.
class Hearer : public engine::Component {
 public:
  // Keeps the event and the journal as bare pointers, so both must outlive the component. The
  // fixture owns them and declares them ahead of the engine.
  Hearer(Event<>* event, Journal* journal, std::string label, bool listenAtStart = false)
      : event_(event), journal_(journal), label_(std::move(label)), listenAtStart_(listenAtStart) {}
  void OnCreate() override {
    // Nothing in this class undoes the Listen, so any leaving and rejoining the tests see comes
    // from the component's own state.
    if (!listenAtStart_) Listen(*event_, Handler<>::Of<&Hearer::Hear>(this));
  }
  void OnStart() override {
    if (listenAtStart_) Listen(*event_, Handler<>::Of<&Hearer::Hear>(this));
  }
  // The label goes into the journal before the hook runs, so a hearer whose hook disables or
  // destroys something is still on record for that raise.
  void Hear() {
    journal_->push_back(label_);
    if (onHear) onHear(*this);
  }
  // Runs inside the raise, after this hearer's entry is written. Empty means the hearer only
  // records.
  std::function<void(Hearer&)> onHear;

 private:
  Event<>* event_;
  Journal* journal_;
  std::string label_;
  bool listenAtStart_;
};

// The members are public because the case lambdas reach them through a ConnectionTest&, which
// protected access from the derived test class would not allow.
class ConnectionTest : public ::testing::Test {
 public:
  // With the default arguments the hearer is already on the event's list when this returns,
  // because OnCreate runs inside AddComponent. With listenAtStart it joins only in a later Step.
  Hearer* Make(const std::string& label, bool listenAtStart = false, engine::Transform* parent = nullptr) {
    GameObject* o = engine.scene().CreateObject(label, parent);
    return o->AddComponent<Hearer>(&event, &journal, label, listenAtStart);
  }
  // Clears the journal first, so the result holds the labels of this one raise in the order they
  // were heard.
  Journal Raise() {
    journal.clear();
    event.Raise();
    return journal;
  }

  // Members are destroyed in reverse order, so the journal, like the event, is still there while
  // the engine tears down components that point to it.
  Journal journal;
  Event<> event;  // outlives the engine: the hub's events are statics
  Engine engine;
  // Built from the engine's log, so it has to be declared after the engine and goes before it.
  testing_support::LogCapture logs{engine.log()};
};

// Each case builds its hearers, raises once and compares labels in order. The cases share one
// fixture, so the unload at the end of the loop has to empty the event before the next case
// begins.
TEST_F(ConnectionTest, ListeningFollowsTheComponentsLiveState) {
  struct Case {
    const char* name;
    std::function<void(ConnectionTest&)> steps;
    Journal heard;
  };
  const std::vector<Case> cases = {
      {"heard from creation while live", [](ConnectionTest& t) { t.Make("a"); }, {"a"}},
      {"a disabled component hears nothing", [](ConnectionTest& t) { t.Make("a")->SetEnabled(false); }, {}},
      {"an inactive ancestor silences it",
       [](ConnectionTest& t) {
         GameObject* parent = t.engine.scene().CreateObject("parent");
         // Only the parent is switched off below. The child's own flag stays on, so its silence
         // must come from the hierarchy.
         t.Make("a", false, &parent->transform());
         parent->SetActive(false);
       },
       {}},
      {"re-enabled, it hears again after the ones that stayed",
       [](ConnectionTest& t) {
         Hearer* a = t.Make("a");
         t.Make("b");
         // Off takes a out of the list and on appends it: {a, b} becomes {b}, then {b, a}.
         a->gameObject().SetActive(false);
         a->gameObject().SetActive(true);
       },
       {"b", "a"}},
      {"created disabled, it hears from its first enabling",
       [](ConnectionTest& t) {
         GameObject* o = t.engine.scene().BeginBuild("a");
         // Disabled between BeginBuild and EndBuild, so it is already off when the build ends. b
         // then joins first, and a's first enabling puts it behind b.
         o->AddComponent<Hearer>(&t.event, &t.journal, "a")->SetEnabled(false);
         t.engine.scene().EndBuild(*o);
         t.Make("b");
         o->GetComponent<Hearer>()->SetEnabled(true);
       },
       {"b", "a"}},
      {"listening from the start: nothing before it",
       [](ConnectionTest& t) { t.Make("a", /*listenAtStart=*/true); },
       {}},
      {"listening from the start: heard once started, re-enabling keeps it",
       [](ConnectionTest& t) {
         Hearer* a = t.Make("a", true);
         t.Make("b");
         // OnStart runs in this step, so a joins behind b, which has listened since its creation.
         // OnStart does not run again on re-enabling, so the connection itself has to come back.
         t.engine.Step();
         a->SetEnabled(false);
         a->SetEnabled(true);
       },
       {"b", "a"}},
      {"destroyed: gone from the list",
       [](ConnectionTest& t) {
         Hearer* a = t.Make("a");
         t.Make("b");
         t.engine.scene().Destroy(&a->gameObject());
         // Completes the frame, at the end of which the destroyed object is freed, so the raise
         // runs with a really gone.
         t.engine.Step();
       },
       {"b"}},
      {"listening twice to the same event with the same handler is one listener",
       [](ConnectionTest& t) {
         Hearer* a = t.Make("a");
         // OnCreate has already connected this same pair. Unlike a plain Subscribe, which would
         // add a second call, Listen keeps a single entry.
         a->Listen(t.event, Handler<>::Of<&Hearer::Hear>(a));
       },
       {"a"}},
      {"StopListening ends it for good, across re-enabling",
       [](ConnectionTest& t) {
         Hearer* a = t.Make("a");
         t.Make("b");
         // Switching off and on normally appends the hearer again. After StopListening there must
         // be no connection left to resume, so b stays alone.
         a->StopListening(t.event);
         a->SetEnabled(false);
         a->SetEnabled(true);
       },
       {"b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.steps(*this);
    EXPECT_EQ(Raise(), c.heard);
    engine.scene().UnloadAll(true);
    EXPECT_EQ(event.Count(), 0u) << "the unload leaves no listener behind";
  }
}

// a, b and c join in that order and a's hook changes the list while b and c are still waiting to
// be heard. The running raise calls all three, even a b that was just disabled or marked
// destroyed; the change shows only in the second raise.
TEST_F(ConnectionTest, LeavingDuringARaiseNeverStopsThatRaise) {
  struct Case {
    const char* name;
    std::function<void(Hearer& first, Hearer& second)> onFirstHears;
    Journal firstRaise, secondRaise;
  };
  const std::vector<Case> cases = {
      {"the first disables the second",
       [](Hearer&, Hearer& second) { second.SetEnabled(false); },
       {"a", "b", "c"},
       {"a", "c"}},
      {"the first disables itself",
       [](Hearer& first, Hearer&) { first.SetEnabled(false); },
       {"a", "b", "c"},
       {"b", "c"}},
      {"the first destroys the second (freed at the end of the frame)",
       [](Hearer&, Hearer& second) { second.scene().Destroy(&second.gameObject()); },
       {"a", "b", "c"},
       {"a", "c"}},
      {"the first switches the second off and on: it rejoins at the end, for the next raise",
       [](Hearer&, Hearer& second) {
         // Off drops b from the middle and on appends it, giving {a, c, b}. The new entry must not
         // be called in the raise under way, or b would be heard twice.
         second.SetEnabled(false);
         second.SetEnabled(true);
       },
       {"a", "b", "c"},
       {"a", "c", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Hearer* a = Make("a");
    Hearer* b = Make("b");
    Make("c");
    a->onHear = [&c, b](Hearer& self) { c.onFirstHears(self, *b); };
    EXPECT_EQ(Raise(), c.firstRaise);
    // Has to be cleared before the second raise: in the destroy case the step below frees b, and
    // the hook still holds a bare pointer to it.
    a->onHear = nullptr;
    engine.Step();
    EXPECT_EQ(Raise(), c.secondRaise);
    engine.scene().UnloadAll(true);
  }
}

// Pooled objects leave and join all the time; the order they are heard in must stay the order of
// a list that appends on enable and takes the component out on disable.
TEST_F(ConnectionTest, ChurnKeepsTheOrderOfAPlainList) {
  constexpr int kCount = 60;
  std::vector<Hearer*> hearers;
  // The reference order. A label occurs at most once, since it is appended only when its object is
  // switched on and erased when it is switched off.
  Journal model;
  for (int i = 0; i < kCount; ++i) {
    hearers.push_back(Make(std::to_string(i)));
    model.push_back(std::to_string(i));
  }
  // A fixed seed repeats the same sequence of toggles, so a failing round can be reproduced.
  engine::Random random(7);
  for (int round = 0; round < 400; ++round) {
    // The upper bound is excluded, so i is 0 to 59 and a valid index.
    const int i = random.Range(0, kCount);
    Hearer* h = hearers[static_cast<size_t>(i)];
    const std::string label = std::to_string(i);
    // An object is active exactly when its label is in the model, so the find below cannot miss.
    // Read before the toggle, which flips it.
    const bool wasOn = h->gameObject().ActiveSelf();
    h->gameObject().SetActive(!wasOn);
    if (wasOn) {
      model.erase(std::find(model.begin(), model.end(), label));
    } else {
      model.push_back(label);
    }
    // Raises in rounds 0, 25, 50 and so on up to 375. In between, leaves and joins pile up without
    // a raise, and the check after the loop covers the last ones.
    if (round % 25 == 0) {
      SCOPED_TRACE(round);
      ASSERT_EQ(Raise(), model);
    }
  }
  EXPECT_EQ(Raise(), model);
  // Switched-off hearers do not count: the number is that of the active ones, not kCount.
  EXPECT_EQ(event.Count(), model.size());
}

TEST(ScopedConnectionTest, LeavesWhenDestroyedAndOutlivesItsEvent) {
  struct Counter {
    int heard = 0;
    void Hear() { ++heard; }
  } counter;
  auto h = Handler<>::Of<&Counter::Hear>(&counter);

  Event<> event;
  {
    engine::Connection scoped = event.Connect(h);
    // Moving hands the one entry over: the source reads as not connected, and the raise below
    // reaches the counter once, not twice. When the block ends, the destructor of `moved` takes
    // the entry off the list.
    engine::Connection moved = std::move(scoped);
    EXPECT_FALSE(scoped.Connected());
    EXPECT_TRUE(moved.Connected());
    event.Raise();
    EXPECT_EQ(counter.heard, 1);
  }
  EXPECT_EQ(event.Count(), 0u);
  event.Raise();
  EXPECT_EQ(counter.heard, 1);

  // A connection to an event that went first (a per-object event of a destroyed manager) is inert.
  engine::Connection orphan;
  {
    auto owner = std::make_unique<Event<>>();
    orphan = owner->Connect(h);
    // While the event lives, a suspend followed by a resume leaves the connection connected.
    orphan.Suspend();
    orphan.Resume();
    EXPECT_TRUE(orphan.Connected());
  }
  // The event was destroyed with its owner, and the connection has to notice. The three calls
  // below must then do nothing rather than reach into the freed event.
  EXPECT_FALSE(orphan.Connected());
  orphan.Suspend();
  orphan.Resume();
  orphan.Disconnect();
}

}  // namespace
