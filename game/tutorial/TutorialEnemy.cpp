/*
 * Runs a scripted enemy from waiting or patrolling through chase and strike to its death. Flags
 * carry the state between calls: patrol and attack steer OnUpdate, move marks a chase under way,
 * and dead shuts out further hits. EnableAttackMode, called on a hit or from outside, points the
 * path-following at the character; arrival starts the strike, and animation events then deal the
 * damage and remove the object. OnStart must run before the first hit, because it records the full
 * health the health bar is measured against.
 */
#include "game/tutorial/TutorialEnemy.h"

#include <algorithm>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/anim/Animator.h"
#include "engine/core/fx/ParticleEmitter.h"
#include "engine/nav/DestinationSetter.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "game/enemies/LootSpawner.h"
#include "game/enemies/SpriteScaler.h"
#include "game/player/PlayerController.h"

namespace game {

DS_FIELDS(TutorialEnemy) {
  r.Doc("A scripted tutorial enemy: waits or patrols until shot or sent, then chases and strikes the character.");
  r.Field("agent", &TutorialEnemy::agent).Doc("path-following agent; default: the one on this object");
  r.Field("destinationSetter", &TutorialEnemy::destinationSetter)
      .Doc("destination setter; default: the one on this object");
  r.Field("targetIndicator", &TutorialEnemy::targetIndicator).Doc("ground marker and health bar");
  r.Field("col", &TutorialEnemy::col).Doc("hit volume");
  r.Field("anim", &TutorialEnemy::anim).Doc("animation controller; may be absent");
  r.Field("enemyPower", &TutorialEnemy::enemyPower).Min(0).Doc("damage of one strike, HP");
  r.Field("enemyHealth", &TutorialEnemy::enemyHealth).Min(0).Doc("full health, HP");
  r.Field("lootSpawner", &TutorialEnemy::lootSpawner).Doc("drops the loot at death; default: the one on this object");
  r.Field("hitVFX", &TutorialEnemy::hitVFX).Doc("played on a hit");
  r.Field("deathSprite", &TutorialEnemy::deathSprite).Doc("shown at death");
  r.Field("patrol", &TutorialEnemy::patrol).Doc("walks between its patrol points until attacked");
  r.Field("patrolPoints", &TutorialEnemy::patrolPoints);
  r.Field("attack", &TutorialEnemy::attack);
  r.Field("dead", &TutorialEnemy::dead);
  r.Field("move", &TutorialEnemy::move);
  // With no points NextPatrolPoint returns without setting a target, so the enemy would have
  // nowhere to walk.
  r.Check([](const TutorialEnemy& e, engine::CheckContext& ctx) {
    if (e.patrol && e.patrolPoints.empty()) ctx.Error("/patrolPoints", "a patrolling enemy needs at least one point");
  });
}

// Copies the configured fields only. Full health and the character reference are worked out again
// by the copy's own OnStart.
TutorialEnemy::TutorialEnemy(const TutorialEnemy& other)
    : Enemy(other),
      agent(other.agent),
      destinationSetter(other.destinationSetter),
      targetIndicator(other.targetIndicator),
      col(other.col),
      anim(other.anim),
      enemyPower(other.enemyPower),
      enemyHealth(other.enemyHealth),
      lootSpawner(other.lootSpawner),
      hitVFX(other.hitVFX),
      deathSprite(other.deathSprite),
      patrol(other.patrol),
      patrolPoints(other.patrolPoints),
      attack(other.attack),
      dead(other.dead),
      move(other.move) {}

void TutorialEnemy::OnCreate() {
  if (agent.IsNull()) agent = gameObject().GetComponent<engine::NavMeshAgent>();
  if (destinationSetter.IsNull()) destinationSetter = gameObject().GetComponent<engine::DestinationSetter>();
  if (lootSpawner.IsNull()) lootSpawner = gameObject().GetComponent<LootSpawner>();
}

void TutorialEnemy::OnStart() {
  selectedRunAnimInt = engine().random().Range(0, 4);
  // enemyHealth is counted down by hits, so the starting value is kept here as the divisor for the
  // health bar.
  originalHealth = enemyHealth;
  playerController = PlayerController::Instance.Get();
  if (!playerController) playerController = scene().FindObjectOfType<PlayerController>();
  if (SpriteScaler* marker = targetIndicator.Get()) marker->SetEnemyHealthSlider(1.0f);
  if (!patrol) return;
  // Patrol runs at half speed, and the hit that ends it doubles the speed again: 3 becomes 1.5,
  // then 3. The two factors must stay each other's inverse.
  if (engine::NavMeshAgent* a = agent.Get()) a->SetSpeed(a->Speed() * 0.5f);
  SetTrigger("Walk");
  if (engine::DestinationSetter* setter = destinationSetter.Get()) setter->SetEnabled(true);
  NextPatrolPoint();
}

void TutorialEnemy::NextPatrolPoint() {
  if (patrolPoints.empty()) return;
  // The pick is random and may be the point just reached; with a single point it is that one each
  // time.
  const int i = engine().random().Range(0, static_cast<int>(patrolPoints.size()));
  if (engine::DestinationSetter* setter = destinationSetter.Get())
    setter->SetTarget(patrolPoints[static_cast<size_t>(i)].Get());
}

void TutorialEnemy::OnUpdate() {
  if (dead) {
    // A killing hit can also have started a chase, which leaves the run trigger set beside "Die".
    // The first update after death withdraws it and sets "Die" again; clearing move makes this
    // happen once.
    if (move) {
      move = false;
      if (engine::Animator* a = anim.Get()) a->ResetTrigger(RunTrigger());
      SetTrigger("Die");
    }
    return;
  }
  engine::NavMeshAgent* a = agent.Get();
  if (!a) return;
  const bool reached = a->ReachedDestination();
  // attack works as a latch, so the trigger is set once per arrival and not on every frame spent
  // beside the character.
  if (reached && !patrol && !attack) {
    move = false;
    attack = true;
    SetTrigger("Attack");
  }
  // Releases the latch once the character is out of reach, so that the next arrival strikes again.
  if (a->RemainingDistance() > kAttackReach) attack = false;
  if (patrol && reached) NextPatrolPoint();
}

void TutorialEnemy::EnableAttackMode() {
  move = true;
  if (engine::Collider* c = col.Get()) c->SetEnabled(true);
  if (engine::DestinationSetter* setter = destinationSetter.Get()) {
    PlayerController* player = playerController.Get();
    // Without a character the target is cleared, which also drops a patrol point set earlier.
    setter->SetTarget(player ? &player->gameObject() : nullptr);
    setter->SetEnabled(true);
  }
  SetTrigger(RunTrigger());
}

void TutorialEnemy::OnTakeDamage(float damageAmount, bool /*criticHit*/) {
  if (dead) return;
  if (patrol) {
    // Back to the template's speed, and after the character.
    if (engine::NavMeshAgent* a = agent.Get()) a->SetSpeed(a->Speed() * 2.0f);
    patrol = false;
  }
  // Must come before the damage: EnableAttackMode switches the hit volume on and Die switches it
  // off, so the other order would leave a dead enemy with an active volume. Arrival clears move,
  // so a hit on an enemy that has stopped to strike starts the chase again.
  if (!move && enemyHealth > 0.0f) EnableAttackMode();
  // Clamped at zero, so 5 HP hit for 8 leaves 0 and the bar never gets a negative share.
  enemyHealth = std::max(enemyHealth - damageAmount, 0.0f);
  if (engine::ParticleEmitter* vfx = hitVFX.Get()) engine::Effects::Of(engine()).PlayOneShot(*vfx, hitSparks_);
  if (SpriteScaler* marker = targetIndicator.Get()) {
    marker->ScaleUpAndDown();
    // 30 of 40 HP shows as 0.75. An enemy configured with zero health gives 0 instead of a
    // division by zero.
    marker->UpdateEnemySlider(originalHealth > 0.0f ? enemyHealth / originalHealth : 0.0f);
  }
  if (enemyHealth <= 0.0f) {
    // Set before Die, so any later hit returns at the top and the loot drops once.
    dead = true;
    Die();
  }
}

// Stops the enemy and starts its death animation but keeps the object, which goes only when that
// animation's event calls OnDeathAnimationCallBack.
void TutorialEnemy::Die() {
  if (engine::GameObject* sprite = deathSprite.Get()) sprite->SetActive(true);
  if (SpriteScaler* marker = targetIndicator.Get()) marker->ResetIndicator();
  if (LootSpawner* loot = lootSpawner.Get()) loot->SpawnLoot();
  if (engine::NavMeshAgent* a = agent.Get()) a->SetStopped(true);
  if (engine::Collider* c = col.Get()) c->SetEnabled(false);
  SetTrigger("Die");
}

void TutorialEnemy::OnDeathAnimationCallBack() { scene().Destroy(&gameObject()); }

void TutorialEnemy::OnAttackAnimationCallback() {
  // The blow lands partway through the animation. If the character has moved out of reach by then,
  // OnUpdate has cleared attack and the strike does no damage.
  if (!attack) return;
  if (PlayerController* player = playerController.Get()) player->OnTakeDamage(enemyPower);
}

// The strings must match the event names in the animation data exactly, including the different
// capitals in "Callback" and "CallBack".
bool TutorialEnemy::OnAnimationEvent(std::string_view function) {
  return engine::CallAnimationEvent(this, function,
                                    {{"OnAttackAnimationCallback", &TutorialEnemy::OnAttackAnimationCallback},
                                     {"OnDeathAnimationCallBack", &TutorialEnemy::OnDeathAnimationCallBack}});
}

// The animator is optional, so triggers go through here and do nothing without one.
void TutorialEnemy::SetTrigger(std::string_view name) {
  if (engine::Animator* a = anim.Get()) a->SetTrigger(name);
}

}  // namespace game
