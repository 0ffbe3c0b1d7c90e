#pragma once
// A scripted tutorial enemy: it waits, or patrols between its points at half speed, until it is
// shot or its tesla lesson sends it (EnableAttackMode); then it chases the character at full speed
// and strikes while its agent is at the character. It drops its loot and shows its splat when it
// dies, and destroys itself at the end of its death animation. It shows no damage numbers.
//
// The strike is dealt at the hit moment of the attack animation, and only if the enemy is still
// attacking then: an agent more than 0.2 units from its destination is not attacking.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/anim/AnimationEventReceiver.h"
#include "engine/core/fx/Effects.h"
#include "game/enemies/Enemy.h"

namespace engine {
class Animator;
class Collider;
class DestinationSetter;
class NavMeshAgent;
class ParticleEmitter;
}  // namespace engine

namespace game {

class LootSpawner;
class PlayerController;
class SpriteScaler;

class TutorialEnemy : public Enemy, public engine::AnimationEventReceiver {
 public:
  static void DescribeFields(engine::TypeBuilder<TutorialEnemy>& r);

  TutorialEnemy() = default;
  // Designer fields only.
  TutorialEnemy(const TutorialEnemy& other);

  // Default: the ones on this object.
  engine::Ref<engine::NavMeshAgent> agent;
  engine::Ref<engine::DestinationSetter> destinationSetter;
  engine::Ref<SpriteScaler> targetIndicator;
  engine::Ref<engine::Collider> col;
  engine::Ref<engine::Animator> anim;
  // Damage of one strike, HP.
  float enemyPower = 0.0f;
  // Current health; the designer's value is the full health.
  float enemyHealth = 0.0f;
  float originalHealth = 0.0f;
  engine::Ref<LootSpawner> lootSpawner;
  engine::Ref<engine::ParticleEmitter> hitVFX;
  engine::Ref<engine::GameObject> deathSprite;
  bool patrol = false;
  std::vector<engine::Ref<engine::GameObject>> patrolPoints;
  int selectedRunAnimInt = 0;
  bool attack = false;
  bool dead = false;
  bool move = false;
  engine::Ref<PlayerController> playerController;

  // Within this of its destination the enemy keeps attacking, units.
  static constexpr float kAttackReach = 0.2f;

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  bool OnAnimationEvent(std::string_view function) override;

  void OnTakeDamage(float damageAmount, bool criticHit) override;
  void EnableAttackMode();
  void OnDeathAnimationCallBack();
  void OnAttackAnimationCallback();

 private:
  void Die();
  void NextPatrolPoint();
  void SetTrigger(std::string_view name);
  std::string RunTrigger() const { return "Run" + std::to_string(selectedRunAnimInt); }

  engine::Effects::Burst hitSparks_;  // the last hit's sparks
};

}  // namespace game
