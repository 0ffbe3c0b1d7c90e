/*
 * Binds the per-level upgrade records of the skill kinds to their content keys, with bounds and a
 * short description of each effect. Values that shorten a time are written as positive seconds and
 * subtracted by the skill, so they have a lower bound of zero. Additions to damage, range or size
 * have no bounds here. The keys are the member names, so renaming one also means changing the
 * content that uses it.
 */
#include "game/records/SkillUpgrades.h"

#include "engine/content/Fields.h"

namespace game {

DS_FIELDS(FireballUpgrades) {
  r.Field("description", &FireballUpgrades::description).Doc("offer text");
  r.Field("upgradeRadius", &FireballUpgrades::upgradeRadius).Doc("added to the orbit radius, units");
  r.Field("upgradeDamage", &FireballUpgrades::upgradeDamage).Doc("added to every fireball's damage");
  r.Field("upgradeRotateSpeed", &FireballUpgrades::upgradeRotateSpeed)
      .Doc("added to the orbit speed, degrees per second");
  // Has no upper bound, unlike the other kinds' counts, because the value works as a switch: 1 and
  // 5 both add a single fireball.
  r.Field("projectileCount", &FireballUpgrades::projectileCount).Min(0).Doc("non-zero adds one fireball");
}

// Mixes both directions of change: damage, range and star count grow by their values, while
// reloadTime shrinks the wait.
DS_FIELDS(ShurikenUpgrades) {
  r.Field("description", &ShurikenUpgrades::description).Doc("offer text");
  r.Field("upgradeDamage", &ShurikenUpgrades::upgradeDamage).Doc("added to skillDamage");
  r.Field("upgradeRange", &ShurikenUpgrades::upgradeRange).Doc("added to skillRange, units");
  r.Field("upgradeShurikenCount", &ShurikenUpgrades::upgradeShurikenCount)
      .Min(0)
      .Max(100)
      .Doc("added to the star count");
  // A value of 0.5 makes the reload half a second shorter; the lower bound keeps an upgrade from
  // lengthening it.
  r.Field("reloadTime", &ShurikenUpgrades::reloadTime).Min(0).Doc("seconds taken off the reload time");
}

// Range and damage are whole numbers in this record, so a fractional step can only be given for
// the fire rate.
DS_FIELDS(DroneUpgrades) {
  r.Field("upgradeDescriptionLine1", &DroneUpgrades::upgradeDescriptionLine1).Doc("offer text");
  // Despite its name this is a time, not a rate: 0.1 means a tenth of a second less between shots.
  r.Field("upgradedFireRate", &DroneUpgrades::upgradedFireRate).Min(0).Doc("seconds taken off between shots");
  r.Field("upgradedSkillRange", &DroneUpgrades::upgradedSkillRange).Doc("added to skillRange");
  r.Field("upgradedDamagePower", &DroneUpgrades::upgradedDamagePower).Doc("added to skillDamage");
}

// Damage is a whole number here, while the blast radius and the cooldown take fractions.
DS_FIELDS(MineSkillUpgrades) {
  r.Field("description", &MineSkillUpgrades::description).Doc("offer text");
  r.Field("upgradedDamage", &MineSkillUpgrades::upgradedDamage).Doc("added to skillDamage");
  r.Field("upgradeDamageArea", &MineSkillUpgrades::upgradeDamageArea).Doc("added to the blast radius, units");
  r.Field("upgradedCooldown", &MineSkillUpgrades::upgradedCooldown).Min(0).Doc("seconds taken off cooldownTime");
}

// The count is added to the volley, so 2 means two more missiles, not a volley of two. The cap of
// 100 limits a single record, not the sum over several levels.
DS_FIELDS(MissileUpgrades) {
  r.Field("descriptionLine1", &MissileUpgrades::descriptionLine1).Doc("offer text");
  r.Field("upgradedProjectileCount", &MissileUpgrades::upgradedProjectileCount)
      .Min(0)
      .Max(100)
      .Doc("missiles added per volley");
  r.Field("upgradedDamage", &MissileUpgrades::upgradedDamage).Doc("added to skillDamage");
  r.Field("upgradedCooldown", &MissileUpgrades::upgradedCooldown).Min(0).Doc("seconds taken off cooldownTime");
}

// Same shape as the missile record under different keys, and with whole-number damage; content
// can't be copied between the two without renaming its keys.
DS_FIELDS(LauncherSkillUpgrades) {
  r.Field("descriptionLine", &LauncherSkillUpgrades::descriptionLine).Doc("offer text");
  r.Field("upgradeProjectileCount", &LauncherSkillUpgrades::upgradeProjectileCount)
      .Min(0)
      .Max(100)
      .Doc("grenades added per volley");
  r.Field("upgradeDamage", &LauncherSkillUpgrades::upgradeDamage).Doc("added to skillDamage");
  r.Field("decreaseCooldown", &LauncherSkillUpgrades::decreaseCooldown).Min(0).Doc("seconds taken off cooldownTime");
}

DS_FIELDS(FrostAuraUpgrades) {
  r.Field("description", &FrostAuraUpgrades::description).Doc("offer text");
  r.Field("upgradedSkillRange", &FrostAuraUpgrades::upgradedSkillRange).Doc("added to the aura's size");
  r.Field("upgradedSkillDamage", &FrostAuraUpgrades::upgradedSkillDamage).Doc("added to the damage per pulse");
  // Shortens the gap between pulses, so the aura hurts more often even when the damage per pulse
  // stays the same.
  r.Field("upgradeDamageStep", &FrostAuraUpgrades::upgradeDamageStep).Min(0).Doc("seconds taken off between pulses");
}

// The one record here with two description lines; neither has a note of its own.
DS_FIELDS(NovaSkillUpgrades) {
  r.Field("descriptionLine1", &NovaSkillUpgrades::descriptionLine1);
  r.Field("descriptionLine2", &NovaSkillUpgrades::descriptionLine2);
  r.Field("upgradedSkillDamage", &NovaSkillUpgrades::upgradedSkillDamage).Doc("added to the blast's damage");
  r.Field("upgradedSkillRange", &NovaSkillUpgrades::upgradedSkillRange).Doc("added to the blast's radius, units");
}

DS_FIELDS(SideBulletUpgrades) {
  r.Field("description", &SideBulletUpgrades::description).Doc("offer text");
  r.Field("upgradedDamage", &SideBulletUpgrades::upgradedDamage).Doc("added to the side bullets' damage multiplier");
  // A flag, not an amount: leaving it unset in a later record does not take the four-way fire
  // back.
  r.Field("fourDirectionBullet", &SideBulletUpgrades::fourDirectionBullet).Doc("set: side bullets fly four ways");
  r.Field("upgradedHitCount", &SideBulletUpgrades::upgradedHitCount)
      .Min(0)
      .Max(100)
      .Doc("added to the side bullets' hit count");
}

// DrillBulletSkill adds both numbers to the player's running values and skips a number that is
// zero.
DS_FIELDS(DrillBulletUpgrades) {
  r.Field("description", &DrillBulletUpgrades::description).Doc("offer text");
  r.Field("upgradedDamage", &DrillBulletUpgrades::upgradedDamage).Doc("added to the drill damage factor");
  r.Field("upgradedHitCount", &DrillBulletUpgrades::upgradedHitCount)
      .Min(0)
      .Max(100)
      .Doc("enemies one more bullet may hit");
}

DS_FIELDS(DamageIncreaseUpgrades) {
  r.Field("upgradeDescription", &DamageIncreaseUpgrades::upgradeDescription);
  // Whole percent points, which DamageIncreaseSkill divides by 100: 15 adds 0.15 to the
  // multiplier. The skill's own starting amount is written as the fraction instead.
  r.Field("upgradedDamage", &DamageIncreaseUpgrades::upgradedDamage).Doc("percent points of damage added");
}

DS_FIELDS(CooldownUpgrades) {
  r.Field("upgradeDescription", &CooldownUpgrades::upgradeDescription).Doc("first part of the offer text");
  // A fraction, unlike the percent points of the damage record. The range keeps the factor (1 −
  // value) between 0 and 1: 0.1 leaves 0.9 of the cooldown, and 1 leaves none.
  r.Field("coolDownReductionValue", &CooldownUpgrades::coolDownReductionValue)
      .Range(0, 1)
      .Doc("fraction taken off every cooldown; shown as a percentage");
}

}  // namespace game
