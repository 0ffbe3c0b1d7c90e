/*
 * Runs one attack from the swing-in of the two halves to their return. InitiliazeUlti poses the
 * halves, schedules the slam and starts two chained tweens; the end of the second sets
 * sphereClosed, which lets OnUpdate roll the ball. OnUpdate also counts ultiTimer down and calls
 * UltiFinished, which hands the halves to physics, and the base then schedules DisableUlti to
 * gather them. Those two flags and the halves' parent, kinematic state and pose are shared by all
 * the steps, so each step relies on the one before having left them right.
 */
#include "game/player/SphereUlti.h"

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/fx/CameraShake.h"
#include "engine/core/tween/Tween.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/enemies/Enemy.h"
#include "game/hud/UIManager.h"
#include "game/player/PlayerMovement.h"
#include "game/skills/PlayerSkillController.h"

namespace game {

namespace {

void SetActive(const engine::Ref<engine::GameObject>& ref, bool on) {
  if (engine::GameObject* obj = ref.Get()) obj->SetActive(on);
}

// Copies the world pose, so the half lands on its marker whatever its parent is at the time.
// Nothing moves when either object is missing.
void PlaceAt(engine::GameObject* half, const engine::Ref<engine::GameObject>& pose) {
  const engine::GameObject* p = pose.Get();
  if (!half || !p) return;
  half->transform().SetPositionAndRotation(p->transform().Position(), p->transform().Rotation());
}

// Gives a tween target in the marker's own parent space, so it fits a half only when both share
// the same parent frame. A missing marker yields the local origin.
engine::Vec3 LocalOf(const engine::Ref<engine::GameObject>& ref) {
  const engine::GameObject* obj = ref.Get();
  return obj ? obj->transform().LocalPosition() : engine::Vec3(0.0f);
}

// Attached halves ride the ball: kinematic trigger volumes; detached ones are solid bodies that fall.
void SetHalfFree(engine::RigidBody* body, engine::Collider* collider, bool free) {
  if (collider) collider->SetTrigger(!free);
  if (body) {
    body->SetKinematic(!free);
    body->SetUseGravity(free);
    // Clears what is left of the fall and the explosion, so that a gathered half carries no motion
    // into the next run.
    if (!free) {
      body->SetVelocity(engine::Vec3(0.0f));
      body->SetAngularVelocity(engine::Vec3(0.0f));
    }
  }
}

}  // namespace

// The fields left out (combineLayerMask, sphereClosed, impulseSource, playerMovement and the
// landing positions) are filled while the game runs.
DS_FIELDS(SphereUlti) {
  r.Doc("The rolling sphere: two halves slam shut around the hero and roll over enemies.");
  r.Base<Ulti>();
  r.Field("ultiCollider", &SphereUlti::ultiCollider).Doc("the trigger volume that hurts enemies while the run lasts");
  r.Field("enemyLayer", &SphereUlti::enemyLayer).LayerMask();
  r.Field("mimicLayer", &SphereUlti::mimicLayer).LayerMask();
  r.Field("rightHemiSphere", &SphereUlti::rightHemiSphere).Required();
  r.Field("leftHemiSphere", &SphereUlti::leftHemiSphere).Required();
  r.Field("rightOriginalTransform", &SphereUlti::rightOriginalTransform).Required().Doc("rest pose of the right half");
  r.Field("leftOriginalTransform", &SphereUlti::leftOriginalTransform).Required().Doc("rest pose of the left half");
  r.Field("rightSideFirstMoveTransform", &SphereUlti::rightSideFirstMoveTransform)
      .Required()
      .Doc("local position of the swing-in");
  r.Field("leftSideFirstMoveTransform", &SphereUlti::leftSideFirstMoveTransform).Required();
  r.Field("rightSideSecondMoveTransform", &SphereUlti::rightSideSecondMoveTransform)
      .Required()
      .Doc("local position of the closed sphere");
  r.Field("leftSideSecondMoveTransform", &SphereUlti::leftSideSecondMoveTransform).Required();
  r.Field("rotatingSphere", &SphereUlti::rotatingSphere).Required().Doc("parent of both halves; it rolls");
  r.Field("rightRb", &SphereUlti::rightRb);
  r.Field("leftRb", &SphereUlti::leftRb);
  r.Field("rightCollider", &SphereUlti::rightCollider);
  r.Field("leftCollider", &SphereUlti::leftCollider);
  r.Field("leftLandingVFX", &SphereUlti::leftLandingVFX).Doc("slam effect, left behind where the slam happened");
  r.Field("rightLandingVFX", &SphereUlti::rightLandingVFX);
  r.Field("leftPıttısEfefct", &SphereUlti::leftPıttısEfefct).Doc("shown when the sphere closes and when it bursts");
  r.Field("rightPıttısEffect", &SphereUlti::rightPıttısEffect);
}

// Copies the designer fields only. The run state and the references found by OnStart keep their
// defaults, so a copy starts idle and needs its own OnStart. A new designer field must be added
// here as well as to the field list, or copies lose it.
SphereUlti::SphereUlti(const SphereUlti& other)
    : Ulti(other),
      ultiCollider(other.ultiCollider),
      enemyLayer(other.enemyLayer),
      mimicLayer(other.mimicLayer),
      rightHemiSphere(other.rightHemiSphere),
      leftHemiSphere(other.leftHemiSphere),
      rightOriginalTransform(other.rightOriginalTransform),
      leftOriginalTransform(other.leftOriginalTransform),
      rightSideFirstMoveTransform(other.rightSideFirstMoveTransform),
      leftSideFirstMoveTransform(other.leftSideFirstMoveTransform),
      rightSideSecondMoveTransform(other.rightSideSecondMoveTransform),
      leftSideSecondMoveTransform(other.leftSideSecondMoveTransform),
      rotatingSphere(other.rotatingSphere),
      rightRb(other.rightRb),
      leftRb(other.leftRb),
      rightCollider(other.rightCollider),
      leftCollider(other.leftCollider),
      leftLandingVFX(other.leftLandingVFX),
      rightLandingVFX(other.rightLandingVFX),
      leftPıttısEfefct(other.leftPıttısEfefct),
      rightPıttısEffect(other.rightPıttısEffect) {}

void SphereUlti::OnStart() {
  Ulti::OnStart();
  // Joins both layers into one mask so that a single overlap query covers them: bits 0x10 and 0x20
  // give 0x30.
  combineLayerMask = enemyLayer | mimicLayer;
  if (engine::ImpulseSource* source = scene().FindObjectOfType<engine::ImpulseSource>()) impulseSource = source;
  // Prefers the movement component above this object; the scene-wide search is the fallback for an
  // ability placed outside the hero's tree.
  if (PlayerMovement* movement = gameObject().GetComponentInParent<PlayerMovement>()) {
    playerMovement = movement;
  } else if (PlayerMovement* found = scene().FindObjectOfType<PlayerMovement>()) {
    playerMovement = found;
  }
  // A slam that finds up to 64 colliders then needs no new memory.
  found_.reserve(64);
}

void SphereUlti::OnUpdate() {
  Ulti::OnUpdate();
  if (engine().input().GetKeyDown(engine::Key::U)) InitiliazeUlti();
  const float dt = engine().time().DeltaTime();
  if (ultiInitiated) {
    ultiTimer -= dt;
    if (UIManager* display = UIManager::instance.Get()) display->UpdateUltiInfoText(ultiTimer);
    if (ultiTimer <= 0.0f) {
      // Refilled here because no start method sets the timer; OnStart fills it for the first run.
      // UltiFinished follows in the same frame and clears ultiInitiated, so the countdown stops at
      // once.
      ultiTimer = ultiTime;
      UltiFinished();
    }
  }
  // UltiFinished has already cleared the flag on a run's last frame, so the ball does not roll
  // after the halves have left it.
  if (sphereClosed) {
    const PlayerMovement* movement = playerMovement.Get();
    engine::GameObject* ball = rotatingSphere.Get();
    if (movement && ball && movement->Moving()) {
      engine::Transform& t = ball->transform();
      // The pivot is the ball's own position, so it turns without moving and its child halves turn
      // with it. At 500 degrees per second a frame of 0.02 s adds 10 degrees.
      t.RotateAround(t.Position(), t.Right(), kRollDegreesPerSecond * dt);
    }
  }
}

// The base deals the damage without looking at ultiInitiated; UltiStarted and UltiFinished switch
// ultiCollider on and off instead.
void SphereUlti::OnTriggerEnter(engine::Collider& other) { Ulti::OnTriggerEnter(other); }

void SphereUlti::InitiliazeUlti() {
  // A second start while a run (or its clean-up) is under way would tear the halves off mid-swing.
  if (ultiInitiated) return;
  UltiStarted();
  // The pose is set before the tweens are made, so that both swings begin at the rest markers.
  ResetHalves();
  // Runs on its own delay, not on the tween's end. A standard OutBounce first touches its target
  // after about 1/2.75 of its length, near 0.36 s of this 1 s swing, so the damage falls on the
  // first impact and not on the last bounce.
  Invoke([this] { GiveDamageOnLanding(); }, kSlamDelay);
  engine::GameObject* right = rightHemiSphere.Get();
  engine::GameObject* left = leftHemiSphere.Get();
  if (right) {
    engine::tween::LocalMove(right->transform(), LocalOf(rightSideFirstMoveTransform), kSwingInSeconds)
        .SetEase(engine::Ease::OutBounce)
        .SetLink(*right);
  }
  // Both swings last equally long, so the left one alone carries the callback. Without a left half
  // the second move never starts and the sphere never closes.
  if (left) {
    engine::tween::LocalMove(left->transform(), LocalOf(leftSideFirstMoveTransform), kSwingInSeconds)
        .SetEase(engine::Ease::OutBounce)
        .SetLink(*left)
        .OnComplete([self = engine::Ref<SphereUlti>(this)] {
          // The tween is linked to the half, not to this component, so the component is looked up
          // again and may be gone by then.
          if (SphereUlti* u = self.Get()) u->MoveToSecondPoint();
        });
  }
}

// Raising ultiInitiated starts the countdown in OnUpdate and makes InitiliazeUlti refuse another
// start, so the count grows by one per accepted run.
void SphereUlti::UltiStarted() {
  Ulti::UltiStarted();
  if (engine::Collider* collider = ultiCollider.Get()) collider->SetEnabled(true);
  SetActive(rightHemiSphere, true);
  SetActive(leftHemiSphere, true);
  if (PlayerSkillController* owner = playerSkillController.Get()) owner->UltiStarted();
  ultiInitiated = true;
  ++ultisUsed_;
}

void SphereUlti::GiveDamageOnLanding() {
  if (engine::ImpulseSource* source = impulseSource.Get()) {
    // The downward velocity stays on the source, so the shake in OnSpheresCLosed starts from it
    // too.
    source->defaultVelocity = engine::Vec3(0.0f, -1.0f, 0.0f);
    source->Emit();
  }
  engine::Transform* self = &transform();
  if (engine::GameObject* fx = leftLandingVFX.Get()) {
    fx->SetActive(true);
    // Must be read while the effect still has its parent: DisableUlti puts the effect back at this
    // local position.
    leftLandingOriginalTransform = fx->transform().LocalPosition();
    // Detached with its world pose kept, so the effect stays at the slam while the hero moves on.
    fx->transform().SetParent(nullptr, true);
  }
  if (engine::GameObject* fx = rightLandingVFX.Get()) {
    fx->SetActive(true);
    rightLandingOriginalTransform = fx->transform().LocalPosition();
    fx->transform().SetParent(nullptr, true);
  }
  engine::PhysicsWorld* physics = engine().GetSystem<engine::PhysicsWorld>();
  if (!physics) return;
  found_.clear();
  physics->OverlapSphere(self->Position(), kSlamRadius, combineLayerMask, found_);
  for (engine::Collider* collider : found_) {
    // The layer mask alone does not make a target; the collider must carry the tag too.
    if (!collider->CompareTag("Enemy")) continue;
    if (Enemy* enemy = collider->gameObject().GetComponentInParent<Enemy>()) enemy->OnTakeDamage(kUltiDamage, false);
  }
}

// Second leg, starting about 1 s into the run and lasting 0.2 s; as before, the left half reports
// the end for both.
void SphereUlti::MoveToSecondPoint() {
  engine::GameObject* right = rightHemiSphere.Get();
  engine::GameObject* left = leftHemiSphere.Get();
  if (right) {
    engine::tween::LocalMove(right->transform(), LocalOf(rightSideSecondMoveTransform), kCloseSeconds).SetLink(*right);
  }
  if (left) {
    engine::tween::LocalMove(left->transform(), LocalOf(leftSideSecondMoveTransform), kCloseSeconds)
        .SetLink(*left)
        .OnComplete([self = engine::Ref<SphereUlti>(this)] {
          if (SphereUlti* u = self.Get()) u->OnSpheresCLosed();
        });
  }
}

void SphereUlti::OnSpheresCLosed() {
  // A run shorter than the swing-in ends before the halves meet: nothing closes then.
  if (!ultiInitiated) return;
  // With the default 7 s run this comes at about 1.2 s, which leaves about 5.8 s of rolling.
  sphereClosed = true;
  if (engine::ImpulseSource* source = impulseSource.Get()) source->Emit();
  SetBurstEffects(true);
  Invoke([this] { SetBurstEffects(false); }, kBurstEffectSeconds);
}

void SphereUlti::UltiFinished() {
  // The base call schedules DisableUlti; without it the halves would stay where they fell.
  Ulti::UltiFinished();
  if (PlayerSkillController* owner = playerSkillController.Get()) owner->UltiFinished();
  sphereClosed = false;
  if (engine::Collider* collider = ultiCollider.Get()) collider->SetEnabled(false);
  engine::GameObject* right = rightHemiSphere.Get();
  engine::GameObject* left = leftHemiSphere.Get();
  if (right) {
    // A run may end in mid-swing, and a tween left alive would keep pulling the half against the
    // physics.
    engine::tween::KillAll(*right);
    // Leaving the tree with the world pose kept lets the half fall where it is instead of
    // following the hero.
    right->transform().SetParent(nullptr, true);
  }
  if (left) {
    engine::tween::KillAll(*left);
    left->transform().SetParent(nullptr, true);
  }
  // Must come before the explosion, because a kinematic body does not react to forces.
  SetHalfFree(rightRb.Get(), rightCollider.Get(), true);
  SetHalfFree(leftRb.Get(), leftCollider.Get(), true);
  SetBurstEffects(true);
  const engine::Vec3 centre = transform().Position();
  if (engine::RigidBody* body = rightRb.Get()) body->AddExplosionForce(kBurstForce, centre, kBurstRadius);
  if (engine::RigidBody* body = leftRb.Get()) body->AddExplosionForce(kBurstForce, centre, kBurstRadius);
  ultiInitiated = false;
}

// Undoes UltiFinished and the slam, `disableTime` seconds after the run: the halves become
// kinematic children of the ball again, hidden and at rest, and the effects return to this object.
void SphereUlti::DisableUlti() {
  Ulti::DisableUlti();
  engine::GameObject* ball = rotatingSphere.Get();
  // The roll is undone before ResetHalves runs; turning the ball afterwards would carry its child
  // halves off their rest pose.
  if (ball) ball->transform().SetLocalRotation(engine::kIdentity);
  engine::GameObject* right = rightHemiSphere.Get();
  engine::GameObject* left = leftHemiSphere.Get();
  if (ball && right) right->transform().SetParent(&ball->transform(), true);
  if (ball && left) left->transform().SetParent(&ball->transform(), true);
  SetHalfFree(rightRb.Get(), rightCollider.Get(), false);
  SetHalfFree(leftRb.Get(), leftCollider.Get(), false);
  SetActive(rightHemiSphere, false);
  SetActive(leftHemiSphere, false);
  if (engine::GameObject* fx = leftLandingVFX.Get()) {
    // The world pose is dropped on purpose: the local position stored at the slam replaces it in
    // the next step.
    fx->transform().SetParent(&transform(), false);
    fx->transform().SetLocalPosition(leftLandingOriginalTransform);
    fx->SetActive(false);
  }
  if (engine::GameObject* fx = rightLandingVFX.Get()) {
    fx->transform().SetParent(&transform(), false);
    fx->transform().SetLocalPosition(rightLandingOriginalTransform);
    fx->SetActive(false);
  }
  SetBurstEffects(false);
  // Comes last, since the parenting above kept the halves where they had fallen.
  ResetHalves();
}

void SphereUlti::ResetHalves() {
  PlaceAt(rightHemiSphere.Get(), rightOriginalTransform);
  PlaceAt(leftHemiSphere.Get(), leftOriginalTransform);
}

void SphereUlti::SetBurstEffects(bool on) {
  SetActive(leftPıttısEfefct, on);
  SetActive(rightPıttısEffect, on);
}

}  // namespace game
