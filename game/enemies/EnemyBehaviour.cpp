/*
 * Drives one pooled enemy through chase, attack and death by flags that OnUpdate reads each frame.
 * While die is clear, Move switches between running and attacking, and CheckVisibility decides
 * whether to recycle; animation events deliver the blow or the shot. Death, ReviveDeath and
 * Recycle stop the agent, switch off the collider and set die. The enemy then leaves through
 * ReturnToPool: at once for Recycle, otherwise on the death animation's event or after
 * dieCheckTime. The deactivation runs OnDisable, which clears the flags, and OnEnable readies the
 * enemy for its next life.
 */
#include "game/enemies/EnemyBehaviour.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/anim/Animator.h"
#include "engine/core/fx/DamageNumbers.h"
#include "engine/core/fx/ParticleEmitter.h"
#include "engine/core/render/Camera.h"
#include "engine/core/render/Renderers.h"
#include "engine/nav/DestinationSetter.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "game/collectables/XPItem.h"
#include "game/enemies/EnemyBullet.h"
#include "game/enemies/EnemyBulletObjectPool.h"
#include "game/enemies/EnemyPool.h"
#include "game/enemies/LootSpawner.h"
#include "game/enemies/SpriteScaler.h"
#include "game/flow/EventManager.h"
#include "game/flow/LevelManager.h"
#include "game/player/PlayerController.h"

namespace game {

namespace {
constexpr const char* kAttackTrigger = "Attack";
constexpr std::string_view kWinTriggers[2] = {"Win0", "Win1"};
// An enemy seen on screen and then left this far behind the character is recycled at once.
constexpr float kRearrangeDistance = 15.0f;
constexpr float kDamagePopupHeight = 3.0f;
}  // namespace

DS_FIELDS(EnemyBehaviour) {
  r.Field("agent", &EnemyBehaviour::agent).Doc("path-following agent; default: the one on this object");
  r.Field("destinationSetter", &EnemyBehaviour::destinationSetter)
      .Doc("destination setter; default: the one on this object");
  r.Field("targetIndicator", &EnemyBehaviour::targetIndicator).Doc("ground marker and health bar");
  r.Field("col", &EnemyBehaviour::col).Doc("hit volume, off while dying");
  r.Field("meshRenderer", &EnemyBehaviour::meshRenderer).Doc("renderer tested against the camera view");
  r.Field("shooterEnemy", &EnemyBehaviour::shooterEnemy).Doc("true: shoots; false: strikes");
  r.Field("muzzleTransform", &EnemyBehaviour::muzzleTransform).Doc("where a shooter's bullets start");
  // Must match a key in EnemyPool's objectPools, or the return finds no queue and the enemy stays
  // active.
  r.Field("poolName", &EnemyBehaviour::poolName).Doc("enemy pool this enemy returns to");
  r.Field("anim", &EnemyBehaviour::anim).Doc("animation controller; may be absent");
  r.Field("enemyHealth", &EnemyBehaviour::enemyHealth).Min(0).Doc("full health, HP");
  r.Field("enemyPower", &EnemyBehaviour::enemyPower).Min(0).Doc("damage of one strike or shot, HP");
  r.Field("expAmount", &EnemyBehaviour::expAmount).Min(0).Doc("experience released at death");
  r.Field("xpItem", &EnemyBehaviour::xpItem).Doc("the enemy's experience gem (a child)");
  r.Field("damagePopup", &EnemyBehaviour::damagePopup).Doc("the damage-number popup");
  r.Field("lootSpawner", &EnemyBehaviour::lootSpawner).Doc("drops the loot at death; default: the one on this object");
  r.Field("hitVFX", &EnemyBehaviour::hitVFX).Doc("effect played on a hit");
  r.Field("deathSprite", &EnemyBehaviour::deathSprite).Doc("shown at death, hidden when enabled");
}

void EnemyBehaviour::OnCreate() {
  if (agent.IsNull()) agent = gameObject().GetComponent<engine::NavMeshAgent>();
  if (destinationSetter.IsNull()) destinationSetter = gameObject().GetComponent<engine::DestinationSetter>();
  if (lootSpawner.IsNull()) lootSpawner = gameObject().GetComponent<LootSpawner>();
  // Builds the trigger names once, "Run0" to "Run3" with the default moveAnimName, so the
  // animation controller needs all four.
  for (int i = 0; i < 4; ++i) runTriggers_[static_cast<size_t>(i)] = moveAnimName + std::to_string(i);
  // Pooled enemies hear the end of the game only while they are out.
  Listen(EventManager::OnLose, engine::Handler<>::Of<&EnemyBehaviour::EventManager_OnLose>(this));
  Listen(EventManager::OnWin, engine::Handler<>::Of<&EnemyBehaviour::EventManager_OnWin>(this));
}

void EnemyBehaviour::OnEnable() {
  dieCheckTimer = 0.0f;
  // originalHealth is still 0 until OnStart has run, so the first enabling keeps the designer's
  // value; later ones refill the health.
  if (originalHealth != 0.0f) enemyHealth = originalHealth;
  if (!targetTransform) {
    if (engine::GameObject* player = EnemyPool::FindHero(scene())) {
      targetTransform = player;
      playerController = player->GetComponent<PlayerController>();
    }
  }
  die = false;
  move = true;
  // The index must stay within 0 to 3, the size of runTriggers_.
  SetTrigger(runTriggers_[static_cast<size_t>(engine().random().Range(0, 4))]);
  // The pool's first enabling, at creation, leaves the agent as it is.
  if (enabledBefore_) {
    // StopAgent halted the agent at the last death or recycling; without this a reused enemy would
    // stand still.
    if (engine::NavMeshAgent* a = agent.Get()) a->SetStopped(false);
  }
  enabledBefore_ = true;
  SetColliderEnabled(true);
  if (engine::GameObject* sprite = deathSprite.Get()) sprite->SetActive(false);
}

// Takes the full health from enemyHealth. Both the refill on reuse and the health bar's fraction
// depend on this value. The target handed to the destination setter is the one OnEnable looked up.
void EnemyBehaviour::OnStart() {
  originalHealth = enemyHealth;
  if (engine::DestinationSetter* setter = destinationSetter.Get()) setter->SetTarget(targetTransform.Get());
  if (shooterEnemy) {
    // Instance is the newest enemy pool and may belong to another scene. Its remembered search is
    // used only when the scenes match; otherwise this scene is searched directly.
    EnemyPool* pool = EnemyPool::Instance.Get();
    bulletPool = pool && &pool->scene() == &scene() ? pool->FindEnemyBulletPool()
                                                    : scene().FindObjectOfType<EnemyBulletObjectPool>();
  }
  if (SpriteScaler* marker = targetIndicator.Get()) marker->SetEnemyHealthSlider(1.0f);
}

void EnemyBehaviour::OnUpdate() {
  if (die) {
    dieCheckTimer += engine().time().DeltaTime();
    if (dieCheckTimer > dieCheckTime) {
      // The death steps (loot, experience, kill) already ran; only the return is still due.
      dieCheckTimer = 0.0f;
      // If the pool refuses the return, die stays set and the zeroed timer leads to another try
      // after a further dieCheckTime.
      ReturnToPool();
    }
    return;
  }
  Move();
  // Comes last because it may send the enemy back to the pool.
  if (!die && gameObject().IsAlive()) CheckVisibility();
}

// Being deactivated with die set means the life is over, so the state is reset here. An enemy
// merely switched off while alive keeps its flags.
void EnemyBehaviour::OnDisable() {
  hitSparks_ = {};
  if (die) {
    rearrange = false;
    move = false;
    attack = false;
    defense = false;
    die = false;
    bursted = false;
    // An enemy that never started has no full health to go back to yet.
    if (originalHealth != 0.0f) enemyHealth = originalHealth;
  }
}

bool EnemyBehaviour::OnAnimationEvent(std::string_view function) {
  return engine::CallAnimationEvent(this, function,
                                    {{"OnAttackAnimationCallback", &EnemyBehaviour::OnAttackAnimationCallback},
                                     {"OnDeathAnimationCallBack", &EnemyBehaviour::OnDeathAnimationCallBack}});
}

// Starts an attack on arrival and goes back to running when the character gets away. The attack
// flag stays set between the two, so the attack trigger fires once per arrival and not on each
// frame.
void EnemyBehaviour::Move() {
  engine::NavMeshAgent* a = agent.Get();
  if (!a) return;
  const bool reached = a->ReachedDestination();
  if (reached && !attack) {
    move = false;
    attack = true;
    SetTrigger(kAttackTrigger);
  }
  if (!reached && attack) GoRunning();
  // Covers an agent that still reports arrival although the path has grown: with a stopping
  // distance of 2 and 5 left to go, the enemy runs again. If the line above has already called
  // GoRunning, attack is false and no second run trigger is set.
  if (attack && a->RemainingDistance() > a->StoppingDistance()) GoRunning();
}

// Clearing attack also cancels the swing in progress: OnAttackAnimationCallback does nothing if
// its event still arrives.
void EnemyBehaviour::GoRunning() {
  move = true;
  attack = false;
  SetTrigger(runTriggers_[static_cast<size_t>(engine().random().Range(0, 4))]);
}

// Recycles an enemy the player can't see, by time or by distance. Being seen clears bursted, so a
// burst enemy falls under the shorter time limit from then on, and sets rearrange, which turns on
// the distance test.
void EnemyBehaviour::CheckVisibility() {
  engine::MeshRenderer* renderer = meshRenderer.Get();
  if (!renderer) return;
  engine::Camera* camera = engine::Camera::Main(engine());
  if (!camera) return;
  engine::Vec3 lo, hi;
  renderer->WorldBounds(lo, hi);
  if (camera->SeesBox(lo, hi)) {
    bursted = false;
    rearrange = true;
    return;
  }
  invisibleTimer += engine().time().DeltaTime();
  // With the default values an unseen burst enemy has 15 seconds, others have 5.
  if (invisibleTimer > (bursted ? burstedInvisibleTime : invisibleTime)) {
    Recycle();
    return;
  }
  if (rearrange) {
    engine::GameObject* character = targetTransform.Get();
    // An enemy that has been on screen doesn't wait for the timer: at 16 units from the character
    // it goes at once, at 14 it stays.
    if (character && engine::Distance(transform().Position(), character->transform().Position()) > kRearrangeDistance) {
      rearrange = false;
      Recycle();
    }
  }
}

// Lands the attack at the animation's chosen moment. A strike does not measure the distance again;
// it relies on attack having been cleared if the character got away.
void EnemyBehaviour::OnAttackAnimationCallback() {
  if (!attack) return;
  if (shooterEnemy) {
    EnemyBulletObjectPool* pool = bulletPool.Get();
    engine::GameObject* muzzle = muzzleTransform.Get();
    if (!pool || !muzzle) return;
    if (engine::GameObject* bullet = pool->GetBulletFromPool(muzzle->transform())) {
      // The pool faces the bullet along the muzzle's forward with world up; this line gives it the
      // muzzle's exact rotation, roll included. The flight velocity was already set when the
      // bullet was activated.
      bullet->transform().SetRotation(muzzle->transform().Rotation());
      if (EnemyBullet* b = bullet->GetComponent<EnemyBullet>()) {
        b->SetObjectPoolObject(pool);
        // This power counts when the bullet hits another enemy; the character takes
        // EnemyBullet::kPlayerDamage instead.
        b->SetBulletDamage(enemyPower);
      }
    }
  } else if (PlayerController* player = playerController.Get()) {
    player->OnTakeDamage(enemyPower);
  }
}

// Ignores hits once dying, so one enemy can't drop loot or be counted twice. With 30 full health,
// a hit of 12 leaves 18 and sets the bar to 0.6; a further hit of 20 gives -2, which is clamped to
// 0 and leads to Death.
void EnemyBehaviour::OnTakeDamage(float damageAmount, bool criticHit) {
  if (die) return;
  enemyHealth -= damageAmount;
  if (enemyHealth <= 0.0f) enemyHealth = 0.0f;
  if (engine::ParticleEmitter* effect = hitVFX.Get()) engine::Effects::Of(engine()).PlayOneShot(*effect, hitSparks_);
  if (SpriteScaler* marker = targetIndicator.Get()) {
    marker->ScaleUpAndDown();
    // Full health can be 0, by the designer's value or before OnStart, so the division is guarded.
    marker->UpdateEnemySlider(originalHealth > 0.0f ? enemyHealth / originalHealth : 0.0f);
  }
  if (engine::DamageNumbers* popup = damagePopup.Get()) {
    popup->Spawn(transform().Position() + engine::Vec3(0.0f, kDamagePopupHeight, 0.0f), damageAmount, criticHit);
  }
  // The clamp above makes this exact comparison reliable. Death comes last because it resets the
  // marker that was just updated.
  if (enemyHealth == 0.0f) Death();
}

// The death by damage: releases loot and experience, counts the kill and starts the dying phase.
// The object stays active until ReturnToPool, so the death animation and sprite can be seen.
void EnemyBehaviour::Death() {
  if (engine::GameObject* sprite = deathSprite.Get()) sprite->SetActive(true);
  if (SpriteScaler* marker = targetIndicator.Get()) marker->ResetIndicator();
  // A switched-off loot spawner drops nothing.
  if (LootSpawner* loot = lootSpawner.Get(); loot && loot->Enabled()) loot->SpawnLoot();
  if (XPItem* gem = xpItem.Get()) gem->SetXPAmount(expAmount, playerController.Get());
  StopAgent();
  SetColliderEnabled(false);
  move = false;
  attack = false;
  defense = false;
  die = true;
  // die is already set here, so if this count leads to a win, ReviveDeath finds the enemy dying
  // and does not count it again.
  if (LevelManager* level = LevelManager::Instance.Get()) level->AnEnemyHasBeednKilled();
  if (anim) {
    SetTrigger(dieAnimName);
  } else {
    // There is no animation event to wait for, so OnUpdate's timer makes the return.
    EnemyDeadEvent.Raise();
  }
}

// Kills without loot, experience, death sprite or EnemyDeadEvent, but still counts the kill. The
// return follows as after Death, by the animation event or the timer.
void EnemyBehaviour::ReviveDeath() {
  // An enemy already dying has been counted; it only finishes its death.
  if (die) return;
  if (SpriteScaler* marker = targetIndicator.Get()) marker->ResetIndicator();
  StopAgent();
  SetColliderEnabled(false);
  move = false;
  attack = false;
  defense = false;
  die = true;
  if (LevelManager* level = LevelManager::Instance.Get()) level->AnEnemyHasBeednKilled();
  if (anim) SetTrigger(dieAnimName);
}

void EnemyBehaviour::KillOnRevive() { ReviveDeath(); }

// Takes a living enemy out of play without a kill count, loot or death animation.
void EnemyBehaviour::Recycle() {
  if (SpriteScaler* marker = targetIndicator.Get()) marker->ResetIndicator();
  StopAgent();
  SetColliderEnabled(false);
  invisibleTimer = 0.0f;
  move = false;
  attack = false;
  defense = false;
  // Needed although nothing died: OnDisable resets the flags only when die is set.
  die = true;
  ReturnToPool();
}

// Whichever comes first, this event or dieCheckTime, returns the enemy; OnDisable then clears die,
// which ends the timer.
void EnemyBehaviour::OnDeathAnimationCallBack() { ReturnToPool(); }

// Halts the living enemies and plays one of the two win animations. They stay in the pool's live
// list and are not counted as killed.
void EnemyBehaviour::EventManager_OnLose() {
  // A dying enemy has been counted: it finishes its death, so a revive does not count it again.
  if (!gameObject().IsAlive() || die) return;
  StopAgent();
  move = false;
  attack = false;
  defense = false;
  die = false;
  SetTrigger(kWinTriggers[engine().random().Range(0, 2)]);
}

void EnemyBehaviour::EventManager_OnWin() {
  if (!gameObject().IsAlive()) return;
  ReviveDeath();
}

void EnemyBehaviour::StopAgent() {
  if (engine::NavMeshAgent* a = agent.Get()) a->SetStopped(true);
}

void EnemyBehaviour::SetColliderEnabled(bool enabled) {
  if (engine::Collider* c = col.Get()) c->SetEnabled(enabled);
}

// The pool deactivates the enemy as part of the return. Without a pool the deactivation is done
// here, so OnDisable still performs its reset.
void EnemyBehaviour::ReturnToPool() {
  if (EnemyPool* pool = EnemyPool::Instance.Get()) {
    pool->ReturnToPool(poolName, &gameObject());
  } else {
    log().Warning("EnemyBehaviour '" + gameObject().name + "': no EnemyPool in the scene; the enemy is deactivated");
    gameObject().SetActive(false);
  }
}

void EnemyBehaviour::SetTrigger(std::string_view name) {
  if (engine::Animator* a = anim.Get()) a->SetTrigger(name);
}

}  // namespace game
