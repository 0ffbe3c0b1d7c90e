// Animation state machines: triggers, transitions, events and their dispatch, reactivation,
// the clip query, time scale 0, and the checks on machine descriptions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/anim/Animation.h"
#include "engine/core/anim/AnimationEventReceiver.h"
#include "engine/core/anim/Animator.h"
#include "engine/core/render/Renderers.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestNames.h"

using namespace engine;
using testing_support::LogCapture;

namespace {

// An enemy-like machine: runs by default, attacks in a loop, dies and holds.
AnimatorControllerDesc EnemyMachine() {
  AnimatorControllerDesc d;
  d.name = "EnemyAnimator_Test";
  // Trigger names equal state names here, so a test can set a trigger and expect the state of the
  // same name.
  for (const char* t : {"Run0", "Attack", "Die", "Win0"}) d.parameters.push_back({t, AnimatorParameterKind::Trigger});
  d.states.push_back({.name = "Run0", .clip = "Run Forward", .length = 0.8f, .loop = true});
  // Looping every 1.2 s with the event at 0.5 s, this state fires at 0.5, 1.7 and 2.9 s of state
  // time. The step counts in the tests below are chosen around those three moments.
  d.states.push_back({.name = "Attack",
                      .clip = "Attack",
                      .length = 1.2f,
                      .loop = true,
                      .events = {{"OnAttackAnimationCallback", 0.5f}}});
  // The event sits just before the end of a clip that does not loop, so it can come due once per
  // entry into the state.
  d.states.push_back(
      {.name = "Die", .clip = "Death", .length = 1.0f, .loop = false, .events = {{"OnDeathAnimationCallBack", 0.95f}}});
  d.states.push_back({.name = "Win0", .clip = "Cheer", .length = 1.0f, .loop = true});
  // Without a "from", these transitions can be taken from any state. Their order decides between
  // triggers latched together: Die stands before Win0, so Die goes first, and a test below depends
  // on that.
  d.transitions.push_back({.to = "Run0", .trigger = "Run0"});
  d.transitions.push_back({.to = "Attack", .trigger = "Attack"});
  d.transitions.push_back({.to = "Die", .trigger = "Die"});
  d.transitions.push_back({.to = "Win0", .trigger = "Win0"});
  return d;
}

// Turns each problem into a test failure that names its path, so a mistake in a test's own
// description shows up here and not as a null machine later on. The machine is shared and const,
// which lets several animators run from one description.
std::shared_ptr<const AnimatorController> Build(const AnimatorControllerDesc& d) {
  std::vector<AnimatorProblem> problems;
  auto machine = AnimatorController::Build(d, &problems);
  for (auto& p : problems) ADD_FAILURE() << p.path << ": " << p.message;
  return machine;
}

// One delivered event. The stateTime stays 0 when the listener was given no animator to watch, so
// tests that check times must pass one.
struct Heard {
  std::string who;
  std::string function;
  float stateTime;
  uint64_t frame;
};

// Handles the two enemy events and records when they came.
class Listener : public Component, public AnimationEventReceiver {
 public:
  // Takes the address of the test's Animator pointer because the listener is added before the
  // animator exists. The pointer is read when an event arrives, by which time the test has filled
  // it in. Neither the log nor the watched pointer is owned, so both must outlive the events.
  Listener(std::vector<Heard>* log, std::string who, Animator** watched = nullptr)
      : log_(log), who_(std::move(who)), watched_(watched) {}
  // The name is looked up in this small table and the matching method is called. The result is
  // passed on unchanged, so a name that is not in the table counts as unhandled and the search
  // goes on to the parents.
  bool OnAnimationEvent(std::string_view function) override {
    return CallAnimationEvent(this, function,
                              {{"OnAttackAnimationCallback", &Listener::OnAttackAnimationCallback},
                               {"OnDeathAnimationCallBack", &Listener::OnDeathAnimationCallBack}});
  }
  void OnAttackAnimationCallback() { Note("OnAttackAnimationCallback"); }
  // The note is taken before the object is switched off, so the event is on record even when its
  // handler ends the object's activity.
  void OnDeathAnimationCallBack() {
    Note("OnDeathAnimationCallBack");
    if (deactivateOnDeath) gameObject().SetActive(false);
  }
  bool deactivateOnDeath = false;

 private:
  void Note(const char* f) {
    // Read at the moment of delivery, so a test can compare it with the event's time in the
    // description. Both pointers are checked, since the watched animator may not be set yet.
    float t = watched_ && *watched_ ? (*watched_)->StateTime() : 0.0f;
    log_->push_back({who_, f, t, engine().time().FrameCount()});
  }
  std::vector<Heard>* log_;
  std::string who_;
  Animator** watched_;
};

// Sets a trigger from its OnEnable, before the animator (added later) is enabled.
class RunOnEnable : public Component {
 public:
  Animator* animator = nullptr;
  void OnEnable() override {
    // The pointer is null until the test connects it, so the object has to be activated after that
    // assignment for the trigger to be set.
    if (animator) animator->SetTrigger("Win0");
  }
};

class AnimatorTest : public ::testing::Test {
 protected:
  // Members are built in the order written here. The engine comes first because logs, scene and dt
  // are all initialised from it.
  Engine engine;
  LogCapture logs{engine.log()};
  Scene& scene = engine.scene();
  std::vector<Heard> heard;
  // Tests divide seconds by this to get frame counts. The 29-frame test below needs the thirtieth
  // frame to reach 0.5 s, which makes a frame about 1/60 s.
  const float dt = engine.options().fixedFrameSeconds;
};

TEST_F(AnimatorTest, TriggersDriveStatesAndEventsFireOncePerLoopAtTheirTime) {
  GameObject* enemy = scene.CreateObject("Enemy");
  Animator* anim = nullptr;
  // The address of anim is passed while anim is still null; the next line fills it before an event
  // can arrive.
  enemy->AddComponent<Listener>(&heard, "enemy", &anim);
  anim = enemy->AddComponent<Animator>(Build(EnemyMachine()));
  // The start state is readable as soon as the component is added, before a frame has run.
  EXPECT_EQ(anim->CurrentStateName(), "Run0");
  engine.Step(10);
  EXPECT_EQ(anim->CurrentStateName(), "Run0");

  anim->SetTrigger("Attack");
  EXPECT_TRUE(anim->IsTriggerSet("Attack"));
  engine.Step();
  EXPECT_EQ(anim->CurrentStateName(), "Attack");
  EXPECT_EQ(anim->CurrentClipName(), "Attack");
  EXPECT_FALSE(anim->IsTriggerSet("Attack")) << "the transition consumes its trigger";
  EXPECT_NEAR(anim->StateTime(), dt, 1e-6f) << "the new state advances in the frame it is entered";

  // 0.5 s into the 1.2 s loop, then again 1.2 s later.
  engine.Step(static_cast<int>(1.8f / dt));
  // About 1.8 s into the state the event has come due at 0.5 s and 1.7 s. The next one is at 2.9
  // s, so the count must be exactly two.
  ASSERT_EQ(heard.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(heard[i].function, "OnAttackAnimationCallback");
    // State time does not wrap with the loop, so the second event is expected at 0.5 + 1.2 = 1.7
    // s. An event fires in the first frame that reaches its time, which makes it up to one frame
    // late but not early.
    float expected = 0.5f + 1.2f * i;
    EXPECT_GE(heard[i].stateTime, expected - 1e-4f);
    EXPECT_LT(heard[i].stateTime, expected + dt + 1e-4f);
  }
  // Clip time is state time wrapped to the length: 1.8 s in the state is 0.6 s into the second
  // pass of the clip.
  EXPECT_NEAR(anim->ClipTime(), std::fmod(anim->StateTime(), 1.2f), 1e-4f);

  // A trigger for the state already playing (no self-transition) stays latched.
  anim->SetTrigger("Attack");
  // Several frames are run to show that waiting does not use the trigger up. It has to be reset by
  // hand, or it would pull later from another state.
  engine.Step(3);
  EXPECT_TRUE(anim->IsTriggerSet("Attack"));
  anim->ResetTrigger("Attack");
  EXPECT_FALSE(anim->IsTriggerSet("Attack"));

  // Drops the attack events, so the count below covers the death state alone.
  heard.clear();
  anim->SetTrigger("Die");
  // 120 frames are about 2 s, twice the length of Die. That leaves time for a second event if the
  // clip wrongly looped.
  engine.Step(120);
  EXPECT_EQ(anim->CurrentStateName(), "Die");
  ASSERT_EQ(heard.size(), 1u) << "a held clip fires its event once";
  EXPECT_EQ(heard[0].function, "OnDeathAnimationCallBack");
  EXPECT_NEAR(heard[0].stateTime, 0.95f, dt + 1e-4f);
  EXPECT_FLOAT_EQ(anim->ClipTime(), 1.0f) << "held on the last frame";
  // Clip time stops at the length but normalized time goes on: about 2 s in a 1 s state gives a
  // value near 2.
  EXPECT_GT(anim->NormalizedTime(), 1.9f);
}

TEST_F(AnimatorTest, TimeScaleZeroStopsTheMachineAndKeepsTriggersLatched) {
  GameObject* enemy = scene.CreateObject("Enemy");
  enemy->AddComponent<Listener>(&heard, "enemy");
  Animator* anim = enemy->AddComponent<Animator>(Build(EnemyMachine()));
  anim->SetTrigger("Attack");
  // Six frames are about 0.1 s, well short of the attack event at 0.5 s, so nothing has been heard
  // when time stops.
  engine.Step(6);
  float before = anim->StateTime();

  engine.time().SetTimeScale(0.0f);
  anim->SetTrigger("Die");
  // At normal speed these frames would take the Die transition and also carry Attack past its
  // event. State, time, event log and trigger must all stay as they were.
  engine.Step(120);
  EXPECT_EQ(anim->CurrentStateName(), "Attack");
  EXPECT_FLOAT_EQ(anim->StateTime(), before);
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(anim->IsTriggerSet("Die"));

  engine.time().SetTimeScale(1.0f);
  // The trigger latched during the pause pulls in the first frame that has time again.
  engine.Step();
  EXPECT_EQ(anim->CurrentStateName(), "Die");

  // An animator on real time keeps going at scale 0.
  anim->unscaledTime = true;
  engine.time().SetTimeScale(0.0f);
  // Taken after the scale is set to 0, so the growth measured below comes from unscaled time
  // alone.
  float t = anim->StateTime();
  engine.Step(10);
  EXPECT_NEAR(anim->StateTime(), t + 10 * dt, 1e-4f);
}

TEST_F(AnimatorTest, EventsReachTheNearestObjectWithAHandlerUpTheHierarchy) {
  // The behaviours sit on the root; the animator on a child model, as the character's does.
  GameObject* root = scene.CreateObject("Player");
  // The root has the listener and no animator, so an event reaches it by climbing from the model.
  root->AddComponent<Listener>(&heard, "root");
  GameObject* model = scene.CreateObject("Model", &root->transform());
  Animator* anim = model->AddComponent<Animator>(Build(EnemyMachine()));
  anim->SetTrigger("Attack");
  // 0.6 s covers the event at 0.5 s and stops well before the one at 1.7 s.
  engine.Step(static_cast<int>(0.6f / dt));
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].who, "root");

  // With a handler on the animator's own object, objects above are not asked.
  heard.clear();
  model->AddComponent<Listener>(&heard, "model");
  // State time goes from about 0.6 to 1.8 s and passes the event at 1.7 s. The handler is looked
  // for when the event is delivered, so a listener added in the middle of the state already
  // counts.
  engine.Step(static_cast<int>(1.2f / dt));
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].who, "model");

  // A disabled handler does not count; the root gets it again.
  heard.clear();
  model->GetComponent<Listener>()->SetEnabled(false);
  // State time now reaches about 3.0 s, past the third event at 2.9 s.
  engine.Step(static_cast<int>(1.2f / dt));
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].who, "root");
}

TEST_F(AnimatorTest, AnEventNobodyHandlesIsReportedOncePerName) {
  AnimatorControllerDesc d = EnemyMachine();
  // Index 1 is Attack, the second state EnemyMachine adds. Listener's table has no entry for this
  // name, while the attack callback at 0.5 s in the same state is still handled.
  d.states[1].events.push_back({"RangeAttackEnd", 0.9f});
  GameObject* root = scene.CreateObject("Boss");
  root->AddComponent<Listener>(&heard, "root");
  GameObject* model = scene.CreateObject("Model", &root->transform());
  Animator* anim = model->AddComponent<Animator>(Build(d));
  anim->SetTrigger("Attack");
  engine.Step(static_cast<int>(3.0f / dt));
  logs.Expect(
      "Animation event 'RangeAttackEnd' of state 'Attack' in machine 'EnemyAnimator_Test' on 'Boss/Model': no "
      "behaviour on the object or its parents handles it");
  // In 3 s the unhandled event comes due at 0.9 and 2.1 s, yet it is logged once. Reporting per
  // name keeps a looping state from filling the log.
  EXPECT_EQ(logs.Count("RangeAttackEnd"), 1);
  // The handled event came at 0.5, 1.7 and 2.9 s.
  EXPECT_EQ(heard.size(), 3u) << "the handled event still arrives every loop";
}

TEST_F(AnimatorTest, AReactivatedMachineStartsOverWithTriggersCleared) {
  GameObject* enemy = scene.CreateObject("Enemy");
  auto* listener = enemy->AddComponent<Listener>(&heard, "enemy");
  listener->deactivateOnDeath = true;  // the pool takes it back from inside the death event
  Animator* anim = enemy->AddComponent<Animator>(Build(EnemyMachine()));
  anim->SetTrigger("Die");
  // 90 frames are about 1.5 s, past the event at 0.95 s. Its handler switches the object off while
  // the animator is still dispatching, and the animator has to survive that.
  engine.Step(90);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_FALSE(enemy->ActiveSelf());

  // While pooled nothing it is told sticks.
  anim->SetTrigger("Die");
  EXPECT_FALSE(anim->IsTriggerSet("Die"));

  // The reset happens inside this call: state and time are back at the start before another frame
  // runs.
  enemy->SetActive(true);
  EXPECT_EQ(anim->CurrentStateName(), "Run0");
  EXPECT_FLOAT_EQ(anim->StateTime(), 0.0f);
  // Long enough for a second death event if the trigger set while the object was inactive had been
  // kept.
  engine.Step(90);
  EXPECT_EQ(anim->CurrentStateName(), "Run0");
  EXPECT_EQ(heard.size(), 1u);

  // A trigger latched at deactivation is gone after reactivation too.
  anim->SetTrigger("Attack");
  // No frame runs between setting the trigger and switching off, so it is still latched at that
  // point and no transition has used it.
  enemy->SetActive(false);
  enemy->SetActive(true);
  EXPECT_FALSE(anim->IsTriggerSet("Attack"));
}

TEST_F(AnimatorTest, ADestroyedObjectsMachineFiresNothingMore) {
  GameObject* enemy = scene.CreateObject("Enemy");
  enemy->AddComponent<Listener>(&heard, "enemy");
  Animator* anim = enemy->AddComponent<Animator>(Build(EnemyMachine()));
  anim->SetTrigger("Attack");
  engine.Step(29);  // the attack's event is due on the next frame
  EXPECT_TRUE(heard.empty());
  // The object is destroyed before the frame in which its event would come due. With the listener
  // still attached, a late event would show up in heard.
  scene.Destroy(enemy);
  engine.Step();
  EXPECT_TRUE(heard.empty());
}

TEST_F(AnimatorTest, TriggersSetWhileTheObjectIsBeingActivatedAreKept) {
  // Created inactive, so that no OnEnable runs while the components are still being added and
  // connected.
  GameObject* enemy = scene.CreateObject("Enemy", nullptr, false);
  auto* early = enemy->AddComponent<RunOnEnable>();
  Animator* anim = enemy->AddComponent<Animator>(Build(EnemyMachine()));
  // Has to happen before SetActive, because RunOnEnable does nothing while its pointer is null.
  early->animator = anim;
  enemy->SetActive(true);
  engine.Step();
  // If the animator cleared its triggers on being enabled, the earlier SetTrigger would be lost
  // and the machine would still be in Run0.
  EXPECT_EQ(anim->CurrentStateName(), "Win0");
}

// An update skips the triggered transitions while no trigger is latched, so every way of setting,
// re-setting, resetting and consuming a trigger must leave the latched ones counted.
TEST_F(AnimatorTest, EveryLatchedTriggerIsStillTakenHoweverItWasSetOrReset) {
  GameObject* enemy = scene.CreateObject("Enemy");
  Animator* anim = enemy->AddComponent<Animator>(Build(EnemyMachine()));
  anim->ResetTrigger("Win0");  // not latched: resetting it changes nothing
  anim->SetTrigger("Attack");
  anim->SetTrigger("Attack");
  engine.Step();
  EXPECT_EQ(anim->CurrentStateName(), "Attack");
  EXPECT_FALSE(anim->IsTriggerSet("Attack")) << "set twice, consumed once";

  // Two latched at once: the first transition takes its own, the other waits for the next update.
  anim->SetTrigger("Win0");
  anim->SetTrigger("Die");
  engine.Step();
  // Die wins although Win0 was set first: the order of the transitions in EnemyMachine decides,
  // not the order of the calls.
  EXPECT_EQ(anim->CurrentStateName(), "Die");
  engine.Step();
  // Win0 was left latched and is taken one update later, since an update took one transition and
  // not both.
  EXPECT_EQ(anim->CurrentStateName(), "Win0");

  // Cleared by a reset or by a restart, a trigger no longer pulls; set again, it does.
  anim->SetTrigger("Run0");
  anim->ResetTrigger("Run0");
  engine.Step();
  EXPECT_EQ(anim->CurrentStateName(), "Win0");
  anim->SetTrigger("Attack");
  enemy->SetActive(false);
  // Enabling starts the machine over, so the Attack latched just before is gone and the next
  // update finds nothing to take.
  enemy->SetActive(true);
  EXPECT_FALSE(anim->IsTriggerSet("Attack"));
  engine.Step();
  EXPECT_EQ(anim->CurrentStateName(), "Run0");
  anim->SetTrigger("Attack");
  engine.Step();
  // Setting a trigger after a restart must be noticed again; a count left wrong by the clearing
  // would make the update skip it.
  EXPECT_EQ(anim->CurrentStateName(), "Attack");
}

TEST_F(AnimatorTest, ClipQueryExitTimeAndBlendStates) {
  // The flying boss: a blend-free travel clip with a fixed name, an aim loop, a ranged attack
  // that returns to Attack at its exit time, and a 2D locomotion blend.
  AnimatorControllerDesc d;
  d.name = "GalaxyRobotAnimator";
  for (const char* t : {"Run", "Attack", "RangeAttack", "Move"})
    d.parameters.push_back({t, AnimatorParameterKind::Trigger});
  d.parameters.push_back({"Horizontal", AnimatorParameterKind::Float});
  d.parameters.push_back({"Vertical", AnimatorParameterKind::Float});
  // The first state, and so the default one. The trigger that leads to it is called Run, so state
  // and trigger names are independent of each other.
  d.states.push_back({.name = "Fly", .clip = "Fly Forward In Place", .length = 1.0f});
  d.states.push_back({.name = "Attack", .length = 1.5f});
  // The events are listed late one first, 0.95 before 0.35, to show that the order in the
  // description does not decide when they fire.
  d.states.push_back({.name = "RangeAttack",
                      .length = 1.0f,
                      .loop = false,
                      .events = {{"RangeAttackEnd", 0.95f}, {"RangeAttackAnimationCallback", 0.35f}}});
  // Has no clip of its own. The two float parameters give a point in the plane, and each blend
  // clip is weighted by where it sits relative to that point.
  d.states.push_back({.name = "MoveBlend",
                      .length = 0.8f,
                      .blendX = "Horizontal",
                      .blendY = "Vertical",
                      .blendClips = {{"Idle", {0, 0}}, {"Run Forward", {0, 1}}, {"Strafe Right", {1, 0}}}});
  d.transitions.push_back({.to = "Fly", .trigger = "Run"});
  d.transitions.push_back({.to = "RangeAttack", .trigger = "RangeAttack"});
  d.transitions.push_back({.to = "MoveBlend", .trigger = "Move"});
  // Needs no trigger: with a length of 1 s, exit time 1.0 is the end of the clip. It is tied to
  // RangeAttack, so the other states are not affected by it.
  d.transitions.push_back({.from = "RangeAttack", .to = "Attack", .hasExitTime = true, .exitTime = 1.0f});

  // Claims any name by returning true, so nothing is reported as unhandled and got keeps the
  // events in the order they were delivered.
  struct Recorder : Component, AnimationEventReceiver {
    std::vector<std::string> got;
    bool OnAnimationEvent(std::string_view f) override {
      got.emplace_back(f);
      return true;
    }
  };
  GameObject* boss = scene.CreateObject("Robot");
  auto* rec = boss->AddComponent<Recorder>();
  Animator* anim = boss->AddComponent<Animator>(Build(d));
  EXPECT_EQ(anim->CurrentClipName(), "Fly Forward In Place");
  EXPECT_EQ(anim->CurrentClipName(1), "") << "there is one layer";

  anim->SetTrigger("RangeAttack");
  engine.Step();
  EXPECT_EQ(anim->CurrentClipName(), "RangeAttack") << "a state without a clip name plays the clip of its name";
  // One second of frames plus two reaches the exit time, but stops early enough that the
  // cross-fade into Attack is still running for the checks below.
  engine.Step(static_cast<int>(1.0f / dt) + 2);
  EXPECT_EQ(anim->CurrentStateName(), "Attack");
  EXPECT_EQ(rec->got, (std::vector<std::string>{"RangeAttackAnimationCallback", "RangeAttackEnd"}))
      << "events fire in time order whatever their content order";
  EXPECT_EQ(anim->PreviousStateName(), "RangeAttack") << "cross-fading out of the ranged attack";
  EXPECT_GT(anim->TransitionWeight(), 0.0f);
  // Ten more frames finish the fade. From then on there is no previous state and the current one
  // has full weight.
  engine.Step(10);
  EXPECT_EQ(anim->PreviousStateName(), "");
  EXPECT_FLOAT_EQ(anim->TransitionWeight(), 1.0f);

  anim->SetTrigger("Move");
  // The parameters are set after the trigger but before the step, so the blend state is evaluated
  // with them in its first frame.
  anim->SetFloat("Vertical", 0.9f);
  anim->SetFloat("Horizontal", 0.1f);
  engine.Step();
  EXPECT_EQ(anim->CurrentStateName(), "MoveBlend");
  // The point (0.1, 0.9) lies close to Run Forward at (0, 1) and far from Idle at (0, 0) and
  // Strafe Right at (1, 0), so the clip query names Run Forward.
  EXPECT_EQ(anim->CurrentClipName(), "Run Forward");
  EXPECT_FLOAT_EQ(anim->GetFloat("Vertical"), 0.9f);
  auto w = anim->BlendWeights();
  ASSERT_EQ(w.size(), 3u);
  // Weights come in the order of blendClips and add up to 1.
  EXPECT_NEAR(w[0] + w[1] + w[2], 1.0f, 1e-5f);
  anim->SetFloat("Horizontal", 1.0f);
  anim->SetFloat("Vertical", 0.0f);
  engine.Step();
  EXPECT_EQ(anim->CurrentClipName(), "Strafe Right");
  // The point (1, 0) is exactly where Strafe Right sits, so that clip, at index 2, takes the whole
  // weight.
  EXPECT_FLOAT_EQ(anim->BlendWeights()[2], 1.0f);
}

TEST_F(AnimatorTest, ConditionsAndSelfTransitions) {
  AnimatorControllerDesc d;
  d.name = "Conditions";
  // The last two values of the Bool are its float default and its bool default, so Grounded starts
  // out true without being set.
  d.parameters = {{"Die", AnimatorParameterKind::Trigger},
                  {"Speed", AnimatorParameterKind::Float},
                  {"Grounded", AnimatorParameterKind::Bool, 0.0f, true}};
  // Idle and Run give no length and rely on the description's default, which has to pass the
  // machine's checks.
  d.states = {{.name = "Idle"}, {.name = "Run"}, {.name = "Die", .length = 0.6f, .loop = false}};
  d.transitions.push_back(
      {.from = "Idle",
       .to = "Run",
       .conditions = {{"Speed", AnimatorConditionOp::Greater, 0.5f}, {"Grounded", AnimatorConditionOp::IsTrue}}});
  // Going back asks about speed alone, so a change of Grounded would not end Run.
  d.transitions.push_back({.from = "Run", .to = "Idle", .conditions = {{"Speed", AnimatorConditionOp::Less, 0.5f}}});
  d.transitions.push_back({.to = "Die", .trigger = "Die", .canTransitionToSelf = true});
  GameObject* o = scene.CreateObject("o");
  Animator* anim = o->AddComponent<Animator>(Build(d));
  EXPECT_TRUE(anim->GetBool("Grounded"));

  anim->SetFloat("Speed", 1.0f);
  // Speed passes its test while Grounded fails, so a machine that accepted one condition out of
  // two would wrongly leave Idle.
  anim->SetBool("Grounded", false);
  engine.Step();
  EXPECT_EQ(anim->CurrentStateName(), "Idle") << "every condition must hold";
  anim->SetBool("Grounded", true);
  engine.Step();
  EXPECT_EQ(anim->CurrentStateName(), "Run");
  anim->SetFloat("Speed", 0.0f);
  engine.Step();
  EXPECT_EQ(anim->CurrentStateName(), "Idle");

  // A self-transition lets a re-fired trigger start the state again.
  anim->SetTrigger("Die");
  engine.Step(20);
  EXPECT_EQ(anim->CurrentStateName(), "Die");
  float t = anim->StateTime();
  anim->SetTrigger("Die");
  engine.Step();
  // The state was 20 frames old. Starting again puts its time back to about one frame, which is
  // below t; without the self-transition it would have grown to 21.
  EXPECT_LT(anim->StateTime(), t);
}

TEST_F(AnimatorTest, MisusedParametersAreReportedOnceAndIgnored) {
  GameObject* o = scene.CreateObject("Enemy");
  Animator* anim = o->AddComponent<Animator>(Build(EnemyMachine()));
  // Called twice on purpose: the count further down expects one message for the two calls.
  anim->SetTrigger("Jump");
  anim->SetTrigger("Jump");
  // Attack exists but is a trigger, so the message differs from the one for an unknown name.
  anim->SetFloat("Attack", 1.0f);
  // An unknown float reads as 0, which gives callers a usable value beside the report.
  EXPECT_FLOAT_EQ(anim->GetFloat("Horizontal"), 0.0f);
  logs.Expect("Animator on 'Enemy': SetTrigger(\"Jump\"): machine 'EnemyAnimator_Test' has no parameter of that name");
  logs.Expect("Animator on 'Enemy': SetFloat(\"Attack\"): the parameter is a trigger, not a float");
  logs.Expect(
      "Animator on 'Enemy': GetFloat(\"Horizontal\"): machine 'EnemyAnimator_Test' has no parameter of that name");
  EXPECT_EQ(logs.Count("Jump"), 1);
  EXPECT_EQ(anim->CurrentStateName(), "Run0");
}

TEST_F(AnimatorTest, PosesTheModelsBelowItFromThePlayingClip) {
  GameObject* enemy = scene.CreateObject("Enemy");
  Animator* anim = enemy->AddComponent<Animator>(Build(EnemyMachine()));
  GameObject* model = scene.CreateObject("Model", &enemy->transform());
  auto* mesh = model->AddComponent<MeshRenderer>();
  enemy->SetActive(false);  // renderers are gathered when the animator is enabled
  enemy->SetActive(true);
  engine.Step();
  // The pose kind comes from the clip's name and not the state's: Run0 plays "Run Forward" and
  // shows Run.
  EXPECT_EQ(mesh->CurrentPose().kind, PoseKind::Run) << "\"Run Forward\"";
  anim->SetTrigger("Die");
  engine.Step(10);
  EXPECT_EQ(mesh->CurrentPose().kind, PoseKind::Die) << "\"Death\"";
  // The pose carries the animator's time, so the model follows the clip. Ten frames are well
  // inside the 1 s state, before the clip is held.
  EXPECT_FLOAT_EQ(mesh->CurrentPose().seconds, anim->StateTime());
  // Switched off, the animator starts over and leaves the model its first pose; the model's own
  // pose is what it shows from then on, and code may set it.
  anim->SetEnabled(false);
  EXPECT_EQ(mesh->CurrentPose().kind, PoseKind::Run);
  EXPECT_FLOAT_EQ(mesh->CurrentPose().seconds, 0.0f);
  mesh->pose = {PoseKind::Idle, 1.5f};
  // Frames have to pass here, because an animator still driving the renderer would overwrite the
  // pose in one of them.
  engine.Step(3);
  EXPECT_EQ(mesh->CurrentPose().kind, PoseKind::Idle);
  EXPECT_FLOAT_EQ(mesh->CurrentPose().seconds, 1.5f);
}

TEST_F(AnimatorTest, ClonesShareTheMachineAndStartOver) {
  GameObject* o = scene.CreateObject("Enemy");
  auto* anim = o->AddComponent<Animator>(Build(EnemyMachine()));
  // A second animator without a machine. Queries on it give empty results, and it is copied along
  // with the object.
  auto* none = o->AddComponent<Animator>();
  EXPECT_EQ(none->CurrentClipName(), "");
  none->SetTrigger("Run0");  // no machine: quietly nothing
  // Moves the original away from its default state, so the check on the copy can tell a fresh
  // start from a copied state.
  anim->SetTrigger("Attack");
  engine.Step();
  // The copy takes the reference to the machine but not the running state: the original is in
  // Attack, the copy in Run0.
  GameObject* copy = scene.Instantiate(*o);
  auto* copied = copy->GetComponent<Animator>();
  EXPECT_EQ(copied->Controller(), anim->Controller());
  EXPECT_EQ(copied->CurrentStateName(), "Run0");
  // Removes the original together with its hold on the machine. The local result of Build is long
  // gone as well, so what the copy holds is what keeps it usable.
  scene.Destroy(o);
  engine.Step(2);
  copied->SetTrigger("Attack");
  engine.Step();
  EXPECT_EQ(copied->CurrentStateName(), "Attack") << "the clone keeps the machine alive";
}

// ---- descriptions ----

struct BadMachine {
  // Owns its text because several rows join pieces with kOneState at run time. Path and message
  // are literals and can stay plain pointers.
  std::string json;
  // Empty when the problem concerns the whole file, as with text that is not JSON.
  const char* path;
  const char* message;
};
// GoogleTest finds this by its signature and uses it to print the parameter in place of the raw
// bytes. An empty path is shown as "(the file)".
void PrintTo(const BadMachine& c, std::ostream* os) { *os << (*c.path ? c.path : "(the file)") << ": " << c.message; }

class BadMachineTest : public ::testing::TestWithParam<BadMachine> {};

TEST_P(BadMachineTest, IsReportedWithItsPath) {
  const BadMachine& c = GetParam();
  AnimatorControllerDesc d;
  std::vector<AnimatorProblem> problems;
  // Problems come from two stages. The parser reports the shape of the JSON, and Build checks what
  // can be known once a description exists. A row may be caught by either, so Build runs when
  // parsing succeeded and must then refuse to make a machine.
  bool parsed = ParseAnimatorController(c.json, d, problems);
  if (parsed) {
    EXPECT_EQ(AnimatorController::Build(d, &problems), nullptr);
  }
  bool found = false;
  // Path and message must both match exactly in the same problem. Other problems beside it are
  // allowed, since one mistake can cause more than one report.
  for (auto& p : problems) found = found || (p.path == c.path && p.message == c.message);
  EXPECT_TRUE(found) << "wanted " << c.path << ": " << c.message << "; got " << problems.size() << " problem(s)"
                     << (problems.empty() ? "" : ", first " + problems[0].path + ": " + problems[0].message);
}

// A fragment without the outer braces, so a row can put another key in front of it. The state is
// valid, which leaves the row's own mistake as the one to find.
constexpr const char* kOneState = R"("states": [{"name": "Idle", "length": 1}])";

// Each row makes one mistake. In the first, the text is 12 bytes long, so byte 13 is the place
// just past its end, where the parser still wanted more.
INSTANTIATE_TEST_SUITE_P(
    Table, BadMachineTest,
    ::testing::Values(
        BadMachine{"{\"states\": [", "", "is not valid JSON (byte 13)"},
        BadMachine{"{}", "/states", "is required (an array of states)"},
        BadMachine{R"({"states": [{"name": "Idle", "lenght": 1, "length": 1}]})", "/states/0/lenght",
                   "unknown key (a typo?); expected one of: name, clip, length, loop, speed, events, blend"},
        BadMachine{R"({"states": [{"name": "Idle", "length": 0}]})", "/states/0/length", "must be > 0 seconds (got 0)"},
        BadMachine{R"({"states": [{"name": "Idle", "length": "1"}]})", "/states/0/length",
                   "must be a number (got a string)"},
        BadMachine{R"({"states": [{"name": "A", "length": 1}, {"name": "A", "length": 1}]})", "/states/1/name",
                   "duplicate state name (got \"A\")"},
        BadMachine{R"({"states": [{"name": "Die", "length": 1, "events": [{"function": "F", "time": 1.5}]}]})",
                   "/states/0/events/0/time", "must be within 0..1 seconds, the state's length (got 1.5)"},
        BadMachine{R"({"parameters": [{"name": "Run", "type": "integer"}], )" + std::string(kOneState) + "}",
                   "/parameters/0/type", "must be \"trigger\", \"float\" or \"bool\" (got \"integer\")"},
        BadMachine{R"({"defaultState": "Walk", )" + std::string(kOneState) + "}", "/defaultState",
                   "must name a state (got \"Walk\")"},
        BadMachine{R"({"transitions": [{"to": "Run", "trigger": "Run"}], )" + std::string(kOneState) + "}",
                   "/transitions/0/to", "must name a state (got \"Run\")"},
        BadMachine{R"({"transitions": [{"to": "Idle", "trigger": "Go"}], )" + std::string(kOneState) + "}",
                   "/transitions/0/trigger", "must name a trigger parameter (got \"Go\", which does not exist)"},
        BadMachine{R"({"parameters": [{"name": "Speed", "type": "float"}],
                       "transitions": [{"to": "Idle", "trigger": "Speed"}], )" +
                       std::string(kOneState) + "}",
                   "/transitions/0/trigger", "must name a trigger parameter (got \"Speed\", a float)"},
        BadMachine{R"({"transitions": [{"from": "Idle", "to": "Idle"}], )" + std::string(kOneState) + "}",
                   "/transitions/0",
                   "needs a trigger, an exit time or a condition (otherwise it is taken every frame)"},
        BadMachine{R"({"parameters": [{"name": "Speed", "type": "float"}],
                       "transitions": [{"to": "Idle", "conditions": [{"parameter": "Speed", "op": "true"}]}], )" +
                       std::string(kOneState) + "}",
                   "/transitions/0/conditions/0/parameter",
                   "must name a bool parameter for this op (got \"Speed\", a float)"},
        BadMachine{R"({"states": [{"name": "Move", "length": 1, "blend": {"x": "H", "y": "V", "clips": []}}]})",
                   "/states/0/blend/x", "must name a float parameter (got \"H\", which does not exist)"}),
    // Several rows share a path: the row's index keeps their names apart.
    [](const ::testing::TestParamInfo<BadMachine>& row) {
      // GoogleTest needs unique names, and the path alone would repeat: "/states/0/length" appears
      // in two rows.
      return std::to_string(row.index) + testing_support::TestName(row.param.path);
    });

TEST(AnimatorMachineFile, ParsesEveryPartOfTheLayout) {
  const char* text = R"({
    // the little enemies' machine
    "defaultState": "Run0",
    "parameters": [ { "name": "Run0", "type": "trigger" }, { "name": "Die", "type": "trigger" },
                    { "name": "Speed", "type": "float", "default": 2.5 }, { "name": "Alive", "type": "bool", "default": true } ],
    "states": [ { "name": "Run0", "clip": "Run", "length": 0.8 },
                { "name": "Die", "length": 0.6, "loop": false, "speed": 2,
                  "events": [ { "function": "OnDeathAnimationCallBack", "time": 0.55 } ] },
                { "name": "Move", "length": 1, "blend": { "x": "Speed", "y": "Speed",
                  "clips": [ { "clip": "Walk", "position": [0, 1] } ] } } ],
    "transitions": [ { "to": "Die", "trigger": "Die", "canTransitionToSelf": true, "duration": 0 },
                     { "from": "Die", "to": "Run0", "exitTime": 2, "conditions": [ { "parameter": "Alive", "op": "true" } ] } ],
    "//note": "keys starting with // are comments"
  })";
  AnimatorControllerDesc d;
  std::vector<AnimatorProblem> problems;
  ASSERT_TRUE(ParseAnimatorController(text, d, problems));
  // The layout has no key for the machine's name, so it is set from outside before Build.
  d.name = "LittleEnemyAnimator";
  auto m = AnimatorController::Build(d, &problems);
  ASSERT_NE(m, nullptr);
  // An empty list also shows that the comment line and the "//note" key were accepted without a
  // complaint.
  EXPECT_TRUE(problems.empty());
  // The default state is held as an index into States(), not as a name.
  EXPECT_EQ(m->States()[m->DefaultState()].name, "Run0");
  EXPECT_FLOAT_EQ(m->Parameters()[2].defaultFloat, 2.5f);
  EXPECT_TRUE(m->Parameters()[3].defaultBool);
  const auto& die = m->States()[1];
  EXPECT_FALSE(die.loop);
  EXPECT_FLOAT_EQ(die.speed, 2.0f);
  ASSERT_EQ(die.events.size(), 1u);
  EXPECT_EQ(die.events[0].function, "OnDeathAnimationCallBack");
  // Move names no clip. It does not fall back to the state's name here but takes "Walk", the clip
  // of its blend.
  EXPECT_EQ(m->States()[2].clip, "Walk");
  ASSERT_EQ(m->Transitions().size(), 2u);
  EXPECT_TRUE(m->Transitions()[0].canTransitionToSelf);
  // States are referred to by index, and -1 stands for a transition without a "from", one that can
  // start anywhere.
  EXPECT_EQ(m->Transitions()[0].from, -1);
  // The file has no separate switch for this: giving "exitTime" is enough to turn it on.
  EXPECT_TRUE(m->Transitions()[1].hasExitTime);
  EXPECT_FLOAT_EQ(m->Transitions()[1].exitTime, 2.0f);
  // A transition is filed by where it starts. The one without a "from" is in the any-state list,
  // and the one from Die is kept by state 1, so an update can look at just these two lists.
  EXPECT_EQ(m->AnyStateTransitions().size(), 1u);
  EXPECT_EQ(m->States()[1].transitions.size(), 1u);
}

}  // namespace
