#pragma once
// The rolling sphere: two halves swing in from both sides and slam shut around the hero (500
// damage to every enemy within 4 units at t = 0.35 s), the closed ball rolls while a finger is
// down and hurts every enemy it touches; at the end the halves burst apart under an explosion
// force, fall, and are gathered back `disableTime` seconds later.
//
// Everything is part of the object's own tree and reused from run to run: a run makes nothing.

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/player/Ulti.h"

namespace engine {
class Collider;
class ImpulseSource;
class MeshCollider;
class RigidBody;
}  // namespace engine

namespace game {

class PlayerMovement;

class SphereUlti : public Ulti {
 public:
  static void DescribeFields(engine::TypeBuilder<SphereUlti>& r);

  static constexpr float kSlamDelay = 0.35f;
  static constexpr float kSlamRadius = 4.0f;
  static constexpr float kSwingInSeconds = 1.0f;
  static constexpr float kCloseSeconds = 0.2f;
  static constexpr float kRollDegreesPerSecond = 500.0f;
  static constexpr float kBurstForce = 300.0f;
  static constexpr float kBurstRadius = 20.0f;
  static constexpr float kBurstEffectSeconds = 1.0f;

  engine::Ref<engine::Collider> ultiCollider;
  uint32_t enemyLayer = 0;
  uint32_t mimicLayer = 0;
  uint32_t combineLayerMask = 0;
  bool sphereClosed = false;
  engine::Ref<engine::ImpulseSource> impulseSource;
  engine::Ref<engine::GameObject> rightHemiSphere;
  engine::Ref<engine::GameObject> leftHemiSphere;
  engine::Ref<engine::GameObject> rightOriginalTransform;
  engine::Ref<engine::GameObject> leftOriginalTransform;
  engine::Ref<engine::GameObject> rightSideFirstMoveTransform;
  engine::Ref<engine::GameObject> leftSideFirstMoveTransform;
  engine::Ref<engine::GameObject> rightSideSecondMoveTransform;
  engine::Ref<engine::GameObject> leftSideSecondMoveTransform;
  engine::Ref<engine::GameObject> rotatingSphere;
  engine::Ref<engine::RigidBody> rightRb;
  engine::Ref<engine::RigidBody> leftRb;
  engine::Ref<engine::MeshCollider> rightCollider;
  engine::Ref<engine::MeshCollider> leftCollider;
  engine::Vec3 rightLandingOriginalTransform{0.0f};
  engine::Vec3 leftLandingOriginalTransform{0.0f};
  engine::Ref<engine::GameObject> leftLandingVFX;
  engine::Ref<engine::GameObject> rightLandingVFX;
  engine::Ref<engine::GameObject> leftPıttısEfefct;
  engine::Ref<engine::GameObject> rightPıttısEffect;
  engine::Ref<PlayerMovement> playerMovement;

  SphereUlti() = default;
  SphereUlti(const SphereUlti& other);

  void OnStart() override;
  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void InitiliazeUlti() override;
  void UltiStarted() override;
  void UltiFinished() override;
  void DisableUlti() override;

 private:
  void GiveDamageOnLanding();
  void MoveToSecondPoint();
  void OnSpheresCLosed();
  void ResetHalves();
  void SetBurstEffects(bool on);

  std::vector<engine::Collider*> found_;
};

}  // namespace game
