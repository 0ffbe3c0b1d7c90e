#pragma once
// A small exploding enemy released by a boss: it runs at the character and, once within
// explosionRange, detaches and sets off its explosion and vanishes. Killed, it explodes too, at the
// end of its death animation. Little enemies come from the boss spawn pool: once exploded, one goes
// back when its explosion is over, and brought out again it starts as a new one would (full
// health, its collider and agent on, its explosion back in place and ready to hit again). One
// from no pool is destroyed when it explodes; its explosion removes itself.

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/anim/AnimationEventReceiver.h"
#include "game/enemies/Enemy.h"

namespace engine {
class Animator;
class Collider;
class DamageNumbers;
class DestinationSetter;
class NavMeshAgent;
}  // namespace engine

namespace game {

class SpriteScaler;

class LittleEnemyController : public Enemy, public engine::AnimationEventReceiver {
 public:
  static void DescribeFields(engine::TypeBuilder<LittleEnemyController>& r);

  // The path-following agent and its destination setter on the same object, found when created.
  engine::Ref<engine::NavMeshAgent> agent;
  engine::Ref<engine::DestinationSetter> destinationSetter;
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::Collider> enemyCollider;
  // Distance to the character at which it goes off, units.
  float explosionRange = 0.0f;
  // Whole hit points.
  int enemyHealth = 0;
  int originalHealth = 0;
  float enemyPower = 0.0f;
  bool move = false;
  bool attack = false;
  bool dead = false;
  bool fire = false;
  // While dead the death trigger is set again every dieCheckTime seconds.
  float dieCheckTime = 1.5f;
  float dieCheckTimer = 0.0f;
  engine::Ref<SpriteScaler> spriteScaler;
  engine::Ref<engine::DamageNumbers> damagePopup;
  // The explosion object, a child until it goes off.
  engine::Ref<engine::GameObject> explosionVFX;
  // The character, found at start.
  engine::Ref<engine::GameObject> target;

  void OnCreate() override;
  // Brought out again: the start over (the first time, OnStart does it).
  void OnEnable() override;
  bool OnAnimationEvent(std::string_view function) override;

  void OnTakeDamage(float damageAmount, bool criticHit) override;
  void OnStart() override;
  void OnUpdate() override;
  virtual void Fire();
  virtual void OnDeathAnimationCallBack();

 private:
  void Explode();
  // What OnStart and a reuse share: the target, the bar, the run.
  void Begin();

  bool started_ = false;
  // The explosion's place under the enemy, to put it back after it went off.
  engine::Vec3 explosionLocalPosition_{0.0f};
  engine::Quat explosionLocalRotation_ = engine::kIdentity;
  engine::Vec3 explosionLocalScale_{1.0f};
};

}  // namespace game
