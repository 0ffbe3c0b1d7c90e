/*
 * Aims a shoulder launcher at an enemy and throws a volley of grenades after a lock-on. OnStart
 * frees the grenade pool from the character and mounts the launcher on the owner's pivot. OnUpdate
 * runs the base skill's update, keeps a target, calls LockOn and turns the pivot. LockOn counts
 * time only while canFire is set, then fires through Volley and clears canFire. Upgrades change
 * capacity, damage and cooldown, which later volleys read.
 */
#include "game/skills/LauncherSkill.h"

#include <cmath>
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
#include "game/weapons/GrenadeBullet.h"

namespace game {

DS_FIELDS(LauncherSkill) {
  r.Doc("A grenade launcher that turns toward an enemy, locks on and lobs grenade volleys on its cooldown.");
  r.Base<Skill>();
  r.Field("grenadePrefab", &LauncherSkill::grenadePrefab).Required().Doc("one grenade (carries a GrenadeBullet)");
  r.Field("muzzles", &LauncherSkill::muzzles).Doc("launch points, one per grenade of the largest volley");
  r.Field("capacity", &LauncherSkill::capacity).Min(0).Max(100).Doc("grenades per volley");
  r.Field("lockOnTargetTime", &LauncherSkill::lockOnTargetTime).Min(0).Doc("seconds of lock-on before a volley");
  r.Field("launcherUpgradeList", &LauncherSkill::launcherUpgradeList);
  r.Field("grenadePool", &LauncherSkill::grenadePool)
      .Doc("pool of its grenades (a child; it leaves the character at start)");
  r.Check([](const LauncherSkill& s, engine::CheckContext& ctx) {
    CheckUpgradeList(s.launcherUpgradeList.size(), s.maxLevel, "/launcherUpgradeList", ctx);
    // An unset prefab is left to the Required rule, so it is not reported twice.
    if (s.grenadePrefab && !s.grenadePrefab->Prototype<GrenadeBullet>()) {
      ctx.Error("/grenadePrefab",
                "must be a template with GrenadeBullet on its root (\"" + s.grenadePrefab->Name() + "\" has none)");
    }
    // The largest volley: the start capacity and every upgrade up to the maximum level.
    int largest = s.capacity;
    // Entry 0 adds nothing. With capacity 2, maxLevel 4 and entries 1 to 3 adding one grenade
    // each, the largest volley is 5 and needs five muzzles.
    for (size_t i = 1; i < s.launcherUpgradeList.size() && i < static_cast<size_t>(s.maxLevel); ++i)
      largest += s.launcherUpgradeList[i].upgradeProjectileCount;
    if (s.muzzles.size() < static_cast<size_t>(largest)) {
      ctx.Error("/muzzles", "must hold a muzzle for every grenade of the largest volley (" + std::to_string(largest) +
                                " at the maximum level, got " + std::to_string(s.muzzles.size()) + ")");
    }
  });
}

// The target, lock-on timer and pivot are left out, so a copy finds its own.
LauncherSkill::LauncherSkill(const LauncherSkill& other)
    : Skill(other),
      grenadePrefab(other.grenadePrefab),
      muzzles(other.muzzles),
      capacity(other.capacity),
      lockOnTargetTime(other.lockOnTargetTime),
      launcherUpgradeList(other.launcherUpgradeList),
      grenadePool(other.grenadePool) {}

void LauncherSkill::OnStart() {
  Skill::OnStart();
  // Flying grenades keep to the world, not to the character's shoulder.
  if (ObjectPool* pool = grenadePool.Get()) {
    pool->transform().SetParent(nullptr, true);
    // The pool takes precedence over grenadePrefab in Volley, so a mismatch is reported here and
    // changes nothing else.
    if (pool->bulletPrefab != grenadePrefab) {
      log().Warning("Skill '" + skillName + "': its pool makes \"" +
                    (pool->bulletPrefab ? pool->bulletPrefab->Name() : std::string("nothing")) +
                    "\", not its grenadePrefab; the pool's are thrown");
    }
  }
  PlayerSkillController* owner = gameObject().GetComponentInParent<PlayerSkillController>();
  // Falls back to the global controller when the skill does not sit below one.
  if (!owner) owner = PlayerSkillController::Instance.Get();
  if (engine::Transform* mount = owner ? owner->GetGrenadeLauncherTransformParent() : nullptr) {
    transform().SetParent(mount, false);
    transform().SetLocalPosition(engine::Vec3(0.0f));
    transform().SetLocalScale(engine::Vec3(1.0f));
    // The mount's parent is what turns, and the launcher follows as its descendant. Without a
    // mount the launcher stays where it is.
    if (engine::Transform* pivot = mount->Parent()) rotatingObject = &pivot->gameObject();
  }
}

void LauncherSkill::OnUpdate() {
  Skill::OnUpdate();
  SkillShowcaseItem* item = showcaseItem.Get();
  // Shows the cooldown as a fraction: a counter of 2 with a cooldownTime of 8 gives 0.25. A
  // cooldown of zero or less shows 0 instead of dividing by it.
  if (!canFire && item) item->SetSkillFillImageFillRate(cooldownTime > 0.0f ? cooldowncounter / cooldownTime : 0.0f);
  engine::GameObject* target = randomEnemy.Get();
  // A switched-off target is replaced as well as a destroyed one, so the launcher does not keep
  // aiming at an inactive object.
  if (!target || !target->ActiveInHierarchy() || target->IsDestroyed()) {
    // Looked at from the next frame on; the lock-on so far is kept.
    const PlayerEnemyDetection* detector = enemyDetection.Get();
    randomEnemy = detector ? detector->ClosestEnemy() : nullptr;
    return;
  }
  // The first frame with a target only sets aiming, and the lock-on starts counting on the next.
  if (aiming) {
    LockOn();
  } else {
    aiming = true;
  }
  if (engine::GameObject* pivot = rotatingObject.Get()) {
    engine::Transform& t = pivot->transform();
    const engine::Vec3 enemy = target->transform().Position();
    // Only the enemy's x and z are used. The fixed height keeps the enemy's own height from
    // tilting the launcher.
    const engine::Vec3 aim(enemy.x, kAimHeight, enemy.z);
    const engine::Quat look = engine::LookRotation(aim - t.Position());
    // Each frame covers a share of the angle still left, so the turn is quick at first and eases
    // in near the target.
    t.SetRotation(engine::Slerp(t.Rotation(), look, kTurnRate * engine().time().DeltaTime()));
  }
}

void LauncherSkill::OnDestroy() {
  // The pool left the skill's tree at start: it goes with the skill.
  if (ObjectPool* pool = grenadePool.Get(); pool && !scene().IsUnloading()) scene().Destroy(&pool->gameObject());
}

void LauncherSkill::LockOn() {
  // Nothing leaves once the level is won or lost, even from a launcher that was ready.
  if (!aiming || !canFire || gameFinished) return;
  lockTargetTimer += engine().time().DeltaTime();
  if (lockTargetTimer <= lockOnTargetTime) return;
  // Reset so the next volley needs a full lock-on. Clearing canFire after the volley makes LockOn
  // return early, which holds the timer at 0 until the launcher is ready again.
  lockTargetTimer = 0.0f;
  Volley();
  canFire = false;
  if (SkillShowcaseItem* item = showcaseItem.Get()) item->SetSkillFillImageFillRate(0.0f);
}

void LauncherSkill::Volley() {
  // The fraction is dropped, so a skillDamage of 7.9 deals 7.
  const int damage = static_cast<int>(std::trunc(skillDamage));
  const int count = capacity;
  for (int i = 0; i < count; ++i) {
    const engine::GameObject* muzzle =
        static_cast<size_t>(i) < muzzles.size() ? muzzles[static_cast<size_t>(i)].Get() : nullptr;
    if (!muzzle) {
      if (!warnedMuzzles_) {
        warnedMuzzles_ = true;
        log().Warning("Skill '" + skillName + "': no muzzle " + std::to_string(i) + " for a volley of " +
                      std::to_string(count) + " grenades; the volley is smaller");
      }
      // The first empty muzzle ends the volley, even if later ones are set: with capacity 4 and
      // muzzle 2 empty, two grenades leave. The warning is logged once per launcher.
      break;
    }
    const engine::Transform& at = muzzle->transform();
    engine::GameObject* grenade = nullptr;
    if (ObjectPool* pool = grenadePool.Get()) {
      grenade = pool->GetBulletFromPool(at.Position(), at.Rotation());
    } else if (grenadePrefab) {
      grenade = grenadePrefab->Instantiate(scene(), at.Position(), at.Rotation());
    }
    // Set on every throw, so a reused grenade carries the current damage. A throw that yields no
    // grenade is passed over and the loop goes on.
    if (GrenadeBullet* g = grenade ? grenade->GetComponent<GrenadeBullet>() : nullptr) g->SetDamage(damage);
  }
}

void LauncherSkill::UpgradeSkill() {
  if (const LauncherSkillUpgrades* record = UpgradeRecord(launcherUpgradeList)) {
    // A larger capacity needs as many muzzles, which the content check ensures up to maxLevel.
    if (record->upgradeProjectileCount != 0) capacity += record->upgradeProjectileCount;
    if (record->upgradeDamage != 0) skillDamage += static_cast<float>(record->upgradeDamage);
    if (record->decreaseCooldown != 0.0f) cooldownTime -= record->decreaseCooldown;
  }
  FinishUpgrade();
}

// The text is returned by reference from the upgrade list, or as the shared empty text when no
// record applies.
const std::string& LauncherSkill::GetDescriptionText() {
  const LauncherSkillUpgrades* record = UpgradeRecord(launcherUpgradeList);
  return record ? record->descriptionLine : kNoDescription;
}

}  // namespace game
