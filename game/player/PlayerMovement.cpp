/*
 * Runs the character's motion as one step per frame. Movement reads the press, updates the strafe
 * blend, then sets velocity and facing while the joystick is held, or slows the body while it is
 * not. Two flags gate the step: canMove, set by the landing event, and gameFinished, set on a loss
 * and cleared on a revive. The target comes from PlayerEnemyDetection, and its absence also
 * decides whether a release returns the character to idle. Joystick, body, animator and detection
 * are looked up once in OnStart, and the small accessors tolerate any of them being absent.
 */
#include "game/player/PlayerMovement.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/anim/Animator.h"
#include "engine/core/ui/Joystick.h"
#include "engine/physics/RigidBody.h"
#include "game/flow/EventManager.h"
#include "game/player/PlayerEnemyDetection.h"

namespace game {

namespace {
// Forward sector of the strafe blend, and where forward turns into backward, in degrees.
constexpr float kForwardHalfAngle = 45.0f;
constexpr float kBackwardAngle = 135.0f;
// Below this body speed the forward blend value holds (a slow walk keeps its last pose).
constexpr float kVerticalBlendMinSpeed = 1.0f;
// Coasting after release: a body faster than this slows by a factor of 3 per second.
constexpr float kCoastStopSpeed = 0.1f;
constexpr float kCoastDamping = 3.0f;
constexpr float kBlendReturnRate = 5.0f;
constexpr float kBlendSeconds = 0.1f;
constexpr float kModelTurnRate = 50.0f;
constexpr float kKeeperTurnRate = 100.0f;
// Scales the joystick before normalising; it only lowers the cut-off below which the direction is zero.
constexpr float kDirectionScale = 4.0f;
}  // namespace

DS_FIELDS(PlayerMovement) {
  r.Field("currentPlayer", &PlayerMovement::currentPlayer).Required().Doc("the visible model it turns");
  r.Field("directionKeeper", &PlayerMovement::directionKeeper).Doc("turns toward the joystick direction");
  r.Field("movementSpeed", &PlayerMovement::movementSpeed).Min(0).Doc("units per second at full deflection");
  r.Field("rotationSpeed", &PlayerMovement::rotationSpeed).Min(0).Doc("turning factor");
  r.Field("canMove", &PlayerMovement::canMove).Doc("true: moves without waiting for a landing");
}

void PlayerMovement::OnEnable() {
  // Does nothing before the start, because OnStart subscribes; a later enabling restores what
  // OnDisable removed.
  if (IsStarted()) SubscribeEvents(true);
}

void PlayerMovement::OnStart() {
  originalMovementSpeed = movementSpeed;
  joystick = scene().FindObjectOfType<engine::Joystick>();
  // A hold already going on when the character starts steers it, but did not begin now.
  if (const engine::Joystick* stick = joystick.Get()) {
    seenHoldsBegun_ = stick->HoldsBegun();
    seenHoldsEnded_ = stick->HoldsEnded();
  }
  body = gameObject().GetComponent<engine::RigidBody>();
  animator = gameObject().GetComponentInChildren<engine::Animator>();
  playerEnemyDetection = gameObject().GetComponent<PlayerEnemyDetection>();
  SubscribeEvents(true);
}

void PlayerMovement::OnUpdate() { Movement(); }

void PlayerMovement::OnDisable() { SubscribeEvents(false); }

engine::Transform* PlayerMovement::DirectionKeeper() const {
  engine::GameObject* keeper = directionKeeper.Get();
  return keeper ? &keeper->transform() : nullptr;
}

void PlayerMovement::StartUltiMovement() {
  movementSpeed = kUltiMovementSpeed;
  ultiMove = true;
}

// Goes back to the speed recorded in OnStart, not to the one in force when the ultimate began.
void PlayerMovement::StopUltiMovement() {
  ultiMove = false;
  movementSpeed = originalMovementSpeed;
}

// Clears velocity and blend values here because Movement returns early once canMove is false and
// would leave them as they were. Movement resumes when canMove is set again, by its setter or by a
// landing.
void PlayerMovement::StopMovement() {
  canMove = false;
  SetVelocity(engine::Vec3(0.0f));
  moving = false;
  SetFloat("Horizontal", 0.0f);
  SetFloat("Vertical", 0.0f);
  SetTrigger("Idle");
}

void PlayerMovement::Movement() {
  // Read every frame, so a press made while the character may not move is not taken later.
  const Press press = ReadPress();
  if (gameFinished || !canMove) return;
  // Runs before this frame's press changes moving, so the blend responds to a press or a release
  // one frame later.
  SetBlendTreeParameters();
  const float dt = engine().time().DeltaTime();
  if (press.down) moving = true;
  if (press.held) {
    const engine::Vec2 axes = JoystickAxes();
    const float h = axes.x;
    const float v = axes.y;
    const engine::Vec3 d = engine::Normalized(engine::Vec3(kDirectionScale * h, 0.0f, kDirectionScale * v));
    RotatePlayerToTarget(d);
    // Speed follows the deflection, while the facing uses the normalised direction: a stick at
    // (0.5, 0) with a speed of 6 gives 3 units per second along x. The vertical velocity is kept
    // so that falling is not cancelled.
    SetVelocity(engine::Vec3(h * movementSpeed, Velocity().y, v * movementSpeed));
    // The flag limits the trigger to one per run; the release below clears it for the next.
    if (glm::length(Velocity()) > 0.0f && !runAnimIsPlaying) {
      runAnimIsPlaying = true;
      SetTrigger("Run");
    }
  } else {
    const engine::Vec3 velocity = Velocity();
    if (engine::IsNonZero(velocity)) {
      if (glm::length(velocity) > kCoastStopSpeed) {
        // Slows all three components by a share of what is left: with a 0.02 s frame the share is
        // 0.06, so a speed of 1 becomes 0.94. The clamp keeps a frame longer than a third of a
        // second from reversing the motion.
        SetVelocity(engine::Lerp(velocity, engine::Vec3(0.0f), std::clamp(kCoastDamping * dt, 0.0f, 1.0f)));
      } else {
        SetVelocity(engine::Vec3(0.0f));
      }
    }
  }
  // Tested apart from held, so a press that began and ended between two frames still ends cleanly.
  // The body stops at once here, without coasting.
  if (press.up) {
    moving = false;
    SetVelocity(engine::Vec3(0.0f));
    runAnimIsPlaying = false;
    const PlayerEnemyDetection* detection = playerEnemyDetection.Get();
    if (detection && !detection->thereIsAnEnemyToShoot) SetTrigger("Idle");
  }
}

// Movement calls this only while the joystick is held, so a standing character does not turn
// toward its target. With rotationSpeed 10 and a 0.02 s frame, the model covers a fifth of the
// remaining angle to a target, or turns up to 10 degrees toward the running direction; the keeper
// turns up to 20 degrees, target or not.
void PlayerMovement::RotatePlayerToTarget(engine::Vec3 direction) {
  engine::GameObject* model = currentPlayer.Get();
  if (!model) return;
  engine::Transform& t = model->transform();
  const float dt = engine().time().DeltaTime();
  const PlayerEnemyDetection* detection = playerEnemyDetection.Get();
  const engine::GameObject* target = detection ? detection->ClosestEnemy() : nullptr;
  const bool hasDirection = engine::IsNonZero(direction);
  if (target && !ultiMove) {
    engine::Vec3 toTarget = target->transform().Position() - t.Position();
    // Flattened so that a height difference does not tilt the model.
    toTarget.y = 0.0f;
    // A target straight above or below gives no facing; keep the current one.
    if (engine::IsNonZero(toTarget)) {
      const engine::Quat look = engine::LookRotation(toTarget, engine::kUp);
      t.SetRotation(engine::Slerp(t.Rotation(), look, std::clamp(rotationSpeed * dt, 0.0f, 1.0f)));
    }
  } else if (hasDirection) {
    const engine::Quat look = engine::LookRotation(direction, engine::kUp);
    t.SetRotation(engine::RotateTowards(t.Rotation(), look, rotationSpeed * kModelTurnRate * dt));
  }
  if (hasDirection) {
    if (engine::GameObject* keeper = directionKeeper.Get()) {
      engine::Transform& k = keeper->transform();
      const engine::Quat look = engine::LookRotation(direction, engine::kUp);
      k.SetRotation(engine::RotateTowards(k.Rotation(), look, rotationSpeed * kKeeperTurnRate * dt));
    }
  }
}

void PlayerMovement::SetBlendTreeParameters() {
  const float dt = engine().time().DeltaTime();
  if (!moving) {
    const float f = std::clamp(kBlendReturnRate * dt, 0.0f, 1.0f);
    SetFloat("Horizontal", engine::Lerp(GetFloat("Horizontal"), 0.0f, f));
    SetFloat("Vertical", engine::Lerp(GetFloat("Vertical"), 0.0f, f));
    return;
  }
  engine::Vec3 forward = engine::kForward;
  if (const engine::GameObject* model = currentPlayer.Get()) forward = model->transform().Forward();
  forward.y = 0.0f;
  const engine::Vec2 axes = JoystickAxes();
  const engine::Vec3 stick = engine::Normalized(engine::Vec3(axes.x, 0.0f, axes.y));
  // The angle between facing and stick picks one of four poses: 90 degrees gives Horizontal 1 and
  // Vertical 0, and 180 gives Vertical -1. The sectors include their lower bound, so exactly 45
  // already counts as sideways.
  const float a = engine::SignedAngle(forward, stick, engine::kUp);
  float targetH = 0.0f;
  float targetV = 0.0f;
  if (a >= -kForwardHalfAngle && a < kForwardHalfAngle) {
    targetV = 1.0f;
  } else if (a >= kForwardHalfAngle && a < kBackwardAngle) {
    targetH = 1.0f;
  } else if (a >= -kBackwardAngle && a < -kForwardHalfAngle) {
    targetH = -1.0f;
  } else {
    targetV = -1.0f;
  }
  // A 0.02 s frame moves the values a fifth of the way to the pose; a frame of 0.1 s or longer
  // reaches it at once.
  const float f = std::clamp(dt / kBlendSeconds, 0.0f, 1.0f);
  SetFloat("Horizontal", engine::Lerp(GetFloat("Horizontal"), targetH, f));
  if (glm::length(Velocity()) > kVerticalBlendMinSpeed) {
    SetFloat("Vertical", engine::Lerp(GetFloat("Vertical"), targetV, f));
  }
}

void PlayerMovement::EventManager_OnCharacterLanded() { canMove = true; }

// The velocity is zeroed here because Movement stops touching the body once gameFinished is set.
void PlayerMovement::EventManager_OnLose() {
  gameFinished = true;
  SetVelocity(engine::Vec3(0.0f));
}

void PlayerMovement::EventManager_Revive() {
  gameFinished = false;
  SetTrigger("Idle");
  SetTrigger("Run");
}

PlayerMovement::Press PlayerMovement::ReadPress() {
  Press p;
  const engine::Joystick* stick = joystick.Get();
  if (!stick) return p;
  // Comparing counts catches holds that fall wholly between two reads: if both counts go from 3 to
  // 4, down and up are both true while held is false. Storing the counts below makes each change
  // report once.
  p.down = stick->HoldsBegun() != seenHoldsBegun_;
  p.up = stick->HoldsEnded() != seenHoldsEnded_;
  p.held = stick->IsHeld();
  seenHoldsBegun_ = stick->HoldsBegun();
  seenHoldsEnded_ = stick->HoldsEnded();
  return p;
}

engine::Vec2 PlayerMovement::JoystickAxes() const {
  const engine::Joystick* stick = joystick.Get();
  return stick ? stick->Direction() : engine::Vec2(0.0f);
}

engine::Vec3 PlayerMovement::Velocity() const {
  const engine::RigidBody* b = body.Get();
  return b ? b->Velocity() : engine::Vec3(0.0f);
}

void PlayerMovement::SetVelocity(engine::Vec3 v) {
  if (engine::RigidBody* b = body.Get()) b->SetVelocity(v);
}

void PlayerMovement::SetTrigger(const char* name) {
  if (engine::Animator* a = animator.Get()) a->SetTrigger(name);
}

void PlayerMovement::SetFloat(const char* name, float value) {
  if (engine::Animator* a = animator.Get()) a->SetFloat(name, value);
}

float PlayerMovement::GetFloat(const char* name) const {
  const engine::Animator* a = animator.Get();
  return a ? a->GetFloat(name) : 0.0f;
}

void PlayerMovement::SubscribeEvents(bool enable) {
  // Makes repeated calls harmless, so OnStart and OnEnable cannot subscribe twice. Unsubscribing
  // relies on a handler rebuilt from the same object and method matching the subscribed one.
  if (subscribed_ == enable) return;
  subscribed_ = enable;
  auto landed = engine::Handler<>::Of<&PlayerMovement::EventManager_OnCharacterLanded>(this);
  auto lost = engine::Handler<>::Of<&PlayerMovement::EventManager_OnLose>(this);
  auto revived = engine::Handler<>::Of<&PlayerMovement::EventManager_Revive>(this);
  if (enable) {
    EventManager::OnCharacterLanded.Subscribe(landed);
    EventManager::OnLose.Subscribe(lost);
    EventManager::Revive.Subscribe(revived);
  } else {
    EventManager::OnCharacterLanded.Unsubscribe(landed);
    EventManager::OnLose.Unsubscribe(lost);
    EventManager::Revive.Unsubscribe(revived);
  }
}

}  // namespace game
