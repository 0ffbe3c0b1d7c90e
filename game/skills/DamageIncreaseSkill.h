#pragma once
// The damage increase, a passive skill: adds damageIncreaseAmount to the hero's damage multiplier
// when taken, and each upgrade adds its record's upgradedDamage percent points. Its offer text is
// its name.

#include <vector>

#include "game/records/SkillUpgrades.h"
#include "game/skills/PassiveSkill.h"

namespace game {

class DamageIncreaseSkill : public PassiveSkill {
 public:
  static void DescribeFields(engine::TypeBuilder<DamageIncreaseSkill>& r);

  // Added to the damage multiplier: 0.15 is 15 % more damage.
  float damageIncreaseAmount = 0.0f;
  std::vector<DamageIncreaseUpgrades> damageIncreasesUpgrades;

  void ApplySkill() override;
  void UpgradeSkill() override;
  const std::string& GetDescriptionText() override { return skillName; }
};

}  // namespace game
