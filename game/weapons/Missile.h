#pragma once
// The missile skill's homing missile. Launched pointing up, it climbs toward its waypoint
// (upTarget) turning at rotationSpeed, and dives once it is within 3 units of it or has climbed for
// longer than maxTimeToBeOnAir. In the dive it steers at the enemy chosen at launch (a random one
// of the character's detector's gathered colliders) while that enemy is there, otherwise at the
// ground straight below itself, turning more slowly. It hurts nothing itself: touching a collider
// tagged "Ground" it leaves a blast lying flat at its feet, 0.1 above the ground, with its damage
// truncated to whole points, and is gone.
//
// Pooled: a missile from an ObjectPool takes its blast from that pool's effects and goes back to
// the pool; one made without a pool creates explosionEffect and is destroyed. Every launch starts
// from the template's state (size, turning factor), so a reused missile flies as a new one.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/tween/Tween.h"

namespace engine {
class Collider;
class RigidBody;
class Template;
}  // namespace engine

namespace game {

class ObjectPool;
class PlayerEnemyDetection;

class Missile : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<Missile>& r);

  Missile() = default;
  // Designer fields only.
  Missile(const Missile& other)
      : Component(other),
        explosionEffect(other.explosionEffect),
        rb(other.rb),
        rotationSpeed(other.rotationSpeed),
        speed(other.speed),
        maxTimeToBeOnAir(other.maxTimeToBeOnAir) {}

  // The blast made on impact (carries a GrenadeExplosion), when the missile has no pool.
  const engine::Template* explosionEffect = nullptr;
  engine::Ref<engine::RigidBody> rb;
  // Turning factor per second; lowered in the dive.
  float rotationSpeed = 1.0f;
  // Units per second.
  float speed = 10.0f;
  engine::Vec3 upTarget{0.0f};
  engine::Ref<engine::GameObject> selectedEnemy;
  engine::Ref<PlayerEnemyDetection> enemyDetection;
  bool moveToTarget = false;
  // Longest climb, seconds, before the dive starts anyway.
  float maxTimeToBeOnAir = 1.0f;
  float onairCounter = 0.0f;
  // In the dive.
  bool missileOnPlayer = false;
  float damage = 0.0f;

  // Within this distance of its waypoint the missile dives.
  static constexpr float kDiveDistance = 3.0f;
  static constexpr float kBlastHeight = 0.1f;
  static constexpr float kGrowSeconds = 0.5f;

  void OnCreate() override;
  void OnDisable() override;
  void OnFixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

  // Launches: the waypoint and the damage handed to the blast.
  void SetMissile(engine::Vec3 upTarget, float currentSkillDamage);
  // One physics step of the dive: slower turning, and the point to steer at.
  void Detonate();
  // Told by the pool that made it.
  void SetObjectPoolObject(ObjectPool* pool);

 private:
  void FindDetector();
  void Explode();
  void Done();

  engine::Ref<ObjectPool> pool_;
  float templateRotationSpeed_ = 1.0f;
  engine::Vec3 templateScale_{1.0f};
  engine::Tween grow_;
};

}  // namespace game
