// The effect lists (join order through churn, copies), trails, polylines, lightning bolts,
// lights, camera-shake impulses, damage numbers (kept on screen near its edge) and the creature-leg
// body.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/fx/CameraShake.h"
#include "engine/core/fx/CreatureLegs.h"
#include "engine/core/fx/DamageNumbers.h"
#include "engine/core/fx/Effects.h"
#include "engine/core/fx/Light.h"
#include "engine/core/fx/LightningBolt.h"
#include "engine/core/fx/ParticleEmitter.h"
#include "engine/core/fx/Polyline.h"
#include "engine/core/fx/Trail.h"
#include "engine/core/render/Camera.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using testing_support::LogCapture;

namespace {

// Drives a whole engine with no mocks: a test builds objects in the scene, steps time, then reads
// the result back from the components or from the lists that Effects::Of(engine) keeps. GoogleTest
// makes a new fixture for each test, so lists, random state and clock start fresh. The engine has
// to stay the first member, because the log capture and the scene reference are initialised from
// it and must not outlive it. Time moves only through Step, at 60 steps a second, so expected
// values are worked out from step counts. Several tests keep a plain vector as a model of the
// right order and compare the real list with it.
class EffectsTest : public ::testing::Test {
 protected:
  Engine engine;
  LogCapture logs{engine.log()};
  Scene& scene = engine.scene();
  // Adding 0.5 before the cut to int rounds to the nearest step, so a product just under a whole
  // number does not lose one. 0.25 s gives 15.5 and runs 15 steps.
  void Seconds(float s) { engine.Step(static_cast<int>(s * 60.0f + 0.5f)); }
};

TEST_F(EffectsTest, ListsKeepTheOrderComponentsJoinedInThroughChurn) {
  // Sixteen objects with a light and a looping emitter each, switched off and on at random in
  // bursts; the lists are read only now and then, so many gaps pile up between readings.
  std::vector<GameObject*> objects;
  for (int i = 0; i < 16; ++i) {
    GameObject* o = scene.CreateObject("Lamp");
    o->AddComponent<Light>();
    auto* glow = o->AddComponent<ParticleEmitter>();
    glow->loop = true;
    glow->rateOverTime = 120.0f;
    objects.push_back(o);
  }
  // The model the lists are held against: switching off removes an object, switching on puts it at
  // the back, whatever place it had before.
  std::vector<GameObject*> expected = objects;  // in joining order
  Random rng(7);
  Effects& fx = Effects::Of(engine);
  for (int frame = 1; frame <= 300; ++frame) {
    // The upper bound is left out, as the index below relies on for its sixteen objects, so a
    // frame makes 0 to 3 switches. One object may be hit twice and so leave and rejoin within a
    // frame.
    for (int k = rng.Range(0, 4); k > 0; --k) {
      GameObject* o = objects[static_cast<size_t>(rng.Range(0, 16))];
      const bool on = !o->ActiveSelf();
      o->SetActive(on);
      // Does nothing for an object that was off, since it is not in the model then.
      std::erase(expected, o);
      if (on) expected.push_back(o);
    }
    // The step comes before the reading so that emitters switched on this frame have emitted: 120
    // particles a second make 2 in one step.
    engine.Step();
    if (frame % 9 != 0) continue;
    std::vector<GameObject*> lights, emitters;
    // A gap left in the list is recorded as a null entry, so it fails the comparison below instead
    // of crashing here.
    for (const Light* l : fx.Lights()) lights.push_back(l ? &l->gameObject() : nullptr);
    for (const ParticleEmitter* e : fx.Emitters()) {
      emitters.push_back(e ? &e->gameObject() : nullptr);
      if (e) {
        EXPECT_GT(e->ParticleCount(), 0) << "frame " << frame << ": every listed emitter was stepped";
      }
    }
    // Compares order as well as membership. It stops the test at the first mismatch, which names
    // the frame where the list went wrong.
    ASSERT_EQ(lights, expected) << "frame " << frame;
    ASSERT_EQ(emitters, expected) << "frame " << frame;
  }

  // A copy of a listed component is listed on its own, behind the others.
  GameObject* original = expected.front();
  // The front object is copied on purpose: a copy that took its original's place or stood next to
  // it would not be found at the back.
  GameObject* copy = scene.Instantiate(*original);
  ASSERT_EQ(fx.Lights().size(), expected.size() + 1);
  EXPECT_EQ(&fx.Lights().back()->gameObject(), copy);
  // Taking the copy out must leave the original listed, so the two may not share an entry.
  copy->SetActive(false);
  ASSERT_EQ(fx.Lights().size(), expected.size());
  EXPECT_EQ(&fx.Lights().front()->gameObject(), original);
}

TEST_F(EffectsTest, TrailsFollowFadeRestartWhenShownAndGoAwayAfterDetaching) {
  GameObject* star = scene.CreateObject("Shuriken");
  GameObject* trailObject = scene.CreateObject("Trail", &star->transform());
  auto* trail = trailObject->AddComponent<Trail>();
  // 0.25 s is 15 steps. The star moves 0.1 a step, more than the least vertex distance of 0.05, so
  // a step is enough for a new point, and the 30 steps below outlast the first points.
  trail->time = 0.25f;
  trail->minVertexDistance = 0.05f;
  for (int i = 0; i < 30; ++i) {
    star->transform().Translate({0.1f, 0, 0}, true);
    engine.Step();
  }
  EXPECT_GT(trail->PointCount(), 10);
  EXPECT_LE(trail->PointCount(), 17) << "points older than the trail's time are gone";
  // Points run from oldest to newest, so age falls as the index grows; the small allowance covers
  // float rounding.
  for (int i = 1; i < trail->PointCount(); ++i) EXPECT_LT(trail->Point(i).age, trail->Point(i - 1).age + 1e-6f);
  EXPECT_EQ(trail->HeadPosition(), star->transform().Position());

  // Hidden, moved far away and shown again: a fresh trail, no streak across the arena.
  trailObject->SetActive(false);
  // The jump has to happen while the trail is off. The single point found after the next step
  // shows that the old points were dropped, not joined to the new place.
  star->transform().SetPosition({50, 0, 50});
  trailObject->SetActive(true);
  engine.Step();
  ASSERT_EQ(trail->PointCount(), 1);
  EXPECT_EQ(trail->Point(0).position, Vec3(50, 0, 50));

  // Detached: stays behind, fades, then removes itself; the star can go at once.
  for (int i = 0; i < 5; ++i) {
    star->transform().Translate({0, 0, 0.2f}, true);
    engine.Step();
  }
  // The Ref turns false once its object is destroyed, so it can be tested after the raw pointer
  // has become unusable.
  Ref<GameObject> ref(trailObject);
  // Detaching comes before the star is destroyed, because until then the trail object is the
  // star's child.
  trail->Detach();
  scene.Destroy(star);
  EXPECT_EQ(trailObject->transform().Parent(), nullptr);
  engine.Step();
  EXPECT_TRUE(ref) << "still fading";
  // With the step above this makes 19 steps, about 0.32 s, which is longer than the 0.25 s a point
  // lives.
  Seconds(0.3f);
  EXPECT_FALSE(ref) << "removed once faded";
}

TEST_F(EffectsTest, PolylinePointsAreSetAndRead) {
  GameObject* leg = scene.CreateObject("AttackLeg");
  // The object stands away from the origin so that local and world points differ in the last
  // check.
  leg->transform().SetPosition({1, 0, 0});
  auto* line = leg->AddComponent<Polyline>();
  const Vec3 pts[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
  line->SetPositions(pts);
  EXPECT_EQ(line->PositionCount(), 3);
  EXPECT_EQ(line->GetPosition(1), Vec3(1, 1, 0));
  // Leaves indices 0 and 1, so the write to index 1 is kept and the one to index 7 must change
  // nothing.
  line->SetPositionCount(2);
  line->SetPosition(1, {5, 5, 5});
  line->SetPosition(7, {9, 9, 9});  // out of range: ignored
  EXPECT_EQ(line->GetPosition(1), Vec3(5, 5, 5));
  // Points now count as local to the object: the stored (0, 0, 0) is read as (1, 0, 0), the
  // object's own position.
  line->useWorldSpace = false;
  EXPECT_EQ(line->WorldPoint(0), Vec3(1, 0, 0));
  ASSERT_EQ(Effects::Of(engine).Polylines().size(), 1u);
}

TEST_F(EffectsTest, LightningBoltsRunBetweenTwoLiveObjectsWhileOn) {
  GameObject* tip = scene.CreateObject("TeslaTip");
  tip->transform().SetPosition({0, 3, 0});
  GameObject* boltObject = scene.CreateObject("VFX_LightningBolt", &tip->transform());
  auto* bolt = boltObject->AddComponent<LightningBolt>();
  bolt->SetStartObject(tip);
  engine.Step();
  EXPECT_FALSE(bolt->IsShown()) << "no end object";
  EXPECT_TRUE(bolt->Points().empty());

  GameObject* enemy = scene.CreateObject("Enemy");
  enemy->transform().SetPosition({4, 0, 0});
  bolt->SetEndObject(enemy);
  engine.Step();
  ASSERT_TRUE(bolt->IsShown());
  auto pts = bolt->Points();
  // Nine points make eight segments, with index 4 in the middle; the first and last sit exactly on
  // the two objects, without jitter.
  ASSERT_EQ(pts.size(), 9u);
  EXPECT_EQ(pts.front(), Vec3(0, 3, 0));
  EXPECT_EQ(pts.back(), Vec3(4, 0, 0));
  for (Vec3 p : pts) {
    // Every point lies near the straight line between the ends.
    Vec3 a(0, 3, 0), b(4, 0, 0);
    Vec3 ab = Normalized(b - a);
    // Taking away the part that runs along ab leaves the sideways offset. Its limit of 1.75 times
    // the jitter lies just above the square root of 3, the length of a full offset on three axes
    // at once.
    Vec3 off = (p - a) - ab * glm::dot(p - a, ab);
    EXPECT_LE(glm::length(off), bolt->jitter * 1.75f);
  }
  // Copied by value, since the points are redrawn during the six steps that follow.
  Vec3 mid = pts[4];
  engine.Step(6);
  EXPECT_NE(bolt->Points()[4], mid) << "the zigzag is redrawn";

  enemy->SetActive(false);  // the struck enemy went back to its pool
  engine.Step();
  EXPECT_FALSE(bolt->IsShown());
  // The enemy is made active again so that only the off switch can be hiding the bolt in the next
  // check.
  enemy->SetActive(true);
  bolt->SetOn(false);
  engine.Step();
  EXPECT_FALSE(bolt->IsShown());
  bolt->SetOn(true);
  // The bolt is on again here, so the missing end object alone has to hide it.
  bolt->SetEndObject(nullptr);
  engine.Step();
  EXPECT_FALSE(bolt->IsShown());
  EXPECT_EQ(bolt->EndObject(), nullptr);
}

TEST_F(EffectsTest, LightsAreListedWithTheirIntensity) {
  GameObject* mine = scene.CreateObject("Mine");
  auto* light = mine->AddComponent<Light>();
  light->SetIntensity(10.0f);
  EXPECT_FLOAT_EQ(light->Intensity(), 10.0f);
  // A negative intensity is held at zero, not stored.
  light->SetIntensity(-1.0f);
  EXPECT_FLOAT_EQ(light->Intensity(), 0.0f);
  ASSERT_EQ(Effects::Of(engine).Lights().size(), 1u);
  // The list is read with no step in between: switching an object off has to take its light out at
  // once.
  mine->SetActive(false);
  EXPECT_TRUE(Effects::Of(engine).Lights().empty());
}

TEST_F(EffectsTest, TheListenerSumsDecayingImpulsesFromSources) {
  GameObject* camera = scene.CreateObject("Main Camera");
  camera->transform().SetPosition({0, 20, -10});
  auto* listener = camera->AddComponent<ImpulseListener>();
  GameObject* player = scene.CreateObject("Player");
  auto* landing = player->AddComponent<ImpulseSource>();
  landing->duration = 0.5f;
  auto* shot = player->AddComponent<ImpulseSource>();
  shot->duration = 0.5f;
  engine.Step();
  EXPECT_EQ(listener->Offset(), Vec3(0.0f));

  landing->defaultVelocity = {0, -1, 0};
  landing->Emit();
  // 15 steps are half of the 0.5 s duration, where the sine bump reaches 1, so the offset equals
  // the velocity of -1.
  Seconds(0.25f);  // the bump's peak
  EXPECT_NEAR(listener->Offset().y, -1.0f, 0.02f);
  EXPECT_NEAR(camera->transform().Position().y, 20.0f + listener->Offset().y, 1e-4f)
      << "with no render world the listener moves its own object";

  // Every shot: velocity (0, f, 0) emitted with strength f.
  shot->defaultVelocity = {0, 0.2f, 0};
  // Strength multiplies the velocity: 0.2 * 0.2 gives the 0.04 used below.
  shot->Emit(0.2f);
  engine.Step();
  // The landing is now 15 + 1 steps old and its bump stands at about 0.995; the shot is one step
  // old and stands at about 0.105. The expected sum is -0.995 + 0.04 * 0.105, about -0.990.
  float bump = std::sin(3.14159265f * (16.0f / 60.0f) / 0.5f);
  float shotBump = std::sin(3.14159265f * (1.0f / 60.0f) / 0.5f);
  EXPECT_NEAR(listener->Offset().y, -bump + 0.04f * shotBump, 0.01f) << "the two add up";

  Seconds(0.6f);
  EXPECT_EQ(Effects::Of(engine).ImpulseCount(), 0u) << "both decayed away";
  EXPECT_EQ(listener->Offset(), Vec3(0.0f));
  // The offset must be taken back, not piled up frame after frame, or the camera would drift with
  // each impulse.
  EXPECT_NEAR(camera->transform().Position().y, 20.0f, 1e-5f) << "back where it was";

  // A source with an impact radius does not reach a listener far outside it.
  landing->impactRadius = 2.0f;
  // The camera is about 22.4 units from the player at the origin, well beyond 2 + 5 = 7.
  landing->dissipationDistance = 5.0f;
  landing->Emit();
  Seconds(0.25f);
  EXPECT_EQ(listener->Offset(), Vec3(0.0f));
}

TEST_F(EffectsTest, ImpulseShapesStartAndEndAtRest) {
  for (ImpulseShape shape : {ImpulseShape::Bump, ImpulseShape::Recoil, ImpulseShape::Explosion, ImpulseShape::Rumble}) {
    Impulse im;
    im.shape = shape;
    im.duration = 0.4f;
    float peak = 0.0f;
    // Samples run from 0.01 to 0.39 s, inside the duration. The absolute value lets a shape swing
    // either way.
    for (int i = 1; i < 40; ++i) peak = std::max(peak, std::fabs(ImpulseEnvelope(im, 0.01f * i)));
    EXPECT_GT(peak, 0.5f) << static_cast<int>(shape);
    EXPECT_NEAR(ImpulseEnvelope(im, 0.4f), 0.0f, 1e-4f) << static_cast<int>(shape);
    // Past its duration an envelope is exactly zero, not just close to it.
    EXPECT_EQ(ImpulseEnvelope(im, 0.5f), 0.0f);
  }
}

TEST_F(EffectsTest, DamageNumbersSpawnWhereAskedRiseFadeAndGo) {
  // The popup template sits inactive in the scene; spawning needs no active object.
  GameObject* popupTemplate = scene.CreateObject("UI_DamagePopup", nullptr, false);
  auto* numbers = popupTemplate->AddComponent<DamageNumbers>();
  numbers->lifetime = 1.0f;
  numbers->fadeSeconds = 0.5f;
  numbers->riseSpeed = 2.0f;
  // A copy of the generator's state, not a reference. It is compared at the end, after all the
  // spawning and stepping.
  Random before = engine.random();

  Vec3 enemy(4, 0, 7);
  numbers->Spawn(enemy + Vec3(0, 3, 0), 0.9f, false);
  numbers->Spawn(enemy + Vec3(0, 3, 0), 25.0f, true);
  auto popups = Effects::Of(engine).DamagePopups();
  ASSERT_EQ(popups.size(), 2u);
  EXPECT_EQ(popups[0].position, Vec3(4, 3, 7));
  EXPECT_STREQ(popups[0].text, "0.9");
  EXPECT_EQ(popups[0].textLength, 3);
  EXPECT_FALSE(popups[0].critical);
  EXPECT_EQ(popups[0].color, numbers->color);
  EXPECT_STREQ(popups[1].text, "25");
  EXPECT_TRUE(popups[1].critical);
  EXPECT_EQ(popups[1].color, numbers->criticalColor);
  EXPECT_FLOAT_EQ(popups[1].scale, numbers->criticalScale);

  Seconds(0.75f);
  popups = Effects::Of(engine).DamagePopups();
  ASSERT_EQ(popups.size(), 2u);
  // 45 steps at 2 units a second lift the number by 1.5, from 3 to 4.5. The fade fills the last
  // 0.5 s of the 1 s lifetime, so 0.25 s before the end alpha is 0.25 / 0.5 = 0.5.
  EXPECT_NEAR(popups[0].position.y, 3.0f + 2.0f * 0.75f, 1e-3f);
  EXPECT_NEAR(popups[0].color.w, 0.5f, 0.05f) << "half-way through its fade";
  Seconds(0.3f);
  EXPECT_TRUE(Effects::Of(engine).DamagePopups().empty());

  // Spread scatters from its own stream: the game's random sequence is untouched.
  numbers->spread = 1.0f;
  numbers->Spawn(Vec3(0), 1.0f, false);
  Random& now = engine.random();
  // Draws once from each generator. The values agree only if spawning, spread included, took
  // nothing from the engine's stream.
  EXPECT_EQ(now.NextU32(), before.NextU32());
  // The earlier numbers have expired, so index 0 is the one just spawned. Spread moves it sideways
  // only and leaves its height alone.
  Vec3 p = Effects::Of(engine).DamagePopups()[0].position;
  EXPECT_LE(glm::length(Vec2(p.x, p.z)), 1.0f);
  EXPECT_EQ(p.y, 0.0f);
  // Shown to a hundredth: what float arithmetic leaves (27.6 - 4.0000005) reads as a player expects.
  const struct {
    float value;
    // Trailing zeros are dropped, a value that rounds to zero loses its minus sign, and large
    // values are written out without an exponent.
    const char* shown;
  } shown[] = {{23.59999f, "23.6"}, {-0.004f, "0"}, {1e9f, "1000000000"}, {2.0f / 3.0f, "0.67"}};
  for (const auto& c : shown) {
    EXPECT_STREQ(numbers->Spawn(enemy, c.value, false).text, c.shown) << c.value;
  }
}

// A full ring replaces its oldest; popups expiring out of turn leave the rest in age order, also
// once the ring has wrapped.
TEST_F(EffectsTest, DamageNumbersStayOldestFirstThroughAFullRing) {
  Effects& fx = Effects::Of(engine);
  std::vector<float> expected;  // values, oldest first
  auto add = [&](int value, float lifetime) {
    // The caller fills in the returned slot. A later add may reuse it once the ring is full, so
    // the reference is not kept.
    DamagePopup& p = fx.AddDamagePopup();
    p.value = static_cast<float>(value);
    p.lifetime = lifetime;
    expected.push_back(p.value);
    // Mirrors the full ring: the newest is taken in and the oldest goes.
    if (expected.size() > Effects::kMaxDamagePopups) expected.erase(expected.begin());
  };
  auto shown = [&] {
    std::vector<float> values;
    for (const DamagePopup& p : fx.DamagePopups()) values.push_back(p.value);
    return values;
  };
  // Every third number lives only 0.5 s, so the expiry below opens gaps all through the ring, not
  // just at its old end.
  for (int i = 0; i < 200; ++i) add(i, i % 3 == 0 ? 0.5f : 2.0f);
  ASSERT_EQ(shown(), expected);
  // 200 were added and the first left is 72, so the ring holds 128.
  EXPECT_EQ(fx.DamagePopups().front().value, 72.0f);

  Seconds(0.6f);
  std::erase_if(expected, [](float v) { return static_cast<int>(v) % 3 == 0; });
  ASSERT_EQ(shown(), expected);
  // A survivor must be moved once per step even while its neighbours are being removed; a skipped
  // or doubled step would show in its height.
  for (const DamagePopup& p : fx.DamagePopups()) EXPECT_NEAR(p.position.y, 0.6f, 1e-4f) << p.value;

  // 85 numbers are still alive, so 100 more overfill the ring again and push out the oldest 57,
  // this time from a ring that has wrapped and had gaps closed.
  for (int i = 200; i < 300; ++i) add(i, 2.0f);
  EXPECT_EQ(shown(), expected);
  EXPECT_EQ(fx.DamagePopups().back().value, 299.0f);
}

// One placement of a number, given in screen terms so that the same case can be turned into a
// world position for either screen shape.
struct EdgeCase {
  const char* name;
  Vec2 ndc;        // where the number's centre is on the screen, -1..1 each way
  float distance;  // from the camera along its view (negative: behind it)
  bool moved;
};

// The level's camera looks down at the arena; numbers over enemies at the picture's edge are
// drawn moved in, just enough to be read whole, on a tall and on a wide screen.
TEST_F(EffectsTest, DamageNumbersNearTheScreensEdgeAreDrawnOnScreen) {
  Vec2 screen(1080, 1920);
  // The backend reads the size through a reference, so assigning to screen later changes what the
  // next step reports.
  engine.input().SetBackend(
      std::make_unique<ScriptedInput>([&screen](uint64_t, InputFrame& f) { f.screenSize = screen; }));
  GameObject* eye = scene.CreateObject("Main Camera");
  eye->transform().SetPositionAndRotation(Vec3(0, 24, -12), Euler(63.4f, 0, 0));
  auto* camera = eye->AddComponent<Camera>();
  camera->fieldOfView = 55.0f;
  const Quat turn = eye->transform().Rotation();
  const Vec3 right = turn * Vec3(1, 0, 0), up = turn * Vec3(0, 1, 0), forward = turn * Vec3(0, 0, 1);
  // Only numbers cut by the edge are moved. On the tall screen at distance 30 the view is about
  // 8.8 units wide to each side: 0.99 leaves some 0.09 units for a box reaching at least 0.84,
  // while 1.6 puts it over 5 units outside, where it stays.
  const EdgeCase cases[] = {
      {"middle", {0.0f, 0.0f}, 30.0f, false},
      {"inside near the edge", {0.8f, -0.8f}, 30.0f, false},
      {"right edge", {0.99f, 0.0f}, 30.0f, true},
      {"centre on the left edge", {-1.0f, 0.3f}, 30.0f, true},
      {"top right corner", {0.98f, 0.995f}, 40.0f, true},
      {"just past the bottom", {0.2f, -1.02f}, 20.0f, true},
      {"wholly off to the right", {1.6f, 0.0f}, 30.0f, false},
      {"wholly off above", {0.0f, 1.5f}, 30.0f, false},
      {"behind the camera", {0.0f, 0.0f}, -10.0f, false},
  };
  for (const Vec2 size : {Vec2(1080, 1920), Vec2(1920, 1080)}) {
    screen = size;
    // The step has to come between the new size and reading the matrix, so that the camera works
    // with this screen shape.
    engine.Step();
    const Mat4 viewProjection = camera->ViewProjection();
    const float tanHalf = std::tan(glm::radians(camera->fieldOfView) * 0.5f);
    const float aspect = size.x / size.y;
    const auto ndcOf = [&](Vec3 p) {
      // Dividing by w turns clip coordinates into screen coordinates, with the picture's edges at
      // -1 and 1.
      const Vec4 c = viewProjection * Vec4(p, 1.0f);
      return Vec2(c) / c.w;
    };
    for (const EdgeCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " on " << size.x << "x" << size.y);
      DamagePopup popup;
      popup.textLength = 3;  // "120"
      popup.scale = 0.8f;
      // Undoes the projection: half the view's height at a distance is tanHalf * distance, and
      // half its width is that times the aspect. For the right edge on the tall screen, 0.99 *
      // 0.5206 * 0.5625 * 30 is about 8.7 units to the right.
      popup.position = eye->transform().Position() + forward * c.distance +
                       right * (c.ndc.x * tanHalf * aspect * c.distance) + up * (c.ndc.y * tanHalf * c.distance);
      const Vec3 drawn = DamagePopupDrawPosition(popup, viewProjection, turn);
      if (!c.moved) {
        // Exact equality: a number that needs no help must come back untouched, without even
        // rounding.
        EXPECT_EQ(drawn, popup.position);
        continue;
      }
      // Keeping the depth keeps the number's size on the screen.
      EXPECT_NEAR(glm::dot(drawn - popup.position, forward), 0.0f, 1e-3f) << "moved across the view only";
      const Vec2 half = DamagePopupHalfExtent(popup);
      float reach = 0.0f;
      for (const Vec3 corner : {drawn + right * half.x + up * half.y, drawn + right * half.x - up * half.y,
                                drawn - right * half.x + up * half.y, drawn - right * half.x - up * half.y}) {
        const Vec2 n = ndcOf(corner);
        EXPECT_LE(std::fabs(n.x), 1.0f + 1e-4f);
        EXPECT_LE(std::fabs(n.y), 1.0f + 1e-4f);
        // The farthest any corner gets towards an edge. Below 1 would mean pushed in too far,
        // above 1 still cut off.
        reach = std::max({reach, std::fabs(n.x), std::fabs(n.y)});
      }
      EXPECT_NEAR(reach, 1.0f, 1e-3f) << "moved no further than needed";
    }
  }
  // The text's box covers the glyphs: three digits of a 0.8 em are under 1.7 units wide.
  DamagePopup three;
  three.textLength = 3;
  three.scale = 0.8f;
  EXPECT_GE(DamagePopupHalfExtent(three).x * 2.0f, 3 * 0.7f * 0.8f);
  EXPECT_GE(DamagePopupHalfExtent(three).y * 2.0f, 0.8f);
}

TEST_F(EffectsTest, CreatureLegsGrowRecycleStopDieAndReset) {
  GameObject* mimic = scene.CreateObject("MimicBoss");
  auto* body = mimic->AddComponent<CreatureLegs>();
  body->maxLegs = 6;
  Seconds(0.5f);
  EXPECT_EQ(body->LegCount(), 6);
  for (const CreatureLeg& leg : body->Legs()) {
    // Legs() also holds unused slots, which have no foot or knee worth checking.
    if (leg.state == LegState::None) continue;
    EXPECT_EQ(leg.state, LegState::Planted);
    EXPECT_FLOAT_EQ(leg.growth, 1.0f);
    EXPECT_NEAR(Distance(Vec3(leg.foot.x, 0, leg.foot.z), Vec3(0)), body->legReach, 0.01f);
    EXPECT_GT(leg.knee.y, leg.foot.y);
  }

  // Walking: feet left behind are recycled into new legs ahead.
  auto feet = [&] {
    std::vector<Vec3> f;
    // Read by slot, so a slot whose leg was recycled shows its new foot and can be compared with
    // the earlier snapshot.
    for (int k = 0; k < 6; ++k) f.push_back(body->Legs()[k].foot);
    return f;
  };
  std::vector<Vec3> planted = feet();
  bool sawWithering = false;
  for (int i = 0; i < 120; ++i) {
    // 0.05 units a step, so 120 steps carry the body 6 units.
    mimic->transform().Translate({0, 0, 3.0f / 60.0f}, true);
    engine.Step();
    // Withering is a passing state that may be over by the last step, so it is looked for after
    // each one.
    for (const CreatureLeg& leg : body->Legs()) sawWithering = sawWithering || leg.state == LegState::Withering;
  }
  EXPECT_TRUE(sawWithering);
  int moved = 0;
  std::vector<Vec3> now = feet();
  for (int k = 0; k < 6; ++k) moved += Distance(now[k], planted[k]) > 1.0f;
  EXPECT_EQ(moved, 6) << "every foot has stepped";
  for (int k = 0; k < 6; ++k)
    EXPECT_LT(Distance(now[k], mimic->transform().Position()), body->legReach + body->stepDistance + 1.2f);

  // No new legs: walking on wears the legs away.
  body->SetAllowNewLegs(false);
  // 240 steps make 12 units, enough to leave all the planted feet behind while none are replaced.
  for (int i = 0; i < 240; ++i) {
    mimic->transform().Translate({0, 0, 3.0f / 60.0f}, true);
    engine.Step();
  }
  EXPECT_EQ(body->LegCount(), 0);
  body->SetAllowNewLegs(true);
  Seconds(0.5f);
  EXPECT_EQ(body->LegCount(), 6);

  // Dead: everything withers and nothing grows.
  body->SetDead(true);
  Seconds(0.5f);
  EXPECT_EQ(body->LegCount(), 0);
  EXPECT_TRUE(body->IsDead());
  body->SetDead(false);
  // This step lets the revived body begin to grow again, so Reset may have legs to clear. The
  // count is read with no step after it, as growth resumes with the next one.
  engine.Step();
  body->Reset();
  EXPECT_EQ(body->LegCount(), 0);
  Seconds(0.5f);
  EXPECT_EQ(body->LegCount(), 6);
}

}  // namespace
