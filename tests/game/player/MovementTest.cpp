// The character's movement: held still until the landing, joystick deflection to velocity, the
// strafe blend, release, lose / revive and the ultimate's mode.

#include <gtest/gtest.h>

#include <cmath>

#include "PlayerWorld.h"
#include "engine/core/Transform.h"
#include "engine/core/anim/Animator.h"
#include "engine/core/ui/Joystick.h"
#include "engine/physics/RigidBody.h"
#include "game/flow/EventManager.h"
#include "game/player/PlayerEnemyDetection.h"
#include "game/player/PlayerMovement.h"

namespace player_test {
namespace {

using engine::Vec2;
using engine::Vec3;

// One frame at 60 Hz. The blend checks below multiply rates by it, so they only hold while each
// engine step advances by this much.
constexpr float kDt = 1.0f / 60.0f;

// Compares each axis on its own with non-fatal checks, so one failing call reports every axis that
// is off. The tolerance applies per component, not to the length of the difference.
void ExpectVec(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Presses, releases and presses again while movement is locked, because each of these edges could
// start a run or fire an animator trigger. The second press is never released, so the stick is
// still held left when the landing comes.
TEST(PlayerMovementTest, NothingMovesOrAnimatesBeforeTheLanding) {
  World w;
  w.AddCharacter({.canMove = false});
  w.engine.Step();
  w.Press(Vec2(1.0f, 0.5f));
  w.StepSeconds(1.0f);
  w.Release();
  w.engine.Step();
  w.Press(Vec2(-1.0f, 0.0f));
  w.StepSeconds(0.5f);
  // Position and velocity are both checked: a body pushed and then stopped would pass the velocity
  // check alone. The model's rotation shows that facing is locked as well.
  ExpectVec(w.player->transform().Position(), Vec3(0.0f));
  ExpectVec(w.body->Velocity(), Vec3(0.0f));
  EXPECT_FALSE(w.movement->Moving());
  EXPECT_EQ(w.animator->GetFloat("Horizontal"), 0.0f);
  EXPECT_EQ(w.animator->GetFloat("Vertical"), 0.0f);
  EXPECT_EQ(w.animator->CurrentStateName(), "IdleBlend");
  EXPECT_EQ(w.model->transform().Rotation(), engine::kIdentity);

  // The landing unlocks movement inside the event call itself, which is why CanMove is read before
  // another step.
  game::EventManager::CharacterLanded();
  EXPECT_TRUE(w.movement->CanMove());
  w.engine.Step();
  // Still held from before the landing: it moves at once, but no press began, so it is not "moving".
  ExpectVec(w.body->Velocity(), Vec3(-6.0f, 0.0f, 0.0f));
  EXPECT_EQ(w.animator->CurrentStateName(), "RunBlend");
  EXPECT_FALSE(w.movement->Moving());
}

// One stick position and the velocity it must give at 6 units per second. Stick x maps to world x
// and stick y to world z, so (0.5, 0) becomes (3, 0, 0).
struct DeflectionCase {
  const char* name;
  Vec2 axes;
  Vec3 velocity;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace.
// Without it a failure would print the parameter as raw bytes.
void PrintTo(const DeflectionCase& c, std::ostream* os) { *os << c.name; }

class DeflectionTest : public ::testing::TestWithParam<DeflectionCase> {};

// Checks the velocity first and then the distance it produces, so a velocity that is set but never
// moves the body also fails.
TEST_P(DeflectionTest, VelocityIsTheJoystickTimesTheSpeed) {
  World w;
  w.AddCharacter({.movementSpeed = 6.0f, .canMove = true});
  w.engine.Step();
  w.Press(GetParam().axes);
  w.engine.Step(3);
  ExpectVec(w.body->Velocity(), GetParam().velocity);
  // Taken once the character is already running, so the measured second contains no start-up
  // frames. One 50 Hz physics step at full speed covers 6 * 0.02 = 0.12 units, and the 0.15
  // tolerance leaves room for one step more or less.
  const Vec3 before = w.player->transform().Position();
  w.StepSeconds(1.0f);
  // The body covers the distance the velocity gives (physics at 50 Hz).
  ExpectVec(w.player->transform().Position() - before, GetParam().velocity, 0.15f);
}

// The last argument turns each row's name into the test's suffix. GoogleTest needs these names to
// be unique and made of letters, digits or underscores. The diagonal row already has length 1, so
// clamping does not alter it.
INSTANTIATE_TEST_SUITE_P(Deflections, DeflectionTest,
                         ::testing::Values(DeflectionCase{"Full", Vec2(0.0f, 1.0f), Vec3(0.0f, 0.0f, 6.0f)},
                                           DeflectionCase{"HalfRight", Vec2(0.5f, 0.0f), Vec3(3.0f, 0.0f, 0.0f)},
                                           DeflectionCase{"HalfBack", Vec2(0.0f, -0.5f), Vec3(0.0f, 0.0f, -3.0f)},
                                           DeflectionCase{"Diagonal", Vec2(std::sqrt(0.5f), std::sqrt(0.5f)),
                                                          Vec3(6.0f * std::sqrt(0.5f), 0.0f, 6.0f * std::sqrt(0.5f))},
                                           DeflectionCase{"Centred", Vec2(0.0f), Vec3(0.0f)}),
                         [](const auto& row) { return std::string(row.param.name); });

// An axis pair of (1, 1) has length 1.414 and would run at about 8.49 units per second if used as
// it is. Clamped, each axis becomes 0.7071 and gives 4.243, which is 6 along the diagonal.
TEST(PlayerMovementTest, DiagonalFullDeflectionRunsAtTheMovementSpeed) {
  World w;
  w.AddCharacter({.movementSpeed = 6.0f, .canMove = true});
  w.engine.Step();
  w.Press(Vec2(1.0f, 1.0f));  // the joystick clamps the drag to length 1
  w.engine.Step();
  EXPECT_NEAR(glm::length(w.body->Velocity()), 6.0f, 1e-4f);
  EXPECT_NEAR(w.body->Velocity().x, 6.0f * 0.70710677f, 1e-4f);
}

// A stick direction and the Horizontal (h) and Vertical (v) values the blend must settle on. The
// targets are whole steps, not the stick's own components: (0.69, 0.72) still expects (0, 1).
struct SectorCase {
  const char* name;
  Vec2 axes;  // joystick direction; the model faces +Z and does not turn
  float h, v;
};
void PrintTo(const SectorCase& c, std::ostream* os) { *os << c.name; }

class StrafeSectorTest : public ::testing::TestWithParam<SectorCase> {};

// With a rotation speed of 0 the model keeps facing +Z, so the angle between the stick and the
// facing stays fixed and the sector cannot change during the test.
TEST_P(StrafeSectorTest, BlendHeadsForTheSectorsTargets) {
  World w;
  w.AddCharacter({.rotationSpeed = 0.0f, .canMove = true});
  w.engine.Step();
  w.Press(GetParam().axes);
  // The press begins "moving" after this frame's blend, so targets apply from the next frame.
  w.engine.Step();
  EXPECT_EQ(w.animator->GetFloat("Horizontal"), 0.0f);
  w.engine.Step();
  // One step of dt / 0.1 from 0 toward the target.
  EXPECT_NEAR(w.animator->GetFloat("Horizontal"), GetParam().h * kDt / 0.1f, 1e-5f);
  EXPECT_NEAR(w.animator->GetFloat("Vertical"), GetParam().v * kDt / 0.1f, 1e-5f);
  w.StepSeconds(1.0f);
  EXPECT_NEAR(w.animator->GetFloat("Horizontal"), GetParam().h, 1e-3f);
  EXPECT_NEAR(w.animator->GetFloat("Vertical"), GetParam().v, 1e-3f);
}

// ForwardRight44 lies about 43.8 degrees from forward and BackLeft about 44.2 degrees from back.
// Both sit just inside 45 degrees, so they must still choose the forward and backward targets
// rather than a sideways one.
INSTANTIATE_TEST_SUITE_P(Sectors, StrafeSectorTest,
                         ::testing::Values(SectorCase{"Forward", Vec2(0.0f, 1.0f), 0.0f, 1.0f},
                                           SectorCase{"ForwardRight44", Vec2(0.69f, 0.72f), 0.0f, 1.0f},
                                           SectorCase{"Right", Vec2(1.0f, 0.0f), 1.0f, 0.0f},
                                           SectorCase{"Left", Vec2(-1.0f, 0.0f), -1.0f, 0.0f},
                                           SectorCase{"BackLeft", Vec2(-0.7f, -0.72f), 0.0f, -1.0f},
                                           SectorCase{"Back", Vec2(0.0f, -1.0f), 0.0f, -1.0f}),
                         [](const auto& row) { return std::string(row.param.name); });

// Below some speed Vertical must keep its value while Horizontal goes on blending. Starting
// Vertical at 0.5, away from both 0 and 1, makes any drift visible.
TEST(PlayerMovementTest, VerticalBlendHoldsWhileMovingSlowly) {
  World w;
  w.AddCharacter({.movementSpeed = 6.0f, .rotationSpeed = 0.0f, .canMove = true});
  w.engine.Step();
  w.animator->SetFloat("Vertical", 0.5f);
  w.Press(Vec2(0.1f, 0.0f));  // 0.6 units per second, strafing right
  w.engine.Step();
  const float held = w.animator->GetFloat("Vertical");
  // The not-yet-moving frame pulls the value toward 0 by 5 * dt, a twelfth: 0.5 becomes about
  // 0.4583. That result, not 0.5, is what has to hold afterwards.
  EXPECT_NEAR(held, 0.5f * (1.0f - 5.0f * kDt), 1e-5f);  // the first frame is not yet "moving"
  w.StepSeconds(0.5f);
  // Exact equality is intended: over these 30 frames the value must not change at all, whereas a
  // slow blend could slip through a tolerance.
  EXPECT_EQ(w.animator->GetFloat("Vertical"), held);
  EXPECT_NEAR(w.animator->GetFloat("Horizontal"), 1.0f, 1e-2f);

  // Fast again: the blend moves on from the frame after the body sped up.
  w.Press(Vec2(1.0f, 0.0f));
  // The blend in this frame still sees the slow velocity of the frame before, so Vertical has not
  // moved yet. In the next frame it heads for the strafe target of 0, hence the drop.
  w.engine.Step();
  EXPECT_EQ(w.animator->GetFloat("Vertical"), held);
  w.engine.Step();
  EXPECT_LT(w.animator->GetFloat("Vertical"), held);
}

// Whether an enemy is present, and whether letting go then leads to IdleBlend. With a target the
// animator stays in RunBlend although the body has stopped.
struct ReleaseCase {
  const char* name;
  bool target;
  bool idle;
};
void PrintTo(const ReleaseCase& c, std::ostream* os) { *os << c.name; }

class ReleaseTest : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(ReleaseTest, ReleaseStopsInTheSameFrame) {
  World w;
  w.AddCharacter({.canMove = true});
  if (GetParam().target) w.AddEnemy("Enemy", Vec3(4.0f, 0.0f, 4.0f));
  w.engine.Step();
  w.Press(Vec2(1.0f, 0.0f));
  w.engine.Step(10);
  ASSERT_TRUE(w.movement->Moving());
  // Guards the case itself: if detection disagreed with the row, the idle check further down would
  // be testing the wrong branch.
  ASSERT_EQ(w.detection->thereIsAnEnemyToShoot, GetParam().target);
  ASSERT_EQ(w.animator->CurrentStateName(), "RunBlend");
  w.Release();
  w.engine.Step();
  ExpectVec(w.body->Velocity(), Vec3(0.0f));
  EXPECT_FALSE(w.movement->Moving());
  EXPECT_EQ(w.animator->CurrentStateName(), GetParam().idle ? "IdleBlend" : "RunBlend");
  // Five frames span several physics steps, so any velocity left on the body would show up as a
  // change of position.
  const Vec3 stopped = w.player->transform().Position();
  w.engine.Step(5);
  ExpectVec(w.player->transform().Position(), stopped);

  // The next press fires "Run" again.
  w.Press(Vec2(0.0f, 1.0f));
  w.engine.Step();
  EXPECT_EQ(w.animator->CurrentStateName(), "RunBlend");
  // The state's name proves nothing in the WithTarget row, which never left RunBlend. A frame
  // lasts about 0.0167 seconds, so a time under 0.02 means the state was entered anew; otherwise
  // it would have been running for over a quarter of a second.
  EXPECT_LT(w.animator->StateTime(), 0.02f);  // entered again this frame
}

INSTANTIATE_TEST_SUITE_P(Targets, ReleaseTest,
                         ::testing::Values(ReleaseCase{"NoTarget", false, true},
                                           ReleaseCase{"WithTarget", true, false}),
                         [](const auto& row) { return std::string(row.param.name); });

// The model and the keeper turn independently: the model faces a target when there is one, while
// the keeper follows only the direction of the run. The stick is pressed but centred first, so
// there is no run direction for the keeper to take.
TEST(PlayerMovementTest, CentredJoystickTurnsTheModelToTheTargetButNotTheKeeper) {
  World w;
  w.AddCharacter({.canMove = true});
  w.AddEnemy("Enemy", Vec3(5.0f, 0.0f, 0.0f));
  w.engine.Step();
  w.Press(Vec2(0.0f));
  w.StepSeconds(1.5f);
  ExpectVec(w.body->Velocity(), Vec3(0.0f));
  ExpectVec(w.model->transform().Forward(), Vec3(1.0f, 0.0f, 0.0f), 1e-3f);
  EXPECT_EQ(w.keeper->transform().Rotation(), engine::kIdentity);

  // Running away from the target: the model keeps facing it, the keeper turns to the way run.
  w.Press(Vec2(-1.0f, 0.0f));
  w.StepSeconds(0.5f);
  ExpectVec(w.keeper->transform().Forward(), Vec3(-1.0f, 0.0f, 0.0f), 1e-3f);
  // Recomputed from the model's present position because the character has moved about 3 units
  // since the press. Facing +X while running toward -X is what makes the Vertical blend settle at
  // -1.
  const Vec3 toEnemy = engine::Normalized(Vec3(5.0f, 0.0f, 0.0f) - w.model->transform().Position());
  ExpectVec(w.model->transform().Forward(), toEnemy, 2e-2f);
  EXPECT_NEAR(w.animator->GetFloat("Vertical"), -1.0f, 1e-2f);  // running backward
}

// Thirty frames are half a second. The model covers 100 * 0.5 = 50 degrees and is still turning,
// while the keeper could cover 100 degrees and so stops at the 90 it needs, without overshooting.
TEST(PlayerMovementTest, ModelTurnsTowardTheWayRunAtABoundedRate) {
  World w;
  w.AddCharacter({.rotationSpeed = 2.0f, .canMove = true});  // model 100 deg/s, keeper 200 deg/s
  w.engine.Step();
  w.Press(Vec2(1.0f, 0.0f));
  w.engine.Step(30);
  EXPECT_NEAR(engine::Angle(engine::kForward, w.model->transform().Forward()), 50.0f, 0.1f);
  EXPECT_NEAR(engine::Angle(engine::kForward, w.keeper->transform().Forward()), 90.0f, 0.1f);
}

// The velocity is read straight after the event, with no step between, so losing must stop the
// body at once. The stick is then moved forward while frozen, to show that input has no effect
// until the revive.
TEST(PlayerMovementTest, LoseFreezesUntilRevive) {
  World w;
  w.AddCharacter({.canMove = true});
  w.engine.Step();
  w.Press(Vec2(1.0f, 0.0f));
  w.engine.Step(5);
  game::EventManager::LoseEvent();
  ExpectVec(w.body->Velocity(), Vec3(0.0f));
  w.Press(Vec2(0.0f, 1.0f));
  w.engine.Step(30);
  ExpectVec(w.body->Velocity(), Vec3(0.0f));
  EXPECT_FALSE(w.animator->IsTriggerSet("Run"));
  EXPECT_EQ(w.animator->CurrentStateName(), "RunBlend");

  // The revive sets both triggers, and the animator takes one transition per frame here: first to
  // IdleBlend, then to RunBlend. The forward press made while frozen is still held, so the
  // velocity returns in the first frame, before the run animation does.
  game::EventManager::ReviveEvent();
  EXPECT_TRUE(w.animator->IsTriggerSet("Idle"));
  EXPECT_TRUE(w.animator->IsTriggerSet("Run"));
  w.engine.Step();
  ExpectVec(w.body->Velocity(), Vec3(0.0f, 0.0f, 6.0f));
  EXPECT_EQ(w.animator->CurrentStateName(), "IdleBlend");
  w.engine.Step();
  EXPECT_EQ(w.animator->CurrentStateName(), "RunBlend");
}

// Unlike losing, this lock is lifted here by a landing event. The stick stays held to the right
// throughout, so the run resumes with no new press.
TEST(PlayerMovementTest, StopMovementHoldsUntilTheNextLanding) {
  World w;
  w.AddCharacter({.canMove = true});
  w.engine.Step();
  w.Press(Vec2(1.0f, 0.0f));
  w.engine.Step(10);
  // Empties the triggers left from the run so that an Idle trigger found afterwards can only come
  // from StopMovement.
  w.ClearTriggers();
  w.movement->StopMovement();
  EXPECT_FALSE(w.movement->CanMove());
  EXPECT_FALSE(w.movement->Moving());
  ExpectVec(w.body->Velocity(), Vec3(0.0f));
  EXPECT_EQ(w.animator->GetFloat("Horizontal"), 0.0f);
  EXPECT_TRUE(w.animator->IsTriggerSet("Idle"));
  w.engine.Step(10);
  ExpectVec(w.body->Velocity(), Vec3(0.0f));
  game::EventManager::CharacterLanded();
  w.engine.Step();
  ExpectVec(w.body->Velocity(), Vec3(6.0f, 0.0f, 0.0f));
}

// The ultimate changes two things, speed and facing, and both must be undone when it stops: 9
// units per second goes back to 6, and the target regains control of the model's facing.
TEST(PlayerMovementTest, UltimateRunsAtNineAndIgnoresTheTarget) {
  World w;
  w.AddCharacter({.movementSpeed = 6.0f, .canMove = true});
  w.AddEnemy("Enemy", Vec3(5.0f, 0.0f, 0.0f));
  w.engine.Step();
  w.movement->StartUltiMovement();
  w.Press(Vec2(0.0f, 1.0f));
  w.engine.Step(3);
  ExpectVec(w.body->Velocity(), Vec3(0.0f, 0.0f, 9.0f));
  w.Press(Vec2(0.0f));
  w.StepSeconds(0.5f);
  // Makes the facing check meaningful: an enemy is detected at +X, yet the model keeps looking
  // along +Z. Without a target it would pass for the wrong reason.
  ASSERT_TRUE(w.detection->thereIsAnEnemyToShoot);
  ExpectVec(w.model->transform().Forward(), engine::kForward, 1e-4f);

  w.movement->StopUltiMovement();
  w.StepSeconds(1.0f);
  // Only a lower bound, because the ultimate's run moved the character a little along z and the
  // enemy is no longer exactly toward +X.
  EXPECT_GT(w.model->transform().Forward().x, 0.9f);  // the target takes the facing back
  w.Press(Vec2(0.0f, 1.0f));
  w.engine.Step();
  ExpectVec(w.body->Velocity(), Vec3(0.0f, 0.0f, 6.0f));
}

// A key going down counts as a press, and axes returning to zero count as a release, so both flip
// Moving in the same frame. This differs from a touch held at the centre, which has zero
// deflection but remains a press.
TEST(PlayerMovementTest, KeyboardMovementPressesLikeThePointer) {
  World w;
  w.AddCharacter({.canMove = true});
  w.engine.Step();
  w.Keys(Vec2(0.0f, 1.0f));
  w.engine.Step();
  EXPECT_TRUE(w.movement->Moving());
  ExpectVec(w.body->Velocity(), Vec3(0.0f, 0.0f, 6.0f));
  w.Keys(Vec2(0.0f));
  w.engine.Step();
  EXPECT_FALSE(w.movement->Moving());
  ExpectVec(w.body->Velocity(), Vec3(0.0f));
}

// A finger on the screen and a key take the same path: each reaches the body's velocity in the
// frame the input arrives, so a phone is as quick as a keyboard.
TEST(PlayerMovementTest, ADragAndAKeyReachTheVelocityInTheFrameTheyArrive) {
  World w;
  w.PutJoystickOnScreen();
  w.AddCharacter({.movementSpeed = 6.0f, .canMove = true});
  w.engine.Step(2);

  w.Touch(true, Vec2(540.0f, 1500.0f));
  w.engine.Step();
  // Touching down without dragging starts a press with no deflection, so the character counts as
  // moving while its velocity is still zero.
  EXPECT_TRUE(w.movement->Moving());
  ExpectVec(w.body->Velocity(), Vec3(0.0f));
  w.Touch(true, Vec2(540.0f + w.joystick->radius, 1500.0f));  // full deflection to the right
  w.engine.Step();
  ExpectVec(w.body->Velocity(), Vec3(6.0f, 0.0f, 0.0f));
  // Screen y grows downward, so subtracting the radius drags up the screen and gives a forward run
  // along +Z. The finger never lifts between the two drags, so a change of direction must also
  // arrive within one frame.
  w.Touch(true, Vec2(540.0f, 1500.0f - w.joystick->radius));  // and forward, up the screen
  w.engine.Step();
  ExpectVec(w.body->Velocity(), Vec3(0.0f, 0.0f, 6.0f));
  w.Touch(false, Vec2(540.0f, 1500.0f - w.joystick->radius));
  w.engine.Step();
  EXPECT_FALSE(w.movement->Moving());
  ExpectVec(w.body->Velocity(), Vec3(0.0f));

  w.Keys(Vec2(1.0f, 0.0f));
  w.engine.Step();
  EXPECT_TRUE(w.movement->Moving());
  ExpectVec(w.body->Velocity(), Vec3(6.0f, 0.0f, 0.0f));
  // Switches straight from one key direction to the other with no neutral frame between, matching
  // the drag above.
  w.Keys(Vec2(0.0f, 1.0f));
  w.engine.Step();
  ExpectVec(w.body->Velocity(), Vec3(0.0f, 0.0f, 6.0f));
  w.Keys(Vec2(0.0f));
  w.engine.Step();
  EXPECT_FALSE(w.movement->Moving());
}

}  // namespace
}  // namespace player_test
