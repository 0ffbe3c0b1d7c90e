#pragma once
// The base of the bosses. A boss is created by the enemy spawner when the level's time is up; it
// chases the character along its circling destination, strikes when close and, on its own timer,
// performs special attacks. Its health reaching 0 wins the level: the win event is raised, every
// other enemy is removed, and the boss's object goes when its death animation ends.
//
// The concrete bosses are assembled from the shared steps below (chase and strike, the attack timer,
// the summon, turning toward the character); each says which it uses and with which values.
//
// What a boss brings into the fight (markers, little enemies, bullets, effects) comes from the
// scene's BossSpawnPool, found or made at set-up: a boss warms it for its templates in its own set-up
// (WarmPool), takes from it (SpawnFromPool) and hands back (ReturnToPool); the summon does so by
// itself.

#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/anim/AnimationEventReceiver.h"
#include "game/bosses/AttackType.h"
#include "game/enemies/Enemy.h"
#include "game/flow/OwnedEvent.h"

namespace engine {
class CheckContext;
class Animator;
class CirclingDestinationSetter;
class Collider;
class DamageNumbers;
class NavMeshAgent;
class Template;
template <class C>
class TypeBuilder;
}  // namespace engine

namespace game {

class BossSpawnPool;
class EnemySpawner;
class PlayerController;
class SpriteScaler;

// A content check the bosses share: reports `minName` when it is above `maxName` (a summon count, a
// rain's circles), at the field's path.
void CheckNotAboveItsMaximum(engine::CheckContext& c, std::string_view minName, int min, std::string_view maxName,
                             int max);

class BossEnemy : public Enemy, public engine::AnimationEventReceiver {
 public:
  static void DescribeFields(engine::TypeBuilder<BossEnemy>& r);

  // Moves the boss; stopped during special attacks and at death. Default: the one on this object.
  engine::Ref<engine::NavMeshAgent> agent;
  // Circles the character; its radius is the base of the boss's distance thresholds. Default: the
  // one on this object.
  engine::Ref<engine::CirclingDestinationSetter> destinationSetter;
  engine::Ref<engine::Animator> anim;
  // The hit volume, off once dead.
  engine::Ref<engine::Collider> enemyCollider;
  // Whole hit points: a hit's damage is truncated before it is taken off.
  int enemyHealth = 0;
  int originalHealth = 0;
  // Damage of one melee strike.
  int enemyPower = 0;
  // The special attacks PerformAttack draws from, uniformly by entry.
  std::vector<AttackType> availableAttacks;
  bool move = false;
  bool attack = false;
  bool dead = false;
  // A special attack is under way: timers and the chase wait.
  bool performing = false;
  engine::Ref<SpriteScaler> spriteScaler;
  engine::Ref<engine::DamageNumbers> damagePopup;
  // The character's health, found at set-up.
  engine::Ref<PlayerController> playerController;
  // Raised once, at death.
  OwnedEvent<BossEnemy> EnemyDeadEvent;

  void OnCreate() override;
  bool OnAnimationEvent(std::string_view function) override;

  void OnTakeDamage(float damageAmount, bool criticHit) override;
  // The set-up when the boss is created; a boss's own set-up follows this one.
  void OnStart() override;
  // The base does nothing per frame; each boss has its own step.
  void OnUpdate() override {}
  virtual void PerformAttack();
  virtual AttackType SelectAnAttackType();
  virtual void NormalAttack();
  virtual void AreaAttack();
  virtual void AreaFallAttack();
  virtual void RangeAttack();
  virtual void LittleEnemiesSpawnAttack();
  virtual void KillAllLittleEnemies();
  // The hit frame of the strike animation.
  virtual void OnAttackAnimationCallback() {}
  // The end of the death animation.
  virtual void OnDeathAnimationCallBack();

  // The character the boss chases (the object tagged "Player"), found at set-up.
  engine::GameObject* Character() const { return character_.Get(); }
  // Straight-line distance to the character; a large number without one.
  float DistanceToCharacter() const;
  // The circling radius of the destination setter (0 without one).
  float CirclingRadius() const;

 protected:
  // Animation events by name; a boss adds its own and falls back to these.
  bool HandleBaseAnimationEvent(std::string_view function);
  // Every frame while neither performing nor dead: travel or strike by distance. `travelClipName`
  // empty: the travel trigger is not re-armed from the clip playing.
  void ChaseAndStrikeStep(float strikeReach, std::string_view travelTrigger, std::string_view travelClipName);
  // The strike's hit frame: the character takes enemyPower within circling radius + 5.
  void StrikeHit();
  // Adds the frame time to `timer` and calls PerformAttack once it exceeds `cooldown`.
  void AttackTimerStep(float& timer, float cooldown);
  // A summon's markers keep the template's own size and lifetime (any negative radius does).
  static constexpr float kMarkerAsMade = -1.0f;
  // The shared summon: stops, rages, lays `count` points on a circle of `radius` around the boss
  // with a marker on each, and half a second later brings a little enemy on each, resumes and calls
  // `travelTrigger`. Markers and little enemies come from the spawn pool (made there first if the
  // boss did not warm it for them). A marker is sized to `markerRadius` and goes back after its own
  // display time, or with kMarkerAsMade is left as the template makes it. Returns false (and does
  // nothing) when dead.
  bool Summon(EnemySpawner* spawner, std::vector<engine::Vec3>& points, int count, float radius,
              const engine::Template* marker, const engine::Template* littleEnemy, std::string_view travelTrigger,
              float markerRadius = kMarkerAsMade);
  // The set-up of a boss that summons on a cooldown (the spider, the alien): room for the largest
  // summon, its markers and little enemies made now rather than in the fight, and the first summon
  // a delayed call 2, 3 or 4 whole seconds later.
  static constexpr int kFirstSummonMinSeconds = 2;
  static constexpr int kFirstSummonMaxSecondsExclusive = 5;
  void PrepareSummons(std::vector<engine::Vec3>& points, int maxLittleEnemies, const engine::Template* marker,
                      const engine::Template* littleEnemy);
  // A summon's cooldown, counted while `coolingDown`: true once `counter` passes `cooldown`, which
  // restarts the counter and ends the cooldown (the spider's and the alien's summons).
  bool SummonCooldownElapsed(bool& coolingDown, float& counter, float cooldown);
  // Called when a summon's spawn routine has finished (before performing is cleared).
  virtual void SummonFinished() {}
  // The spawn pool holds at least `count` copies of `prefab` (null: nothing), made now rather than
  // during the fight.
  void WarmPool(const engine::Template* prefab, int count);
  // A copy of `prefab` from the spawn pool at the world pose, active; null without a template or
  // when the pool may make no more. It comes back by ReturnToPool, by switching itself off, or on
  // the template's own AutoDestroyAfterXSec time.
  engine::GameObject* SpawnFromPool(const engine::Template* prefab, engine::Vec3 position, engine::Quat rotation);
  // Back to the pool it came from; an object from no pool is destroyed.
  static void ReturnToPool(engine::GameObject& object);
  BossSpawnPool& SpawnPool();
  // Turns toward the character about the vertical only, by spherical interpolation with factor
  // frame time x 10.
  void TurnTowardsCharacter();
  // The aimed shot that the robot and the dragon share, on their own fields: the aim starts (stop,
  // "Aim", the strip reset and shown), each aiming frame turns toward the character and after
  // `aimTime` sets "RangeAttack" and holds the strip still; the shot frame fires one `bullet` from
  // the spawn pool at `muzzle` (or the boss) unless dead; the animation's end resumes and hides the
  // strip unless dead.
  void BeginAimedShot(bool& aiming, float& aimTimer, engine::Component* strip, engine::GameObject* indicator);
  void AimedShotStep(bool& aiming, float& aimTimer, float aimTime, engine::Component* strip);
  void FireAimedShot(const engine::Template* bullet, const engine::GameObject* muzzle, float damage);
  void EndAimedShot(engine::Component* strip, engine::GameObject* indicator);
  void SetTrigger(std::string_view name);
  void SetAgentStopped(bool stopped);

 private:
  void Die();
  engine::Routine SpawnLittleEnemies(std::vector<engine::Vec3>* points, const engine::Template* littleEnemy,
                                     std::string_view travelTrigger);

  engine::Ref<engine::GameObject> character_;
  engine::Ref<BossSpawnPool> spawnPool_;
};

}  // namespace game
