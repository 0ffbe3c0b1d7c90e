#pragma once
// Decides what the character shoots at. Every frame it gathers every collider on the enemy layers
// within detectionRange (one sphere-overlap query for the whole character) and names the nearest
// collider tagged as an enemy the target. The arms' aimers pick their own enemies from the same
// gathered colliders (GetNearestEnemyInAngle), and skills ask it for a random one.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine

namespace game {

class PlayerEnemyDetection : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<PlayerEnemyDetection>& r);

  // Its forward is the zero of the aimers' angles (the character's model).
  engine::Ref<engine::GameObject> rotatingObject;
  engine::Ref<engine::GameObject> closestEnemy;
  bool thereIsAnEnemyToShoot = false;
  // Radius of the gathering sphere and of the target test, units.
  float detectionRange = 10.0f;
  uint32_t enemyLayer = 0;
  uint32_t mimicLayer = 0;
  uint32_t combineLayerMask = 0;
  // Largest signed angle, degrees, an aimer accepts.
  float fieldOfViewAngle = 90.0f;
  // Ground ring showing the range; its scale is detectionRange / enemeyDetectionRingRatio.
  engine::Ref<engine::GameObject> enemyDetectinRing;
  float enemeyDetectionRingRatio = 1.0f;
  bool gameFinished = false;
  // Gathered this frame (possibly narrowed by an aimer since).
  std::vector<engine::Ref<engine::Collider>> colliders;

  void OnStart() override;
  void OnUpdate() override;

  engine::GameObject* ClosestEnemy() const { return closestEnemy.Get(); }

  void DetectAllTheEnemiesInARange();
  void SelectNearestEnemyToTurnTowardsPlayer();
  // The nearest gathered collider within [minAngle, maxAngle] of the model's forward seen from
  // `origin` and farther than minDistanceToShoot; drops nearer ones from the gathered list.
  engine::Transform* GetNearestEnemyInAngle(engine::Vec3 origin, float minAngle, float maxAngle,
                                            float minDistanceToShoot);
  const std::vector<engine::Ref<engine::Collider>>& GetAllEnemiesInRange() const { return colliders; }
  engine::GameObject* GetRandomObjectInARange();
  // None when nothing gathered lies within maxDistance (inclusive) of origin.
  engine::GameObject* GetRandomObjectInARange(engine::Vec3 origin, float maxDistance);
  // True once a gathering has run: before it there is no array at all.
  bool HasColliders() const { return hasColliders_; }

  void EventManager_OnWin();
  void EventManager_OnLose();
  void EventManager_Revive();

 private:
  std::vector<engine::Collider*> scratch_;
  std::vector<engine::GameObject*> candidates_;
  bool hasColliders_ = false;
};

}  // namespace game
