#pragma once
// The side-bullet skill, a passive skill: from the moment it is taken the hero's bullets split off
// side bullets on their first hit. Its object carries the side bullets' pool; the side bullets
// read this skill's damage multiplier and hit count. Upgrades raise the multiplier and the hit
// count and can make the bullets split four ways.

#include <vector>

#include "game/records/SkillUpgrades.h"
#include "game/skills/PassiveSkill.h"

namespace game {

class SideBulletScript : public PassiveSkill {
 public:
  static void DescribeFields(engine::TypeBuilder<SideBulletScript>& r);

  float damageMultiplier = 1.0f;
  bool fourDirectionBullet = false;
  // Enemies a side bullet hits before it is spent.
  int hitCount = 1;
  std::vector<SideBulletUpgrades> sideBulletUpgrades;

  void ApplySkill() override;
  void UpgradeSkill() override;
  const std::string& GetDescriptionText() override;
};

}  // namespace game
