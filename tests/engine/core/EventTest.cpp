// Multicast events keyed by (receiver, operation).

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

// Points at the running fixture's list and is null outside a test. The Listener methods write
// through it without a check, so they may run only between SetUp and TearDown.
std::vector<std::string>* gCalls = nullptr;

// A plain receiver, not a component. RemoveSelf and AddA use `event`, so it must be set before
// they are called.
struct Listener {
  std::string name;
  Event<>* event = nullptr;
  void A() { gCalls->push_back(name + ".A"); }
  void B() { gCalls->push_back(name + ".B"); }
  // Builds a fresh Handler to unsubscribe. It matches because handlers compare by receiver and
  // operation, not by identity.
  void RemoveSelf() {
    gCalls->push_back(name + ".RemoveSelf");
    event->Unsubscribe(Handler<>::Of<&Listener::RemoveSelf>(this));
  }
  // Appends one more entry for A on each call, made while the event is being raised.
  void AddA() {
    gCalls->push_back(name + ".AddA");
    event->Subscribe(Handler<>::Of<&Listener::A>(this));
  }
};

class EventTest : public ::testing::Test {
 public:
  void SetUp() override { gCalls = &calls; }
  void TearDown() override { gCalls = nullptr; }
  std::vector<std::string> calls;
  Event<> ev;
  // Two receivers of one type with several operations, so the cases can vary either half of the
  // key alone.
  Listener x{"x", &ev}, y{"y", &ev};
};

TEST_F(EventTest, SubscriptionSemantics) {
  using H = Handler<>;
  struct Case {
    const char* name;
    std::function<void(EventTest&)> setup;
    std::vector<std::string> expected;
  };
  std::vector<Case> cases = {
      {"order of subscription",
       [](EventTest& t) {
         t.ev.Subscribe(H::Of<&Listener::A>(&t.x));
         t.ev.Subscribe(H::Of<&Listener::B>(&t.y));
       },
       {"x.A", "y.B"}},
      {"same pair twice is called twice",
       [](EventTest& t) {
         t.ev.Subscribe(H::Of<&Listener::A>(&t.x));
         t.ev.Subscribe(H::Of<&Listener::A>(&t.x));
       },
       {"x.A", "x.A"}},
      {"unsubscribe removes the last matching entry",
       [](EventTest& t) {
         t.ev.Subscribe(H::Of<&Listener::A>(&t.x));
         t.ev.Subscribe(H::Of<&Listener::B>(&t.x));
         t.ev.Subscribe(H::Of<&Listener::A>(&t.x));
         // The list is A, B, A. Taking out the last A leaves A, B; taking out the first would
         // leave B, A.
         t.ev.Unsubscribe(H::Of<&Listener::A>(&t.x));
       },
       {"x.A", "x.B"}},
      {"never subscribed leaves it unchanged",
       [](EventTest& t) {
         t.ev.Subscribe(H::Of<&Listener::A>(&t.x));
         // Each of these two calls matches only half of the key: the right receiver with another
         // operation, then the right operation on another receiver.
         t.ev.Unsubscribe(H::Of<&Listener::B>(&t.x));
         t.ev.Unsubscribe(H::Of<&Listener::A>(&t.y));
       },
       {"x.A"}},
      {"unsubscribing during a raise does not stop later handlers",
       [](EventTest& t) {
         t.ev.Subscribe(H::Of<&Listener::RemoveSelf>(&t.x));
         t.ev.Subscribe(H::Of<&Listener::A>(&t.y));
       },
       {"x.RemoveSelf", "y.A"}},
      {"a handler added during a raise waits for the next raise",
       [](EventTest& t) { t.ev.Subscribe(H::Of<&Listener::AddA>(&t.x)); },
       {"x.AddA"}},
      {"no handlers: nothing", [](EventTest&) {}, {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one event and one list of calls, so both are emptied before the setup adds
    // its entries.
    ev.Clear();
    calls.clear();
    c.setup(*this);
    ev.Raise();
    EXPECT_EQ(calls, c.expected);
  }
}

TEST_F(EventTest, RaiseAfterSelfRemovalNoLongerCallsIt) {
  ev.Subscribe(Handler<>::Of<&Listener::RemoveSelf>(&x));
  ev.Raise();
  ev.Raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"x.RemoveSelf"}));
}

TEST(EventArgsTest, ArgumentsAndDestroyedComponentReceiversAreSkipped) {
  struct Counter : Component {
    int total = 0;
    void Add(int n) { total += n; }
  };
  Engine engine;
  Event<int> ev;
  GameObject* o = engine.scene().CreateObject("o");
  auto* c = o->AddComponent<Counter>();
  ev.Subscribe(Handler<int>::Of<&Counter::Add>(c));
  ev.Raise(5);
  EXPECT_EQ(c->total, 5);
  engine.scene().Destroy(o);
  engine.Step();
  ev.Raise(5);  // must not touch the freed receiver
  // Subscribe does not tie the entry to the component's life. The raise skips the freed receiver,
  // but its entry still counts.
  EXPECT_EQ(ev.Count(), 1u);
}

}  // namespace
