#pragma once
// A regular enemy: chases the character along paths, strikes or shoots it at close range, takes
// damage with a hit effect, a health bar and a floating damage number, dies with loot and
// experience, reacts to the end of the game, and is recycled silently when it strays off screen.
// Enemies come from the EnemyPool and go back to it when their death ends (animation event
// OnDeathAnimationCallBack) or when they are recycled.

#include <array>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/anim/AnimationEventReceiver.h"
#include "engine/core/fx/Effects.h"
#include "game/enemies/Enemy.h"
#include "game/flow/OwnedEvent.h"

namespace engine {
class Animator;
class Collider;
class DamageNumbers;
class DestinationSetter;
class MeshRenderer;
class NavMeshAgent;
class ParticleEmitter;
}  // namespace engine

namespace game {

class EnemyBulletObjectPool;
class LootSpawner;
class PlayerController;
class SpriteScaler;
class XPItem;

class EnemyBehaviour : public Enemy, public engine::AnimationEventReceiver {
 public:
  static void DescribeFields(engine::TypeBuilder<EnemyBehaviour>& r);

  // The path-following agent and its destination setter on the same object, found when created.
  engine::Ref<engine::NavMeshAgent> agent;
  engine::Ref<engine::DestinationSetter> destinationSetter;
  // Ground marker and health bar.
  engine::Ref<SpriteScaler> targetIndicator;
  // Hit volume; off while dying.
  engine::Ref<engine::Collider> col;
  // Its bounding box is tested against the main camera's view; without it the enemy is never
  // recycled off screen.
  engine::Ref<engine::MeshRenderer> meshRenderer;
  // True: shoots bullets from muzzleTransform; false: strikes.
  bool shooterEnemy = false;
  engine::Ref<engine::GameObject> muzzleTransform;
  // Found in the scene when a shooter starts.
  engine::Ref<EnemyBulletObjectPool> bulletPool;
  // The enemy pool this enemy returns to; equals its pattern entry's poolName.
  std::string poolName;
  // May be absent: the death then raises EnemyDeadEvent and the return waits for dieCheckTime.
  engine::Ref<engine::Animator> anim;
  // Current health; the designer's value is the full health.
  float enemyHealth = 0.0f;
  // Damage of one strike or one shot.
  float enemyPower = 0.0f;
  // Experience handed to the experience item at death.
  int expAmount = 0;
  // The enemy's own experience gem, released at its death and reused with the enemy.
  engine::Ref<XPItem> xpItem;
  float originalHealth = 0.0f;
  // Seconds off screen after which an enemy is recycled.
  float invisibleTime = 5.0f;
  // The same for an enemy spawned in a burst that has not been seen yet.
  float burstedInvisibleTime = 15.0f;
  float invisibleTimer = 0.0f;
  // Set once the enemy has been on screen.
  bool rearrange = false;
  // Spawns the floating damage numbers.
  engine::Ref<engine::DamageNumbers> damagePopup;
  // Drops the loot at death; default: the one on this object.
  engine::Ref<LootSpawner> lootSpawner;
  // Shown on a hit (Effects::PlayOneShot: its burst goes into the shared particles).
  engine::Ref<engine::ParticleEmitter> hitVFX;
  // Shown when the enemy dies, hidden when it is enabled.
  engine::Ref<engine::GameObject> deathSprite;
  bool move = false;
  bool attack = false;
  bool defense = false;
  // From death until the enemy is back in the pool.
  bool die = false;
  bool bursted = false;
  // Seconds of dying after which the enemy goes back to the pool even without the animation's end.
  float dieCheckTime = 1.5f;
  float dieCheckTimer = 0.0f;
  std::string moveAnimName = "Run";
  std::string dieAnimName = "Die";
  // Raised at death by an enemy without an animation controller.
  OwnedEvent<EnemyBehaviour> EnemyDeadEvent;
  // The character, found the first time the enemy is enabled.
  engine::Ref<engine::GameObject> targetTransform;
  // The character's health, found with targetTransform; a strike damages it.
  engine::Ref<PlayerController> playerController;

  void OnCreate() override;
  void OnEnable() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDisable() override;
  bool OnAnimationEvent(std::string_view function) override;

  void OnTakeDamage(float damageAmount, bool criticHit) override;
  // Dies without loot (the character's revive, the boss's death).
  void KillOnRevive();
  // The moment of the blow or the shot in the attack animation.
  void OnAttackAnimationCallback();
  // The end of the death animation: back to the pool.
  void OnDeathAnimationCallBack();

  bool Bursted() const { return bursted; }
  void Bursted(bool value) { bursted = value; }

  void EventManager_OnLose();
  void EventManager_OnWin();

 private:
  void Move();
  void CheckVisibility();
  void Death();
  void ReviveDeath();
  void Recycle();
  void GoRunning();
  void StopAgent();
  void SetColliderEnabled(bool enabled);
  void ReturnToPool();
  void SetTrigger(std::string_view name);

  std::array<std::string, 4> runTriggers_;
  bool enabledBefore_ = false;
  // The last hit's sparks; none fly for an enemy that is switched off (they did not outlive the
  // enemy's own emitter), so a reused enemy sparks at its first hit.
  engine::Effects::Burst hitSparks_;
};

}  // namespace game
