// The frame clock, time scale 0, delayed calls and routines.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "tests/engine/core/Probe.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using testing_support::LogCapture;
using testing_support::Probe;

namespace {

// Steps a real engine frame by frame and checks what components recorded, to pin down how the
// clock, fixed steps, delayed calls and routines relate. One probe component counts frame and
// fixed updates with the delta each saw; the other holds coroutines that append a mark once they
// get past a wait. Starting a routine runs it up to its first wait, and stepping then moves time
// on by 1/60 s a frame, so a wait of 0.1 s takes about 6 frames.
struct Counter : Component {
  int updates = 0, fixed = 0;
  // No real delta is negative, so a later reading of 0 proves that an update ran at time scale 0.
  float lastDt = -1.0f, lastFixedDt = -1.0f;
  void OnUpdate() override {
    ++updates;
    lastDt = engine().time().DeltaTime();
  }
  void OnFixedUpdate() override {
    ++fixed;
    lastFixedDt = engine().time().DeltaTime();
  }
};

struct Waiter : Component {
  std::vector<std::string> marks;
  Routine Seconds(float s) {
    marks.push_back("begin");
    co_await WaitSeconds{s};
    marks.push_back("after seconds");
  }
  Routine Frames() {
    marks.push_back("frame0");
    co_await NextFrame{};
    marks.push_back("frame1");
    co_await EndOfFrame{};
    marks.push_back("end of frame1");
  }
  Routine Unscaled(float s) {
    co_await WaitSecondsUnscaled{s};
    marks.push_back("unscaled");
  }
  // Never finishes by itself, so it ends only when something stops it; the number of ticks is the
  // number of times it was resumed.
  Routine Forever() {
    while (true) {
      co_await NextFrame{};
      marks.push_back("tick");
    }
  }
};

class TimeTest : public ::testing::Test {
 protected:
  Engine engine;
  // Declared after the engine because it hooks into the engine's log, and so it is also destroyed
  // first.
  LogCapture logs{engine.log()};
  Scene& scene = engine.scene();
};

TEST_F(TimeTest, FixedStepsAt50HzWithTheFixedDeltaInside) {
  auto* c = scene.CreateObject("c")->AddComponent<Counter>();
  engine.Step(60);  // one second of 60 Hz frames
  EXPECT_EQ(c->updates, 60);
  // One second divided by 0.02 s is 50 steps; adding up 1/60 s sixty times in floating point may
  // move the last step across the boundary, hence the tolerance of one.
  EXPECT_NEAR(c->fixed, 50, 1);
  EXPECT_FLOAT_EQ(c->lastFixedDt, 0.02f);
  EXPECT_FLOAT_EQ(c->lastDt, 1.0f / 60.0f);
}

TEST_F(TimeTest, TimeScaleZeroStopsClockPhysicsWaitsAndDelayedCallsButNotFrameSteps) {
  GameObject* o = scene.CreateObject("o");
  auto* c = o->AddComponent<Counter>();
  auto* w = o->AddComponent<Waiter>();
  engine.Step();
  w->StartRoutine(w->Seconds(0.1f));
  w->StartRoutine(w->Unscaled(0.1f));
  int invoked = 0;
  w->Invoke([&] { ++invoked; }, 0.1f);
  // The earlier step has already run updates, so the checks compare with these counts and not with
  // zero.
  int fixedBefore = c->fixed, updatesBefore = c->updates;
  double nowBefore = engine.time().Now();

  engine.time().SetTimeScale(0.0f);
  // Thirty frames are 0.5 s of unscaled time, well past the 0.1 s waits, so whatever has not fired
  // by now is held by the time scale.
  engine.Step(30);
  EXPECT_EQ(c->fixed, fixedBefore);
  EXPECT_EQ(c->updates, updatesBefore + 30);  // frame steps go on, with dt 0
  EXPECT_EQ(c->lastDt, 0.0f);
  EXPECT_EQ(engine.time().Now(), nowBefore);
  EXPECT_EQ(invoked, 0);
  EXPECT_EQ(w->marks, (std::vector<std::string>{"begin", "unscaled"}));  // unscaled time runs on

  engine.time().SetTimeScale(1.0f);
  // The scaled waits have lost nothing and still need their full 0.1 s, about 6 frames; 8 leaves
  // room for rounding.
  engine.Step(8);
  EXPECT_EQ(invoked, 1);
  EXPECT_EQ(w->marks.back(), "after seconds");
  EXPECT_GT(c->fixed, fixedBefore);
}

TEST_F(TimeTest, NextFrameAndEndOfFrameWaitsRunAtTimeScaleZero) {
  engine.time().SetTimeScale(0.0f);
  auto* w = scene.CreateObject("o")->AddComponent<Waiter>();
  w->StartRoutine(w->Frames());
  EXPECT_EQ(w->marks, (std::vector<std::string>{"frame0"}));  // runs at once up to its first wait
  engine.Step();
  EXPECT_EQ(w->marks, (std::vector<std::string>{"frame0", "frame1", "end of frame1"}));
}

TEST_F(TimeTest, RoutinesDieWithDeactivationAndDoNotResume) {
  GameObject* o = scene.CreateObject("o");
  auto* w = o->AddComponent<Waiter>();
  w->StartRoutine(w->Forever());
  engine.Step(2);
  // Starting the routine leaves no mark, as it waits first; each of the two frames then adds one
  // tick.
  EXPECT_EQ(w->marks.size(), 2u);
  o->SetActive(false);
  o->SetActive(true);
  engine.Step(3);
  EXPECT_EQ(w->marks.size(), 2u);
  EXPECT_EQ(engine.routines().RunningCount(), 0u);
}

TEST_F(TimeTest, StoppingARoutineByHandleAndAllOfAComponent) {
  GameObject* o = scene.CreateObject("o");
  auto* a = o->AddComponent<Waiter>();
  auto* b = o->AddComponent<Waiter>();
  RoutineHandle h = a->StartRoutine(a->Forever());
  b->StartRoutine(b->Forever());
  engine.Step();
  a->StopRoutine(h);
  engine.Step();
  // Only the frame before the stop ticked here, while the other component's routine on the same
  // object went on to 2.
  EXPECT_EQ(a->marks.size(), 1u);
  EXPECT_EQ(b->marks.size(), 2u);
  b->StopAllRoutines();
  engine.Step();
  EXPECT_EQ(b->marks.size(), 2u);
}

TEST_F(TimeTest, ARoutineThatDeactivatesItsOwnObjectStopsCleanly) {
  struct SelfOff : Component {
    int steps = 0;
    Routine Run() {
      while (true) {
        ++steps;
        // Runs inside StartRoutine, while the coroutine is still executing, so the engine must
        // cope with a routine being ended before it reaches its own wait.
        gameObject().SetActive(false);
        co_await NextFrame{};
      }
    }
  };
  auto* s = scene.CreateObject("o")->AddComponent<SelfOff>();
  s->StartRoutine(s->Run());
  engine.Step(3);
  EXPECT_EQ(s->steps, 1);
  EXPECT_EQ(engine.routines().RunningCount(), 0u);
}

TEST_F(TimeTest, DelayedCallsFireWhileInactiveButDieWithTheObject) {
  GameObject* o = scene.CreateObject("o");
  auto* w = o->AddComponent<Waiter>();
  int fired = 0;
  w->Invoke([&] { ++fired; }, 0.05f);
  o->SetActive(false);
  // The delay of 0.05 s is 3 frames, so 5 are enough for the call to fire, and for the destroyed
  // object's call below to have fired if it had survived.
  engine.Step(5);
  EXPECT_EQ(fired, 1);

  GameObject* doomed = scene.CreateObject("d");
  auto* d = doomed->AddComponent<Waiter>();
  d->Invoke([&] { ++fired; }, 0.05f);
  scene.Destroy(doomed);
  engine.Step(5);
  EXPECT_EQ(fired, 1);
}

TEST_F(TimeTest, StartingARoutineOnAnInactiveObjectIsRefusedWithAWarning) {
  GameObject* o = scene.CreateObject("sleeper", nullptr, false);
  auto* w = o->AddComponent<Waiter>();
  EXPECT_FALSE(w->StartRoutine(w->Forever()));
  logs.Expect("StartRoutine: 'sleeper' is inactive; the routine was not started");
}

TEST_F(TimeTest, LongFramesAreClampedAndPhysicsCatchUpIsCapped) {
  auto* c = scene.CreateObject("c")->AddComponent<Counter>();
  engine.Step();
  int before = c->fixed;
  // Unclamped, 5 s would need 250 fixed steps of 0.02 s in a single frame.
  engine.RunFrame(5.0f);
  EXPECT_FLOAT_EQ(c->lastDt, engine.time().MaxDeltaTime());
  EXPECT_LE(c->fixed - before, engine.time().MaxFixedStepsPerFrame());
}

}  // namespace
