// Tweens: every kind reaches its end with its ease at the right time; delays, loops, sequences,
// callbacks, kill, destroyed targets and time scale 0.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/tween/IColorTarget.h"
#include "engine/core/tween/Tween.h"
#include "engine/core/tween/Tweens.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using testing_support::LogCapture;

namespace {

// 1/64 s frames add up exactly, so "after n frames" is an exact time.
constexpr float kDt = 1.0f / 64.0f;

// The smallest component a colour tween can drive. It belongs to an object, so it also dies with
// it.
struct Swatch : Component, IColorTarget {
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  Color GetColor() const override { return color; }
  void SetColor(Color c) override { color = c; }
};

void ExpectNear(Vec4 a, Vec4 b, float eps = 1e-4f) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], b[i], eps) << "component " << i;
}

// Members are initialised in the order written and each uses the ones above it, so the engine has
// to come first and box before tr and swatch.
class TweenTest : public ::testing::Test {
 protected:
  Engine engine{EngineOptions{.fixedFrameSeconds = kDt}};
  LogCapture logs{engine.log()};
  Scene& scene = engine.scene();
  GameObject* box = scene.CreateObject("Box");
  Transform& tr = box->transform();
  Swatch* swatch = box->AddComponent<Swatch>();
  int completed = 0;

  // Rounds to the nearest whole frame: 0.5 s is 32 frames, while 0.2 s is 12.8 and becomes 13.
  void Seconds(float s) { engine.Step(static_cast<int>(s / kDt + 0.5f)); }
};

// The expected values follow from the formulas. InQuad at 0.5 is 0.5 * 0.5 = 0.25, and InOutCubic
// at 0.75 is 1 - 0.5 * 0.5 * 0.5 / 2 = 0.9375. InBounce at 0.5 is 1 minus OutBounce at 0.5, or 1 -
// 0.765625.
TEST(EaseTest, CurvesHaveTheirShape) {
  struct Case {
    Ease ease;
    float t, want;
  };
  const Case cases[] = {{Ease::Linear, 0.3f, 0.3f},
                        {Ease::InQuad, 0.5f, 0.25f},
                        {Ease::OutQuad, 0.5f, 0.75f},
                        {Ease::InOutQuad, 0.25f, 0.125f},
                        {Ease::InCubic, 0.5f, 0.125f},
                        {Ease::OutCubic, 0.5f, 0.875f},
                        {Ease::InOutCubic, 0.75f, 0.9375f},
                        {Ease::InQuint, 0.5f, 1.0f / 32.0f},
                        {Ease::OutQuint, 0.5f, 31.0f / 32.0f},
                        {Ease::InOutQuint, 0.25f, 1.0f / 64.0f},
                        {Ease::OutBounce, 0.5f, 0.765625f},
                        {Ease::OutBounce, 1.0f / 2.75f, 1.0f},
                        {Ease::InBounce, 0.5f, 0.234375f},
                        {Ease::InOutBounce, 0.5f, 0.5f}};
  for (const Case& c : cases) EXPECT_NEAR(Evaluate(c.ease, c.t), c.want, 1e-5f) << static_cast<int>(c.ease);
  // This walks the enum from 0 up to InOutBounce, so an ease added after that one would not be
  // covered.
  for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
    EXPECT_FLOAT_EQ(Evaluate(static_cast<Ease>(e), 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(Evaluate(static_cast<Ease>(e), 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(Evaluate(static_cast<Ease>(e), 7.0f), 1.0f) << "clamped";
  }
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

// One row per kind: how to start it, how to read the driven value, where it starts and ends.
struct KindCase {
  // The name is more than a label: it names the generated test, and the test body compares it with
  // "LocalMove" to pick the start position.
  const char* name;
  std::function<Tween(Transform&, Swatch&, float)> start;
  std::function<Vec4(Transform&, Swatch&)> read;
  Vec4 from, to;
  // The test recomputes the expected curve from this, so it must be the ease that start really
  // sets, or the default when start sets none.
  Ease ease;
};
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

// Widens positions and scales to four components with w = 0, so that they share one comparison
// with colours.
Vec4 V(Vec3 v) { return Vec4(v, 0.0f); }

// Each from value has to match what the test sets up beforehand: position (1, 1, 1), scale 1 and a
// white swatch. MoveY ends at (1, 0, 1), because x and z are not its to change.
const KindCase kKinds[] = {
    {"Move",
     [](Transform& t, Swatch&, float d) {
       return tween::Move(t, {4, 2, -6}, d);
     },
     [](Transform& t, Swatch&) { return V(t.Position()); }, V({1, 1, 1}), V({4, 2, -6}), kDefaultEase},
    {"MoveY", [](Transform& t, Swatch&, float d) { return tween::MoveY(t, 0.0f, d).SetEase(Ease::InQuint); },
     [](Transform& t, Swatch&) { return V(t.Position()); }, V({1, 1, 1}), V({1, 0, 1}), Ease::InQuint},
    {"LocalMove",
     [](Transform& t, Swatch&, float d) {
       return tween::LocalMove(t, {1.6f, 1, 0}, d).SetEase(Ease::OutBounce);
     },
     [](Transform& t, Swatch&) { return V(t.LocalPosition()); }, V({-0.5f, 1, 0}), V({1.6f, 1, 0}), Ease::OutBounce},
    {"Scale", [](Transform& t, Swatch&, float d) { return tween::Scale(t, 3.0f, d).SetEase(Ease::InOutCubic); },
     [](Transform& t, Swatch&) { return V(t.LocalScale()); }, V({1, 1, 1}), V({3, 3, 3}), Ease::InOutCubic},
    {"Color",
     [](Transform&, Swatch& s, float d) {
       return tween::ColorTo(s, {0, 0.5f, 1, 0.5f}, d).SetEase(Ease::Linear);
     },
     [](Transform&, Swatch& s) { return s.color; }, Vec4(1, 1, 1, 1), Vec4(0, 0.5f, 1, 0.5f), Ease::Linear},
    {"Fade", [](Transform&, Swatch& s, float d) { return tween::Fade(s, 0.0f, d).SetEase(Ease::OutCubic); },
     [](Transform&, Swatch& s) { return s.color; }, Vec4(1, 1, 1, 1), Vec4(1, 1, 1, 0), Ease::OutCubic},
};

class TweenKindTest : public TweenTest, public ::testing::WithParamInterface<KindCase> {};

// With 1/64 s frames a 0.5 s tween takes exactly 32. The steps 8, 16, 7 and 1 stop at a quarter,
// at three quarters, one frame early and right at the end.
TEST_P(TweenKindTest, ReachesItsEndWithItsEaseAtTheRightTime) {
  const KindCase& c = GetParam();
  tr.SetPosition({1, 1, 1});
  if (std::string(c.name) == "LocalMove") tr.SetLocalPosition({-0.5f, 1, 0});
  Tween t = c.start(tr, *swatch, 0.5f).OnComplete([this] { ++completed; });
  EXPECT_TRUE(t.IsActive());
  // Starting a tween must not move the target before the first step.
  ExpectNear(c.read(tr, *swatch), c.from);

  engine.Step(8);  // a quarter of the way
  ExpectNear(c.read(tr, *swatch), c.from + (c.to - c.from) * Evaluate(c.ease, 0.25f));
  engine.Step(16);  // three quarters
  ExpectNear(c.read(tr, *swatch), c.from + (c.to - c.from) * Evaluate(c.ease, 0.75f));
  engine.Step(7);
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(t.IsActive());
  engine.Step();  // 32 frames = 0.5 s
  // Much tighter than the checks on the way: the end value has to be reached itself, not just
  // approached by the curve.
  ExpectNear(c.read(tr, *swatch), c.to, 1e-6f);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(t.IsActive());
  // Further frames must not call OnComplete a second time.
  engine.Step(10);
  EXPECT_EQ(completed, 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TweenKindTest, ::testing::ValuesIn(kKinds),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(TweenTest, LocalRotateTurnsAlongTheShortestArcToTheEulerAngles) {
  tween::LocalRotate(tr, {-100, 0, 0}, 0.2f).OnComplete([this] { ++completed; });
  engine.Step(6);
  float part = Angle(tr.LocalRotation(), kIdentity);
  // Six frames are 0.09375 s, or 0.469 of the way in time. OutQuad turns that into about 0.718, so
  // the rotation should have covered about 72 of its 100 degrees.
  EXPECT_NEAR(part, 100.0f * Evaluate(kDefaultEase, 6 * kDt / 0.2f), 0.05f);
  Seconds(0.2f);
  EXPECT_LT(Angle(tr.LocalRotation(), Euler(-100, 0, 0)), 1e-3f);
  EXPECT_EQ(completed, 1);
}

// MoveY has to write y alone. If it restored a whole saved position each frame, the x and z set in
// between would be lost.
TEST_F(TweenTest, MoveYLeavesTheOtherAxesToOthers) {
  tr.SetPosition({0, 20, 0});
  tween::MoveY(tr, 0.0f, 0.5f);
  engine.Step(4);
  tr.SetPosition({3, tr.Position().y, -2});  // the character walks while it drops
  Seconds(0.5f);
  EXPECT_EQ(tr.Position(), Vec3(3, 0, -2));
}

TEST_F(TweenTest, DelayWaitsAndStartValuesAreReadWhenItStarts) {
  tr.SetPosition({0, 0, 0});
  Tween t = tween::Move(tr, {10, 0, 0}, 0.5f).SetDelay(0.25f).SetEase(Ease::Linear);
  // The delay of 0.25 s is 16 frames, so after 15 the tween is waiting: active, but not yet
  // playing.
  engine.Step(15);
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_TRUE(t.IsActive());
  tr.SetPosition({4, 0, 0});  // moved by someone during the delay
  engine.Step(1);             // 16 frames: the delay is over, the move starts from here
  EXPECT_TRUE(t.IsPlaying());
  EXPECT_EQ(tr.Position(), Vec3(4, 0, 0));
  engine.Step(16);
  // Half-way from 4 to 10 is 7. Had the start been read when the tween was made, this would be 5.
  EXPECT_NEAR(tr.Position().x, 7.0f, 1e-4f);
  engine.Step(16);
  EXPECT_EQ(tr.Position(), Vec3(10, 0, 0));
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, LoopsRestartYoyoAndForever) {
  // Three restarts: completes once, at the end of the third.
  tr.SetPosition({0, 0, 0});
  tween::Move(tr, {1, 0, 0}, 0.25f).SetEase(Ease::Linear).SetLoops(3).OnComplete([this] { ++completed; });
  // One loop is 16 frames, so 20 frames are one loop and 4 / 16 of the next. A restarting loop
  // jumps back to 0, which gives 0.25.
  engine.Step(20);  // 1.25 loops in
  EXPECT_NEAR(tr.Position().x, 0.25f, 1e-4f);
  engine.Step(27);
  EXPECT_EQ(completed, 0);
  // The 48th frame ends the third loop of 16.
  engine.Step(1);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(tr.Position(), Vec3(1, 0, 0));

  // Yoyo twice: out and back.
  tween::Scale(tr, 2.0f, 0.25f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
  // 16 frames take the scale from 1 to 2 and 8 more bring it half-way back, to 1.5.
  engine.Step(24);  // half-way back
  EXPECT_NEAR(tr.LocalScale().x, 1.5f, 1e-4f);
  engine.Step(8);
  EXPECT_EQ(tr.LocalScale(), Vec3(1.0f));

  // Forever: never completes by itself; Kill(true) finishes the current loop and calls back.
  Tween spin = tween::LocalMove(tr, {0, 5, 0}, 0.5f).SetLoops(-1).OnComplete([this] { ++completed; });
  Seconds(30.0f);
  EXPECT_TRUE(spin.IsActive());
  // Still the one call from the first tween: the passes of an endless loop do not count as
  // completion.
  EXPECT_EQ(completed, 1);
  spin.Kill(true);
  EXPECT_EQ(completed, 2);
  EXPECT_NEAR(tr.LocalPosition().y, 5.0f, 1e-3f);
  EXPECT_FALSE(spin.IsActive());
}

TEST_F(TweenTest, KillStopsWhereItIsWithoutCallingBack) {
  // At a linear 8 units a second, the 16 frames below are a quarter of a second and stop the box
  // at x = 2.
  tr.SetPosition({0, 0, 0});
  Tween t = tween::Move(tr, {8, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([this] { ++completed; });
  engine.Step(16);
  t.Kill();
  EXPECT_FALSE(t.IsActive());
  Vec3 at = tr.Position();
  EXPECT_NEAR(at.x, 2.0f, 1e-4f);
  Seconds(2.0f);
  EXPECT_EQ(tr.Position(), at);
  EXPECT_EQ(completed, 0);
  t.Kill(true);  // a dead handle is inert
  t.SetEase(Ease::InQuad).SetLoops(3);
  EXPECT_EQ(completed, 0);

  // KillAll takes every tween of an object.
  tween::Move(tr, {1, 1, 1}, 1.0f);
  tween::Fade(*swatch, 0.0f, 1.0f);
  GameObject* other = scene.CreateObject("Other");
  Tween keep = tween::Scale(other->transform(), 2.0f, 1.0f);
  // The count covers the move on the transform and the fade on the component, since both targets
  // belong to the box. The tween on the other object is left alone.
  EXPECT_EQ(tween::KillAll(*box), 2);
  EXPECT_TRUE(keep.IsActive());
}

TEST_F(TweenTest, ADestroyedTargetEndsItsTweensSilently) {
  Tween move = tween::Move(tr, {5, 0, 0}, 1.0f).OnComplete([this] { ++completed; });
  Tween fade = tween::Fade(*swatch, 0.0f, 0.1f).OnComplete([this] { ++completed; });
  engine.Step(3);
  scene.Destroy(box);
  engine.Step(20);  // the fade would have completed meanwhile
  EXPECT_FALSE(move.IsActive());
  // The fade targets a component, not the object itself, and still ends when the object is
  // destroyed.
  EXPECT_FALSE(fade.IsActive());
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(Tweens::Of(engine).ActiveCount(), 0u);

  // A sequence ends with its owner, and a child whose target dies drops out quietly.
  GameObject* owner = scene.CreateObject("Owner");
  GameObject* a = scene.CreateObject("A");
  GameObject* b = scene.CreateObject("B");
  // The owner ties a sequence to an object's life and need not be a target. Here the owner, a and
  // b are three objects, so that each can be destroyed separately.
  Sequence seq = tween::NewSequence(*owner);
  seq.Append(tween::Move(a->transform(), {1, 0, 0}, 0.25f))
      .Append(tween::Move(b->transform(), {2, 0, 0}, 0.25f))
      .OnComplete([this] { ++completed; });
  scene.Destroy(a);
  Seconds(0.5f);
  // With a gone, its move is dropped but the sequence still goes on to b and reports completion
  // once.
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(b->transform().Position(), Vec3(2, 0, 0));
  Sequence orphan = tween::NewSequence(*owner);
  orphan.Append(tween::Move(b->transform(), {0, 0, 0}, 1.0f)).OnComplete([this] { ++completed; });
  engine.Step(4);
  scene.Destroy(owner);
  Seconds(1.0f);
  EXPECT_FALSE(orphan.IsActive());
  // Destroying the owner ends the sequence without a callback, even though its child's target b is
  // still alive.
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, ScaledTweensStandStillAtTimeScaleZeroUnscaledOnesGoOn) {
  tr.SetPosition({0, 0, 0});
  GameObject* banner = scene.CreateObject("Banner");
  Tween scaled = tween::Move(tr, {1, 0, 0}, 0.5f);
  Tween unscaled = tween::Move(banner->transform(), {1, 0, 0}, 0.5f).SetUnscaled();
  // A few frames at normal speed first, so that the held position is somewhere along the way and
  // not the start.
  engine.Step(4);
  Vec3 held = tr.Position();
  engine.time().SetTimeScale(0.0f);
  Seconds(1.0f);
  EXPECT_EQ(tr.Position(), held);
  EXPECT_TRUE(scaled.IsActive());
  EXPECT_FALSE(unscaled.IsActive());
  EXPECT_EQ(banner->transform().Position(), Vec3(1, 0, 0));
  engine.time().SetTimeScale(1.0f);
  // The scaled tween picks up where it stopped. With 4 frames done, 32 more are enough for its
  // full 0.5 s.
  Seconds(0.5f);
  EXPECT_EQ(tr.Position(), Vec3(1, 0, 0));
}

TEST_F(TweenTest, SequencesAppendJoinIntervalsAndCallbacksInOrder) {
  std::vector<std::string> events;
  // Each event is stored with the frame it happened in, so one comparison checks both order and
  // timing.
  auto note = [&](const char* what) {
    events.push_back(what + std::string("@") + std::to_string(engine.time().FrameCount()));
  };
  GameObject* left = scene.CreateObject("Left");
  GameObject* right = scene.CreateObject("Right");
  Sequence seq = tween::NewSequence(*box);
  // Join starts together with the tween appended before it, so this first block lasts as long as
  // the longer of the two, 0.5 s.
  seq.Append(tween::LocalMove(left->transform(), {-1, 0, 0}, 0.25f).OnComplete([&] { note("left"); }))
      .Join(tween::LocalMove(right->transform(), {1, 0, 0}, 0.5f).OnComplete([&] { note("right"); }))
      .AppendInterval(0.25f)
      .AppendCallback([&] { note("callback"); })
      .Append(tween::Scale(tr, 2.0f, 0.25f).SetDelay(0.125f))
      .OnComplete([&] { note("done"); });
  // 0.5 for the joined pair, 0.25 pause, 0.125 delay and 0.25 for the scale. The child's delay
  // counts towards the length.
  EXPECT_FLOAT_EQ(seq.Duration(), 1.125f);
  Seconds(1.25f);
  // Frames: left ends at 0.25 s (16), right at 0.5 s (32), callback after the pause at 0.75 s (48),
  // the delayed scale at 1.125 s (72).
  EXPECT_EQ(events, (std::vector<std::string>{"left@16", "right@32", "callback@48", "done@72"}));
  EXPECT_EQ(left->transform().LocalPosition(), Vec3(-1, 0, 0));
  EXPECT_EQ(right->transform().LocalPosition(), Vec3(1, 0, 0));
  EXPECT_EQ(tr.LocalScale(), Vec3(2.0f));
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, AShakeLoopingForeverInASequenceStopsOnKillAndTheRotationCanBeReset) {
  // The ultimate button's info text: shake strength 90, vibrato 10, randomness 90, fading.
  Sequence seq = tween::NewSequence(*box);
  // The endless loop is set on the sequence and not on the shake, so each pass of one second, 64
  // frames, plays the shake afresh.
  seq.Append(tween::ShakeRotation(tr, 1.0f, 90.0f, 10, 90.0f, true)).SetLoops(-1);
  float largest = 0.0f;
  bool returned = false;
  for (int frame = 0; frame < 64 * 3; ++frame) {
    engine.Step();
    Vec3 e = tr.LocalEulerAngles();
    for (int i = 0; i < 3; ++i) {
      // DeltaAngle takes the short way round, so an angle read as 350 degrees counts as 10 and
      // does not inflate the result.
      float a = std::fabs(DeltaAngle(0.0f, e[i]));
      largest = std::max(largest, a);
    }
    // The first frames are left out so that a rotation still close to its start does not count as
    // a return.
    returned = returned || (frame > 10 && Angle(tr.LocalRotation(), kIdentity) < 1e-3f);
  }
  EXPECT_GT(largest, 20.0f) << "it does shake";
  EXPECT_TRUE(returned) << "each pass ends on the start rotation";
  EXPECT_TRUE(seq.IsActive()) << "forever";
  // Seven more frames put the kill in the middle of a pass. Kill leaves the rotation as it is, so
  // the reset below has to come after it and must then stay untouched.
  engine.Step(7);
  seq.Kill();
  tr.SetLocalRotation(kIdentity);
  Seconds(0.5f);
  EXPECT_EQ(tr.LocalRotation(), kIdentity);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweensAndSequencesYoyo) {
  // The pulse: colour to target, then back after a delay, then again, driven by callbacks.
  Color original{1, 1, 1, 1}, target{1, 0, 0, 1};
  int pulses = 0;
  // A std::function, because the lambda has to call itself by name. It captures locals by
  // reference, which works because the steps that run the callbacks happen within this scope.
  std::function<void()> pulse = [&] {
    tween::ColorTo(*swatch, target, 0.25f).OnComplete([&] {
      tween::ColorTo(*swatch, original, 0.25f).SetDelay(0.125f).OnComplete([&] {
        if (++pulses < 3) pulse();
      });
    });
  };
  pulse();
  // One pulse takes 0.25 + 0.125 + 0.25 = 0.625 s, so three need 1.875 s and fit in two seconds.
  Seconds(2.0f);
  EXPECT_EQ(pulses, 3);
  ExpectNear(swatch->color, original, 1e-6f);

  // A sequence that kills itself from its own callback stops there.
  Sequence seq = tween::NewSequence(*box);
  Sequence* self = &seq;
  // The counter runs at the start and the kill comes at 0.25 s. As the sequence loops forever, a
  // count of one shows that it did not begin another pass, and the move after the kill must not
  // play either.
  seq.AppendCallback([&] { ++completed; }).AppendInterval(0.25f).AppendCallback([self] { self->Kill(); });
  seq.Append(tween::Move(tr, {9, 9, 9}, 0.25f)).SetLoops(-1);
  Seconds(1.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(seq.IsActive());
  EXPECT_NE(tr.Position(), Vec3(9, 9, 9));

  // Yoyo sequences play their children backwards on odd passes.
  tr.SetPosition({0, 0, 0});
  Sequence yoyo = tween::NewSequence(*box);
  yoyo.Append(tween::Move(tr, {4, 0, 0}, 0.5f).SetEase(Ease::Linear)).SetLoops(2, LoopType::Yoyo);
  // 32 frames go out to x = 4 and 16 more come half-way back, to 2.
  engine.Step(48);
  EXPECT_NEAR(tr.Position().x, 2.0f, 1e-4f);
  engine.Step(16);
  EXPECT_EQ(tr.Position(), Vec3(0, 0, 0));
  EXPECT_FALSE(yoyo.IsActive());
}

TEST_F(TweenTest, RecordsAreReusedOnceThePoolHasGrown) {
  // One burst is 200 moves and a sequence with three children. Its quarter second outlasts them
  // all, since the longest take 0.1 s, so each round starts with every record free again.
  auto burst = [&] {
    for (int i = 0; i < 200; ++i) tween::Move(tr, {1, 0, 0}, 0.1f).OnComplete([this] { ++completed; });
    Sequence s = tween::NewSequence(*box);
    s.Append(tween::Scale(tr, 2.0f, 0.05f)).AppendCallback([] {}).AppendInterval(0.05f);
    Seconds(0.25f);
  };
  burst();
  // The first burst is allowed to grow the pool. The five after it need the same number of
  // records, so an unchanged capacity means that finished ones were reused.
  size_t grown = Tweens::Of(engine).Capacity();
  for (int round = 0; round < 5; ++round) burst();
  EXPECT_EQ(Tweens::Of(engine).Capacity(), grown);
  // Six bursts of 200 moves: each reused record called its own callback exactly once.
  EXPECT_EQ(completed, 1200);
  EXPECT_EQ(Tweens::Of(engine).ActiveCount(), 0u);
}

}  // namespace
