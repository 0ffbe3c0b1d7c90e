#pragma once
// The cooldown reduction, a passive skill: takes cooldownReductionRatio off the shared cooldown
// multiplier when taken (the multiplier becomes multiplier × (1 − ratio) and owned active skills
// update), and each upgrade takes its record's coolDownReductionValue off the same way. The offer
// text shows the reductions as percentages: "Skill cooldowns\n%10+8" is 10 % so far and 8 % more.

#include <vector>

#include "game/records/SkillUpgrades.h"
#include "game/skills/PassiveSkill.h"

namespace game {

class PlayerSkillController;

class CooldownSkill : public PassiveSkill {
 public:
  static void DescribeFields(engine::TypeBuilder<CooldownSkill>& r);

  // A fraction from 0 to 1.
  float cooldownReductionRatio = 0.0f;
  std::vector<CooldownUpgrades> cooldownUpgrades;

  void ApplySkill() override;
  void UpgradeSkill() override;
  const std::string& GetDescriptionText() override;

 private:
  PlayerSkillController* Owner() const;
  std::string description_;
};

}  // namespace game
