/*
 * Raises the hero's runtime damage multiplier, once when the skill is taken and again with each
 * upgrade. Both paths go through AddDamageToRuntimeStats, which takes a fraction, and do nothing
 * to the stats when the player is gone.
 */
#include "game/skills/DamageIncreaseSkill.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "game/player/PlayerController.h"

namespace game {

DS_FIELDS(DamageIncreaseSkill) {
  r.Doc("More damage for every bullet of the hero.");
  r.Base<PassiveSkill>();
  r.Field("damageIncreaseAmount", &DamageIncreaseSkill::damageIncreaseAmount)
      .Min(0)
      .Doc("added to the damage multiplier (0.15 = +15 %)");
  r.Field("damageIncreasesUpgrades", &DamageIncreaseSkill::damageIncreasesUpgrades);
  r.Check([](const DamageIncreaseSkill& s, engine::CheckContext& ctx) {
    CheckUpgradeList(s.damageIncreasesUpgrades.size(), s.maxLevel, "/damageIncreasesUpgrades", ctx);
  });
}

void DamageIncreaseSkill::ApplySkill() {
  log().Info("Damage increase applied");
  if (PlayerController* player = playerController.Get()) player->AddDamageToRuntimeStats(damageIncreaseAmount);
}

void DamageIncreaseSkill::UpgradeSkill() {
  log().Info(skillName + " Upgraded");
  const DamageIncreaseUpgrades* record = UpgradeRecord(damageIncreasesUpgrades);
  if (PlayerController* player = playerController.Get(); record && player && record->upgradedDamage != 0) {
    // The cast comes before the division, since 15 / 100 in whole numbers would be 0 instead of
    // 0.15.
    player->AddDamageToRuntimeStats(static_cast<float>(record->upgradedDamage) / 100.0f);
  }
  // Runs even when no record or player was found, so the upgrade is completed either way.
  FinishUpgrade();
}

}  // namespace game
