#pragma once
// The upgrade records of the skill kinds, edited by the designer in each skill's template as a
// list. The record at index L turns level L into level L + 1 (index 0 is never applied: skills
// start at level 1); a number is applied only when it is non-zero, a flag only when it is set.
// What each field changes belongs to its skill kind.

#include <string>

#include "engine/core/TypeInfo.h"

namespace game {

struct FireballUpgrades {
  static void DescribeFields(engine::TypeBuilder<FireballUpgrades>& r);
  std::string description;
  float upgradeRadius = 0.0f;
  float upgradeDamage = 0.0f;
  // Degrees per second.
  float upgradeRotateSpeed = 0.0f;
  // Non-zero adds one fireball, whatever the value.
  int projectileCount = 0;
};

struct ShurikenUpgrades {
  static void DescribeFields(engine::TypeBuilder<ShurikenUpgrades>& r);
  std::string description;
  float upgradeDamage = 0.0f;
  float upgradeRange = 0.0f;
  int upgradeShurikenCount = 0;
  // Subtracted from the reload time.
  float reloadTime = 0.0f;
};

struct DroneUpgrades {
  static void DescribeFields(engine::TypeBuilder<DroneUpgrades>& r);
  std::string upgradeDescriptionLine1;
  // Subtracted from the seconds between shots.
  float upgradedFireRate = 0.0f;
  int upgradedSkillRange = 0;
  int upgradedDamagePower = 0;
};

struct MineSkillUpgrades {
  static void DescribeFields(engine::TypeBuilder<MineSkillUpgrades>& r);
  std::string description;
  int upgradedDamage = 0;
  float upgradeDamageArea = 0.0f;
  float upgradedCooldown = 0.0f;
};

struct MissileUpgrades {
  static void DescribeFields(engine::TypeBuilder<MissileUpgrades>& r);
  std::string descriptionLine1;
  int upgradedProjectileCount = 0;
  float upgradedDamage = 0.0f;
  float upgradedCooldown = 0.0f;
};

struct LauncherSkillUpgrades {
  static void DescribeFields(engine::TypeBuilder<LauncherSkillUpgrades>& r);
  std::string descriptionLine;
  int upgradeProjectileCount = 0;
  int upgradeDamage = 0;
  float decreaseCooldown = 0.0f;
};

struct FrostAuraUpgrades {
  static void DescribeFields(engine::TypeBuilder<FrostAuraUpgrades>& r);
  std::string description;
  // Added to the aura's size; the damage radius follows it.
  float upgradedSkillRange = 0.0f;
  float upgradedSkillDamage = 0.0f;
  // Subtracted from the seconds between pulses.
  float upgradeDamageStep = 0.0f;
};

struct NovaSkillUpgrades {
  static void DescribeFields(engine::TypeBuilder<NovaSkillUpgrades>& r);
  std::string descriptionLine1;
  std::string descriptionLine2;
  float upgradedSkillDamage = 0.0f;
  float upgradedSkillRange = 0.0f;
};

struct SideBulletUpgrades {
  static void DescribeFields(engine::TypeBuilder<SideBulletUpgrades>& r);
  std::string description;
  // Added to the side bullets' damage multiplier.
  float upgradedDamage = 0.0f;
  bool fourDirectionBullet = false;
  int upgradedHitCount = 0;
};

struct DrillBulletUpgrades {
  static void DescribeFields(engine::TypeBuilder<DrillBulletUpgrades>& r);
  std::string description;
  float upgradedDamage = 0.0f;
  int upgradedHitCount = 0;
};

struct DamageIncreaseUpgrades {
  static void DescribeFields(engine::TypeBuilder<DamageIncreaseUpgrades>& r);
  std::string upgradeDescription;
  // Percent points.
  int upgradedDamage = 0;
};

struct CooldownUpgrades {
  static void DescribeFields(engine::TypeBuilder<CooldownUpgrades>& r);
  // First part of the offer text.
  std::string upgradeDescription;
  // A fraction: 0.1 is shown as 10 and takes a tenth off every cooldown.
  float coolDownReductionValue = 0.0f;
};

}  // namespace game
