/*
 * Raises the hero's bullet hit count when the skill is taken, and the hit count and drill damage
 * factor with each upgrade. The totals live in the player; this skill holds only the amounts to
 * add.
 */
#include "game/skills/DrillBulletSkill.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "game/player/PlayerController.h"

namespace game {

DS_FIELDS(DrillBulletSkill) {
  r.Doc("The hero's bullets pierce more enemies.");
  r.Base<PassiveSkill>();
  r.Field("bulletHitCounter", &DrillBulletSkill::bulletHitCounter)
      .Min(0)
      .Max(100)
      .Doc("extra enemies a bullet passes through");
  r.Field("drillBulletUpgrades", &DrillBulletSkill::drillBulletUpgrades);
  r.Check([](const DrillBulletSkill& s, engine::CheckContext& ctx) {
    CheckUpgradeList(s.drillBulletUpgrades.size(), s.maxLevel, "/drillBulletUpgrades", ctx);
  });
}

void DrillBulletSkill::ApplySkill() {
  // Reads the current count and writes back the sum, so gains from earlier upgrades or other
  // sources are kept. Setting the bare amount would erase them.
  if (PlayerController* player = playerController.Get())
    player->BulletHitCount(player->BulletHitCount() + bulletHitCounter);
}

void DrillBulletSkill::UpgradeSkill() {
  PlayerController* player = playerController.Get();
  if (const DrillBulletUpgrades* record = UpgradeRecord(drillBulletUpgrades); record && player) {
    if (record->upgradedHitCount != 0) player->BulletHitCount(player->BulletHitCount() + record->upgradedHitCount);
    // Added to the factor, not multiplied into it: 1.0 with an upgrade of 0.25 becomes 1.25.
    if (record->upgradedDamage != 0.0f) {
      player->DrillBulletDamageMultiplier(player->DrillBulletDamageMultiplier() + record->upgradedDamage);
    }
  }
  FinishUpgrade();
}

// Falls back to the shared placeholder text when there is no record for the next upgrade.
const std::string& DrillBulletSkill::GetDescriptionText() {
  const DrillBulletUpgrades* record = UpgradeRecord(drillBulletUpgrades);
  return record ? record->description : kNoDescription;
}

}  // namespace game
