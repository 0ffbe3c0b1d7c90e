/*
 * Switches the splitting on once, then adjusts its numbers with each upgrade; it fires no bullets
 * itself. ApplySkill connects the pool on this object with the WeaponUser and sets the flag on the
 * PlayerController. UpgradeSkill changes the fields kept here and passes only the four-way switch
 * on to the player.
 */
#include "game/skills/SideBulletScript.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/enemies/ObjectPool.h"
#include "game/player/PlayerController.h"
#include "game/weapons/WeaponUser.h"

namespace game {

DS_FIELDS(SideBulletScript) {
  r.Doc("The hero's bullets split off side bullets on their first hit; the side bullets' pool sits on this object.");
  r.Base<PassiveSkill>();
  r.Field("damageMultiplier", &SideBulletScript::damageMultiplier).Min(0).Doc("scales every side-bullet hit");
  r.Field("fourDirectionBullet", &SideBulletScript::fourDirectionBullet).Doc("side bullets also fly forward and back");
  r.Field("hitCount", &SideBulletScript::hitCount).Min(1).Doc("enemies a side bullet hits before it is spent");
  r.Field("sideBulletUpgrades", &SideBulletScript::sideBulletUpgrades);
  r.Check([](const SideBulletScript& s, engine::CheckContext& ctx) {
    CheckUpgradeList(s.sideBulletUpgrades.size(), s.maxLevel, "/sideBulletUpgrades", ctx);
  });
}

void SideBulletScript::ApplySkill() {
  PlayerController* player = playerController.Get();
  WeaponUser* weapons = player ? player->gameObject().GetComponent<WeaponUser>() : nullptr;
  // Covers both a missing player and a player object without a WeaponUser.
  if (!weapons) weapons = scene().FindObjectOfType<WeaponUser>();
  ObjectPool* pool = gameObject().GetComponent<ObjectPool>();
  // Tested before anything is changed, so a missing part leaves the weapons and the player as they
  // were.
  if (!weapons || !pool) {
    log().Warning(std::string("Skill '") + skillName + "': " +
                  (pool ? "no WeaponUser to hand the side bullets to" : "no ObjectPool of side bullets on its object") +
                  "; the bullets do not split");
    return;
  }
  // The pool is handed over before the player's flag goes on, so splitting is not enabled ahead of
  // its bullets.
  weapons->sideBulletPool = pool;
  if (player) player->SideBullet(true);
}

void SideBulletScript::UpgradeSkill() {
  // Amounts are added, not replaced: a multiplier of 1.0 with an upgrade of 0.5 becomes 1.5. A
  // record without fourDirectionBullet leaves an earlier four-way split on.
  if (const SideBulletUpgrades* record = UpgradeRecord(sideBulletUpgrades)) {
    if (record->upgradedDamage != 0.0f) damageMultiplier += record->upgradedDamage;
    if (record->fourDirectionBullet) {
      fourDirectionBullet = true;
      if (PlayerController* player = playerController.Get()) player->FourDirectionBullet(true);
    }
    if (record->upgradedHitCount != 0) hitCount += record->upgradedHitCount;
  }
  FinishUpgrade();
}

const std::string& SideBulletScript::GetDescriptionText() {
  const SideBulletUpgrades* record = UpgradeRecord(sideBulletUpgrades);
  return record ? record->description : kNoDescription;
}

}  // namespace game
