#pragma once
// Drill bullets, a passive skill: the hero's bullets pass through bulletHitCounter more enemies.
// Each upgrade applies its record: more enemies per bullet (upgradedHitCount) and a stronger
// drill damage factor (upgradedDamage, added to the factor every hit is scaled by).

#include <vector>

#include "game/records/SkillUpgrades.h"
#include "game/skills/PassiveSkill.h"

namespace game {

class DrillBulletSkill : public PassiveSkill {
 public:
  static void DescribeFields(engine::TypeBuilder<DrillBulletSkill>& r);

  // Extra enemies a bullet may pass through.
  int bulletHitCounter = 1;
  std::vector<DrillBulletUpgrades> drillBulletUpgrades;

  void ApplySkill() override;
  void UpgradeSkill() override;
  const std::string& GetDescriptionText() override;
};

}  // namespace game
