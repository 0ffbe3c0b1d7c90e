/*
 * Runs one enemy through a life that can be repeated: Begin picks the target and starts the run,
 * and OnUpdate measures the distance to it. Coming close leads through Fire, and being killed
 * through OnTakeDamage and the death animation's callback, to the same Explode. OnStart keeps the
 * full health and sets started_, which lets a later OnEnable do the reset. OnUpdate looks at dead
 * before move, so a dying enemy no longer sets itself off by distance.
 */
#include "game/enemies/LittleEnemyController.h"

#include <algorithm>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/anim/Animator.h"
#include "engine/core/fx/DamageNumbers.h"
#include "engine/nav/DestinationSetter.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "game/bosses/BossSpawnPool.h"
#include "game/enemies/SpriteScaler.h"
#include "game/enemies/WholePointHit.h"

namespace game {

DS_FIELDS(LittleEnemyController) {
  r.Field("agent", &LittleEnemyController::agent).Doc("path-following agent; default: the one on this object");
  r.Field("destinationSetter", &LittleEnemyController::destinationSetter)
      .Doc("destination setter; default: the one on this object");
  r.Field("anim", &LittleEnemyController::anim);
  r.Field("enemyCollider", &LittleEnemyController::enemyCollider).Doc("hit volume, off once dead");
  r.Field("explosionRange", &LittleEnemyController::explosionRange).Min(0).Doc("units");
  r.Field("enemyHealth", &LittleEnemyController::enemyHealth).Min(0).Doc("whole hit points");
  r.Field("enemyPower", &LittleEnemyController::enemyPower).Min(0);
  r.Field("spriteScaler", &LittleEnemyController::spriteScaler).Doc("ground marker and health bar");
  r.Field("damagePopup", &LittleEnemyController::damagePopup).Doc("the damage-number popup");
  r.Field("explosionVFX", &LittleEnemyController::explosionVFX).Doc("the explosion, a child until it goes off");
}

void LittleEnemyController::OnCreate() {
  // A reference set in the content wins; the lookup fills only an empty one.
  if (agent.IsNull()) agent = gameObject().GetComponent<engine::NavMeshAgent>();
  if (destinationSetter.IsNull()) destinationSetter = gameObject().GetComponent<engine::DestinationSetter>();
  // The pose is read here, while the explosion is still a child, because Explode detaches it and
  // OnEnable needs these values to put it back.
  if (const engine::GameObject* explosion = explosionVFX.Get()) {
    explosionLocalPosition_ = explosion->transform().LocalPosition();
    explosionLocalRotation_ = explosion->transform().LocalRotation();
    explosionLocalScale_ = explosion->transform().LocalScale();
  }
}

void LittleEnemyController::OnEnable() {
  // Until OnStart has run, originalHealth is still 0, so the reset below would wipe the health set
  // in the content.
  if (!started_) return;
  enemyHealth = originalHealth;
  move = attack = dead = fire = false;
  dieCheckTimer = 0.0f;
  if (engine::Collider* c = enemyCollider.Get()) c->SetEnabled(true);
  if (engine::NavMeshAgent* a = agent.Get()) a->SetStopped(false);
  if (engine::GameObject* explosion = explosionVFX.Get()) {
    // Back in its place, off until the next burst (the enemy comes back only once it is over).
    explosion->SetActive(false);
    engine::Transform& t = explosion->transform();
    if (t.Parent() != &transform()) t.SetParent(&transform(), false);
    // The local pose is written after the parent is set, since it is relative to that parent.
    t.SetLocalPosition(explosionLocalPosition_);
    t.SetLocalRotation(explosionLocalRotation_);
    t.SetLocalScale(explosionLocalScale_);
    // The character switches an explosion's volume off once it has been hit by it.
    if (engine::Collider* volume = explosion->GetComponent<engine::Collider>()) volume->SetEnabled(true);
  }
  Begin();
}

// Animation events arrive by name; the string here must match the event in the death clip, or a
// killed enemy would not explode.
bool LittleEnemyController::OnAnimationEvent(std::string_view function) {
  return engine::CallAnimationEvent(this, function,
                                    {{"OnDeathAnimationCallBack", &LittleEnemyController::OnDeathAnimationCallBack}});
}

void LittleEnemyController::OnStart() {
  started_ = true;
  // The health from the content is kept before any hit counted in this life; reuse restores it,
  // and hits are measured against it.
  originalHealth = enemyHealth;
  Begin();
}

void LittleEnemyController::Begin() {
  // When no player is found the former target stays, and with no target at all the enemy never
  // goes off by distance.
  if (engine::GameObject* player = scene().FindWithTag("Player")) target = player;
  if (engine::DestinationSetter* setter = destinationSetter.Get()) setter->SetTarget(target.Get());
  if (SpriteScaler* marker = spriteScaler.Get()) marker->SetEnemyHealthSlider(1.0f);
  if (engine::Animator* a = anim.Get()) a->SetTrigger("Run0");
  move = true;
}

void LittleEnemyController::OnUpdate() {
  if (dead) {
    dieCheckTimer += engine().time().DeltaTime();
    // A killed enemy explodes only when its animation reaches the event, so the trigger is
    // repeated in case the first one did not lead there. With dieCheckTime 1.5 and frames of 0.5
    // s, the timer at 1.5 is not yet past the limit; the trigger is set at 2.0 and the count
    // starts again from 0.
    if (dieCheckTimer > dieCheckTime) {
      dieCheckTimer = 0.0f;
      if (engine::Animator* a = anim.Get()) a->SetTrigger("Die");
    }
    return;
  }
  if (!move) return;
  engine::GameObject* character = target.Get();
  // The comparison is strict, so a range of 0 never sets the enemy off.
  if (character && engine::Distance(transform().Position(), character->transform().Position()) < explosionRange) {
    Fire();
    // Begin is the only place that sets move again, so the distance check fires once per life.
    move = false;
  }
}

void LittleEnemyController::Fire() {
  fire = true;
  Explode();
}

void LittleEnemyController::OnTakeDamage(float damageAmount, bool criticHit) {
  // Hits after death are dropped, so the steps of dying below run once per life.
  if (dead) return;
  TakeWholePointHit(enemyHealth, originalHealth, spriteScaler.Get(), damagePopup.Get(), transform().Position(), 3.0f,
                    damageAmount, criticHit);
  // Death is tested as exactly zero, so this relies on the hit leaving zero, not a negative
  // number, when the damage exceeds the health.
  if (enemyHealth == 0) {
    if (SpriteScaler* marker = spriteScaler.Get()) marker->ResetIndicator();
    if (engine::Collider* c = enemyCollider.Get()) c->SetEnabled(false);
    dead = true;
    // The agent stops where the enemy died; OnEnable lets it go again on reuse.
    if (engine::NavMeshAgent* a = agent.Get()) a->SetStopped(true);
    if (engine::Animator* a = anim.Get()) a->SetTrigger("Die");
  }
}

void LittleEnemyController::OnDeathAnimationCallBack() { Explode(); }

void LittleEnemyController::Explode() {
  // The explosion leaves the enemy first: as a child it would be switched off with it.
  engine::GameObject* explosion = explosionVFX.Get();
  if (explosion) {
    explosion->transform().SetParent(nullptr, true);
    explosion->SetActive(true);
  }
  if (BossSpawnPool* pool = BossSpawnPool::Of(gameObject())) {
    // The explosion goes along so that the pool can wait for it; it may be null, and the enemy is
    // still handed over.
    pool->GiveWhenOff(gameObject(), explosion);
  } else {
    scene().Destroy(&gameObject());
  }
}

}  // namespace game
