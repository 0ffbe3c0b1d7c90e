// The lifecycle contract: order of callbacks on create, activate, deactivate, destroy and scene
// load; started before the first frame step and never inside the creating call; start priority;
// destruction at the end of the frame; weak references.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "tests/engine/core/Probe.h"
#include "tests/support/LogCapture.h"

using engine::Engine;
using engine::GameObject;
using engine::Ref;
using testing_support::Journal;
using testing_support::LogCapture;
using testing_support::Probe;

namespace {

class LifecycleTest : public ::testing::Test {
 protected:
  Journal journal;  // outlives the engine, whose teardown still reports
  Engine engine;
  LogCapture logs{engine.log()};
  // Refers into the engine, so it has to be declared after it.
  engine::Scene& scene = engine.scene();

  // For an active object the probe has had create and enable by the time this returns. With
  // `active` false it gets neither until the object is activated.
  Probe* Make(const std::string& label, engine::Transform* parent = nullptr, bool active = true) {
    GameObject* o = scene.CreateObject(label, parent, active);
    return o->AddComponent<Probe>(&journal, label);
  }
};

TEST_F(LifecycleTest, CreateAndEnableRunInsideTheCallAndStartWaitsForTheFrame) {
  Probe* p = Make("a");
  EXPECT_EQ(journal, (Journal{"a:create", "a:enable"}));
  EXPECT_FALSE(p->IsStarted());
  // One step runs both the pending start and the first update, in that order.
  engine.Step();
  EXPECT_EQ(journal, (Journal{"a:create", "a:enable", "a:start", "a:update"}));
}

TEST_F(LifecycleTest, ObjectMadeDuringAFrameStartsNoLaterThanTheNextFrame) {
  Probe* maker = Make("maker");
  bool made = false;
  maker->onUpdate = [&](Probe&) {
    // The hook runs in each of the maker's updates, but only the first may create an object, or a
    // second "late" would blur the counts below.
    if (made) return;
    made = true;
    Make("late");
    // Created and enabled at once, inside the call; never started inside it.
    EXPECT_EQ(journal.back(), "late:enable");
  };
  engine.Step();
  EXPECT_TRUE(made);
  // The frame that created the object ends without starting it; the start belongs to the next
  // step.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "late:start"), 0);
  engine.Step();
  // Looked up after the last step, because a journal that grows may move its storage and
  // invalidate iterators.
  auto start = std::find(journal.begin(), journal.end(), "late:start");
  auto update = std::find(journal.begin(), journal.end(), "late:update");
  ASSERT_NE(start, journal.end());
  EXPECT_LT(start, update);
}

TEST_F(LifecycleTest, InactiveObjectGetsNothingUntilActivated) {
  Probe* p = Make("a", nullptr, false);
  // Three whole frames leave no entry, not even create: creation itself waits for the first
  // activation.
  engine.Step(3);
  EXPECT_TRUE(journal.empty());
  p->gameObject().SetActive(true);
  EXPECT_EQ(journal, (Journal{"a:create", "a:enable"}));
}

TEST_F(LifecycleTest, DisabledComponentIsCreatedButNotEnabled) {
  GameObject* o = scene.CreateObject("a", nullptr, false);
  Probe* p = o->AddComponent<Probe>(&journal, "a");
  // Disabled while the object is still inactive, so the activation below creates the component
  // without enabling it. The later SetEnabled(true) then brings enable, and the step after it
  // start and update.
  p->SetEnabled(false);
  o->SetActive(true);
  engine.Step();
  EXPECT_EQ(journal, (Journal{"a:create"}));
  p->SetEnabled(true);
  engine.Step();
  EXPECT_EQ(journal, (Journal{"a:create", "a:enable", "a:start", "a:update"}));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheSubtreeAndReactivationDoesNotRestart) {
  Probe* parent = Make("p");
  Probe* child = Make("c", &parent->transform());
  engine.Step();
  journal.clear();
  parent->gameObject().SetActive(false);
  // The parent hears it before the child, inside the call. The child's own flag stays true, which
  // is why it comes back with its parent.
  EXPECT_EQ(journal, (Journal{"p:disable", "c:disable"}));
  EXPECT_FALSE(child->gameObject().ActiveInHierarchy());
  EXPECT_TRUE(child->gameObject().ActiveSelf());
  engine.Step();
  // Still the two disable entries: a frame with the subtree off brings no update.
  EXPECT_EQ(journal.size(), 2u);
  parent->gameObject().SetActive(true);
  engine.Step();
  // Coming back gives enable and update only. Create and start belong to the first activation and
  // are not repeated.
  EXPECT_EQ(journal, (Journal{"p:disable", "c:disable", "p:enable", "c:enable", "p:update", "c:update"}));
}

TEST_F(LifecycleTest, DeactivationInsideOwnDisableIsANoOp) {
  Probe* p = Make("a");
  int disables = 0;
  p->onDisable = [&](Probe& self) {
    ++disables;
    // The object already counts as inactive when its disable handler runs, so this call changes
    // nothing. Otherwise the handler would call itself without end.
    self.gameObject().SetActive(false);  // a pool taking back its object from its disable handler
  };
  p->gameObject().SetActive(false);
  EXPECT_EQ(disables, 1);
  engine.Step();
  EXPECT_EQ(disables, 1);
}

TEST_F(LifecycleTest, DestroyStopsCallbacksAtOnceAndFreesAtTheEndOfTheFrame) {
  Probe* victim = Make("v");
  Probe* killer = Make("k");
  // A weak reference that reads empty once the object is freed. The bare `victim` pointer must not
  // be used after the step that frees it.
  Ref<GameObject> ref(&victim->gameObject());
  engine.Step();
  journal.clear();
  bool checked = false;
  std::vector<std::string> lateJournal;  // kept apart: the order below is the victim's own
  killer->onUpdate = [&](Probe&) {
    // Keeps the checks to one run: in a later frame the victim would be freed and its pointer
    // stale.
    if (checked) return;
    EXPECT_FALSE(victim->ObjectDestroyed());
    scene.Destroy(ref.Get());
    EXPECT_TRUE(ref);  // still readable during the frame
    EXPECT_TRUE(ref->IsDestroyed());
    // Its components know without asking the object, also one added after the mark.
    EXPECT_TRUE(victim->ObjectDestroyed());
    // A component added to an object already marked must know it too. It writes to its own
    // journal, so that its entries do not come between the victim's disable and destroy.
    EXPECT_TRUE(ref->AddComponent<Probe>(&lateJournal, "late")->ObjectDestroyed());
    checked = true;
  };
  engine.Step();
  EXPECT_FALSE(ref);
  // The victim's update may have run before the killer's in that frame, never after the mark.
  auto disable = std::find(journal.begin(), journal.end(), "v:disable");
  auto destroy = std::find(journal.begin(), journal.end(), "v:destroy");
  ASSERT_NE(disable, journal.end());
  // The destroy entry directly follows the disable entry, with no other callback in between.
  EXPECT_EQ(destroy, disable + 1);
  EXPECT_EQ(std::count(disable, journal.end(), "v:update"), 0);
}

TEST_F(LifecycleTest, DestroyedDuringCreateNeverStarts) {
  // Made inactive so that the onCreate hook can be set before creation happens. On an active
  // object AddComponent would have run OnCreate already.
  GameObject* o = scene.CreateObject("dup", nullptr, false);
  Probe* p = o->AddComponent<Probe>(&journal, "dup");
  p->onCreate = [&](Probe& self) { self.scene().Destroy(&self.gameObject()); };
  o->SetActive(true);
  engine.Step();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "dup:start"), 0);
  // It was created, so it still gets its one destroy callback although it never started.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "dup:destroy"), 1);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForScaledTime) {
  Probe* p = Make("a");
  Ref<GameObject> ref(&p->gameObject());
  scene.Destroy(&p->gameObject(), 0.5f);
  engine.Step(29);  // 0.483 s
  EXPECT_TRUE(ref);
  // With the time scale at zero the delay stands still: 100 more frames do not use it up.
  engine.time().SetTimeScale(0.0f);
  engine.Step(100);
  EXPECT_TRUE(ref);
  engine.time().SetTimeScale(1.0f);
  // Two more frames make 31 of scaled time, 31/60 = 0.517 s, which is past the 0.5 s delay.
  engine.Step(2);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, StartPriorityOrdersStartedCallbacksOfOneFrame) {
  using Late = testing_support::PriorityProbe<10>;
  using Early = testing_support::PriorityProbe<-10>;
  // Created in the reverse of the expected order, so only the priorities can bring early (-10)
  // before plain and plain before late (10).
  scene.CreateObject("late")->AddComponent<Late>(&journal, "late");
  scene.CreateObject("plain")->AddComponent<Probe>(&journal, "plain");
  scene.CreateObject("early")->AddComponent<Early>(&journal, "early");
  journal.clear();
  engine.Step();
  // The updates keep the order of the starts, not that of creation.
  EXPECT_EQ(journal,
            (Journal{"early:start", "plain:start", "late:start", "early:update", "plain:update", "late:update"}));
}

TEST_F(LifecycleTest, CloneCopiesTheTreeAndRemapsReferencesInsideIt) {
  struct Holder : engine::Component {
    Ref<GameObject> inside, outside;
    int value = 0;
  };
  // Plain members such as `value` come over with the copy, but references need this hook. It hands
  // both to the remapper, which redirects one that points inside the cloned tree and leaves the
  // other alone. It is set on the type, so it has to be in place before Instantiate.
  engine::TypeOf<Holder>().remapRefs = [](engine::Component& c, const engine::RefRemapper& r) {
    auto& h = static_cast<Holder&>(c);
    r.Remap(h.inside);
    r.Remap(h.outside);
  };
  GameObject* outside = scene.CreateObject("outside");
  GameObject* tmpl = scene.CreateObject("enemy", nullptr, false);
  GameObject* marker = scene.CreateObject("Marker", &tmpl->transform());
  marker->tag = "Enemy";
  auto* h = tmpl->AddComponent<Holder>();
  h->inside = marker;
  h->outside = outside;
  h->value = 7;
  tmpl->SetActive(true);

  GameObject* copy = scene.Instantiate(*tmpl, engine::Vec3(1, 2, 3), engine::kIdentity);
  auto* hc = copy->GetComponent<Holder>();
  ASSERT_NE(hc, nullptr);
  EXPECT_EQ(hc->value, 7);
  ASSERT_TRUE(hc->inside);
  EXPECT_NE(hc->inside.Get(), marker);
  // The reference was moved to the copy's own Marker, the first child of the new root, not left on
  // the template's.
  EXPECT_EQ(hc->inside.Get(), &copy->transform().GetChild(0)->gameObject());
  EXPECT_EQ(hc->inside->tag, "Enemy");
  EXPECT_EQ(hc->outside.Get(), outside);
  // The copy takes the position given to Instantiate.
  EXPECT_EQ(copy->transform().Position(), engine::Vec3(1, 2, 3));
}

TEST_F(LifecycleTest, SceneWideLookupIsDeterministicAndSkipsInactive) {
  // The first root made, but inactive, so the lookup passes over it and gives `first`. Once active
  // it wins by its earlier place.
  Probe* hidden = Make("hidden", nullptr, false);
  Probe* first = Make("first");
  Make("second");
  EXPECT_EQ(scene.FindObjectOfType<Probe>(), first);
  hidden->gameObject().SetActive(true);
  EXPECT_EQ(scene.FindObjectOfType<Probe>(), hidden);  // earlier root wins once active
  first->gameObject().tag = "Player";
  EXPECT_EQ(scene.FindWithTag("Player"), &first->gameObject());
  EXPECT_EQ(scene.FindWithTag("Nobody"), nullptr);
}

TEST_F(LifecycleTest, ComponentLookupsInChildrenAndParents) {
  Probe* root = Make("root");
  Probe* a = Make("a", &root->transform());
  Probe* b = Make("b", &a->transform());
  Probe* c = Make("c", &root->transform());
  // The search upwards begins with the object itself, so b finds its own probe and not a's.
  EXPECT_EQ(b->gameObject().GetComponentInParent<Probe>(), b);
  std::vector<Probe*> all;
  root->gameObject().GetComponentsInChildren<Probe>(all);
  // Depth first: a parent before its children, and a's whole branch before its sibling c.
  EXPECT_EQ(all, (std::vector<Probe*>{root, a, b, c}));
  a->gameObject().SetActive(false);
  all.clear();
  root->gameObject().GetComponentsInChildren<Probe>(all);
  // Switching a off drops b as well, although b's own flag is still on.
  EXPECT_EQ(all, (std::vector<Probe*>{root, c}));
  // The path is followed by name, one level per part, and reaches b even under the inactive a.
  EXPECT_EQ(root->transform().Find("a/b"), &b->transform());
}

}  // namespace
