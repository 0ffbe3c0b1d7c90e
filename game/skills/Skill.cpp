/*
 * Counts a skill's cooldown down and calls Fire() when it has run out. OnStart has to come first:
 * it fills the counter, the links to the owner and the record whose text GetDescriptionText
 * returns. OnUpdate then runs the loop until an end-of-level event sets gameFinished.
 */
#include "game/skills/Skill.h"

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/flow/EventManager.h"
#include "game/player/PlayerEnemyDetection.h"
#include "game/records/SkillData.h"
#include "game/skills/PlayerSkillController.h"

namespace game {

DS_FIELDS(Skill) {
  r.Doc("An active skill with a cooldown loop; the base of the active kinds.");
  r.Base<SkillBase>();
  r.Field("enemyLayer", &Skill::enemyLayer).LayerMask().Doc("layers searched for enemies");
  r.Field("skillRange", &Skill::skillRange).Min(0).Doc("reach, units");
  r.Field("continuousSkill", &Skill::continuousSkill).Doc("runs its own loop; cooldown reductions skip it");
  r.Field("cooldownTime", &Skill::cooldownTime).Min(0).Doc("seconds between two uses");
  r.Field("skillDamage", &Skill::skillDamage).Min(0).Doc("damage per hit");
}

// The counter, canFire and gameFinished are not copied, so a copy starts its own loop afresh.
Skill::Skill(const Skill& other)
    : SkillBase(other),
      enemyLayer(other.enemyLayer),
      skillRange(other.skillRange),
      continuousSkill(other.continuousSkill),
      cooldownTime(other.cooldownTime),
      skillDamage(other.skillDamage) {}

void Skill::OnStart() {
  skillLevel = 1;
  PlayerSkillController* owner = gameObject().GetComponentInParent<PlayerSkillController>();
  if (!owner) owner = PlayerSkillController::Instance.Get();
  // A skill taken after cooldown reductions starts with the reduced cooldown.
  if (owner) cooldownTime *= owner->CooldownMultiplier();
  // Set after the scaling: a cooldown of 5 with a multiplier of 0.8 makes the first use wait 4
  // seconds.
  cooldowncounter = cooldownTime;
  if (owner) {
    playerTransform = &owner->transform();
    enemyDetection = owner->gameObject().GetComponent<PlayerEnemyDetection>();
  }
  Listen(EventManager::OnLose, engine::Handler<>::Of<&Skill::EventManager_OnLose>(this));
  Listen(EventManager::OnWin, engine::Handler<>::Of<&Skill::EventManager_OnWin>(this));
  TakeShowcaseItemAndRecord();
}

void Skill::OnUpdate() {
  if (continuousSkill || gameFinished || canFire) return;
  // The frame that brings the counter to zero or below still returns; Fire() runs in the next
  // update.
  if (cooldowncounter > 0.0f) {
    cooldowncounter -= engine().time().DeltaTime();
    return;
  }
  // Both are set before Fire(), so a kind that finishes inside Fire() can clear canFire there and
  // the next count starts from the full time.
  canFire = true;
  cooldowncounter = cooldownTime;
  Fire();
}

void Skill::UpgradeSkill() { FinishUpgrade(); }

const std::string& Skill::GetDescriptionText() { return skillData ? skillData->skillDescription : kNoDescription; }

}  // namespace game
