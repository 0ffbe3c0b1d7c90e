/*
 * Launches missile volleys from a backpack once the cooldown is over and the detector reports an
 * enemy. OnStart frees the pool from the character and hangs the backpack on its mount; OnUpdate
 * then calls Volley on each frame with an enemy in range, and Volley itself turns the call down
 * until canFire is set. cooldownTime is the working value, while uncutCooldown_ keeps the one
 * without reductions, so upgrades must change both.
 */
#include "game/skills/MissileSkill.h"

#include <string>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/enemies/ObjectPool.h"
#include "game/player/PlayerEnemyDetection.h"
#include "game/skills/PlayerSkillController.h"
#include "game/skills/SkillShowcase.h"
#include "game/weapons/Missile.h"

namespace game {

DS_FIELDS(MissileSkill) {
  r.Doc("A backpack that launches missile volleys on its cooldown whenever an enemy is in range.");
  r.Base<Skill>();
  r.Field("missilePrefab", &MissileSkill::missilePrefab).Required().Doc("one missile (carries a Missile)");
  r.Field("upTarget", &MissileSkill::upTarget).Required().Doc("the point above the character missiles climb to");
  r.Field("projectileCount", &MissileSkill::projectileCount).Min(0).Max(100).Doc("missiles per volley");
  r.Field("missileMuzzles", &MissileSkill::missileMuzzles).Doc("launch points, one per missile of the largest volley");
  r.Field("missileUpgrades", &MissileSkill::missileUpgrades);
  r.Field("missilePool", &MissileSkill::missilePool)
      .Doc("pool of its missiles and their blasts (a child; it leaves the character at start)");
  r.Check([](const MissileSkill& s, engine::CheckContext& ctx) {
    CheckUpgradeList(s.missileUpgrades.size(), s.maxLevel, "/missileUpgrades", ctx);
    if (s.missilePrefab && !s.missilePrefab->Prototype<Missile>()) {
      ctx.Error("/missilePrefab",
                "must be a template with Missile on its root (\"" + s.missilePrefab->Name() + "\" has none)");
    }
    // The largest volley: the start count and every upgrade up to the maximum level.
    int largest = s.projectileCount;
    // Record 0 is skipped, as it adds nothing to the starting count. With projectileCount 2, added
    // counts {0, 1, 0, 2} and maxLevel 3, records 1 and 2 count and the largest volley is 3;
    // record 3 lies beyond the maximum level.
    for (size_t i = 1; i < s.missileUpgrades.size() && i < static_cast<size_t>(s.maxLevel); ++i)
      largest += s.missileUpgrades[i].upgradedProjectileCount;
    if (s.missileMuzzles.size() < static_cast<size_t>(largest)) {
      ctx.Error("/missileMuzzles", "must hold a muzzle for every missile of the largest volley (" +
                                       std::to_string(largest) + " at the maximum level, got " +
                                       std::to_string(s.missileMuzzles.size()) + ")");
    }
  });
}

// Running state such as aiming and uncutCooldown_ is not copied: a copy starts unarmed and takes
// its uncut cooldown in its own OnStart.
MissileSkill::MissileSkill(const MissileSkill& other)
    : Skill(other),
      missilePrefab(other.missilePrefab),
      upTarget(other.upTarget),
      projectileCount(other.projectileCount),
      missileMuzzles(other.missileMuzzles),
      missileUpgrades(other.missileUpgrades),
      missilePool(other.missilePool) {}

void MissileSkill::OnStart() {
  // Taken before the base start runs, so it holds the cooldown as designed whatever happens to
  // cooldownTime afterwards.
  uncutCooldown_ = cooldownTime;
  Skill::OnStart();
  // Flying missiles keep to the world, not to the character's back.
  if (ObjectPool* pool = missilePool.Get()) {
    // Must come before the backpack moves to its mount below, or the pool would be carried along
    // with it.
    pool->transform().SetParent(nullptr, true);
    if (pool->bulletPrefab != missilePrefab) {
      log().Warning("Skill '" + skillName + "': its pool makes \"" +
                    (pool->bulletPrefab ? pool->bulletPrefab->Name() : std::string("nothing")) +
                    "\", not its missilePrefab; the pool's are launched");
    }
  }
  // A skill placed outside the character's tree has no such parent, so the shared instance stands
  // in. With neither, the backpack stays where it is.
  PlayerSkillController* owner = gameObject().GetComponentInParent<PlayerSkillController>();
  if (!owner) owner = PlayerSkillController::Instance.Get();
  if (engine::Transform* mount = owner ? owner->GetMissileBackpackTransformParent() : nullptr) {
    transform().SetParent(mount, false);
    // The parent was changed without keeping the world pose; clearing the local pose seats the
    // backpack exactly on the mount, at the mount's own scale.
    transform().SetLocalPosition(engine::Vec3(0.0f));
    transform().SetLocalRotation(engine::kIdentity);
    transform().SetLocalScale(engine::Vec3(1.0f));
  }
}

void MissileSkill::OnUpdate() {
  Skill::OnUpdate();
  SkillShowcaseItem* item = showcaseItem.Get();
  // Shown before the range check below, so the fill keeps moving while no enemy is near. A
  // cooldown of zero or less gives 0 instead of a division by zero.
  if (!canFire && item) item->SetSkillFillImageFillRate(cooldownTime > 0.0f ? cooldowncounter / cooldownTime : 0.0f);
  PlayerEnemyDetection* detector = enemyDetection.Get();
  if (!detector || !detector->GetRandomObjectInARange()) return;
  // The first enemy seen only arms the backpack.
  if (aiming) {
    // Called on every frame with an enemy in range; Volley does nothing while the cooldown runs.
    Volley();
  } else {
    aiming = true;
  }
}

void MissileSkill::OnDestroy() {
  // The pool left the skill's tree at start: it goes with the skill.
  if (ObjectPool* pool = missilePool.Get(); pool && !scene().IsUnloading()) scene().Destroy(&pool->gameObject());
}

void MissileSkill::Volley() {
  // Nothing leaves once the level is won or lost, even from a backpack that was ready.
  if (!canFire || gameFinished) return;
  const engine::GameObject* waypoint = upTarget.Get();
  // Read once, so all missiles of a volley climb to the same point even though the character
  // moves. Without a waypoint they aim at the backpack's own position.
  const engine::Vec3 target = waypoint ? waypoint->transform().Position() : transform().Position();
  const int count = projectileCount;
  for (int i = 0; i < count; ++i) {
    // The first missing muzzle ends the volley, even if later ones exist: with muzzle 1 gone, a
    // volley of 3 launches one missile. The warning is logged only once per skill.
    if (static_cast<size_t>(i) >= missileMuzzles.size() || !missileMuzzles[static_cast<size_t>(i)].Get()) {
      if (!warnedMuzzles_) {
        warnedMuzzles_ = true;
        log().Warning("Skill '" + skillName + "': no muzzle " + std::to_string(i) + " for a volley of " +
                      std::to_string(count) + " missiles; the volley is smaller");
      }
      break;
    }
    engine::GameObject* missile = MakeMissile(missileMuzzles[static_cast<size_t>(i)]->transform().Position());
    // A missile that could not be made, or that has no Missile on it, is passed over and the rest
    // of the volley goes on.
    if (Missile* m = missile ? missile->GetComponent<Missile>() : nullptr) m->SetMissile(target, skillDamage);
  }
  // The cooldown starts again even if the volley was cut short or empty; otherwise the skill would
  // try again on every frame.
  canFire = false;
  if (SkillShowcaseItem* item = showcaseItem.Get()) item->SetSkillFillImageFillRate(0.0f);
}

engine::GameObject* MissileSkill::MakeMissile(engine::Vec3 position) {
  // Pointing straight up.
  const engine::Quat up = engine::Euler(-90.0f, 0.0f, 0.0f);
  // The pool decides what is launched, even when its template differs from missilePrefab. Null is
  // possible without a pool and a prefab, so the caller checks for it.
  if (ObjectPool* pool = missilePool.Get()) return pool->GetBulletFromPool(position, up);
  return missilePrefab ? missilePrefab->Instantiate(scene(), position, up) : nullptr;
}

void MissileSkill::UpdateCooldownTime() {
  const PlayerSkillController* owner = gameObject().GetComponentInParent<PlayerSkillController>();
  if (!owner) owner = PlayerSkillController::Instance.Get();
  // The multiplier already holds every reduction so far: it applies to the uncut cooldown, so a
  // backpack owned before a reduction ends as short as one taken after it.
  if (owner) cooldownTime = uncutCooldown_ * owner->CooldownMultiplier();
  log().Info(skillName + " cooldown updtaed");
}

void MissileSkill::UpgradeSkill() {
  if (const MissileUpgrades* record = UpgradeRecord(missileUpgrades)) {
    if (record->upgradedProjectileCount != 0) projectileCount += record->upgradedProjectileCount;
    if (record->upgradedDamage != 0.0f) skillDamage += record->upgradedDamage;
    if (record->upgradedCooldown != 0.0f) {
      cooldownTime -= record->upgradedCooldown;
      // Taken off here too, since the next UpdateCooldownTime rebuilds cooldownTime from this
      // value and would otherwise lose the upgrade.
      uncutCooldown_ -= record->upgradedCooldown;
    }
  }
  FinishUpgrade();
}

const std::string& MissileSkill::GetDescriptionText() {
  const MissileUpgrades* record = UpgradeRecord(missileUpgrades);
  // The result refers to text inside missileUpgrades, so it holds only while that list is left
  // unchanged. Without a record for the coming level the common fallback text is returned.
  return record ? record->descriptionLine1 : kNoDescription;
}

}  // namespace game
