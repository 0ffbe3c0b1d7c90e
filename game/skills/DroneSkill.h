#pragma once
// The gun drone, an active skill whose own object is the drone: it hovers with the character,
// bobbing between two world heights, and shoots the enemy the character's detection reports as
// closest while that enemy is within skillRange, one pooled DroneBullet (skillDamage truncated to
// a whole number) every fireRate seconds. It runs its own loop rather than the cooldown loop, yet
// takes cooldown reductions (continuousSkill stays clear in content).
//
// Each frame: bob; then, unless the level is over, turn the body (pitch clamped to
// ±verticalRotationClamp) and the gun mount (unclamped) toward the target at up to 500 degrees per
// second and run the shot counter; without a target in reach nothing turns, the counter stands
// still and the detection's closest enemy becomes the target from the next frame on. Bobbing goes
// on after the level ends.

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/records/SkillUpgrades.h"
#include "game/skills/Skill.h"

namespace game {

class SkillBulletObjectPool;

class DroneSkill : public Skill {
 public:
  static void DescribeFields(engine::TypeBuilder<DroneSkill>& r);
  // Degrees per second the body and the gun mount turn at.
  static constexpr float kTurnSpeed = 500.0f;
  // How close to a bobbing end the drone turns back, units.
  static constexpr float kTurnBackDistance = 0.2f;

  DroneSkill() = default;
  // Designer fields only.
  DroneSkill(const DroneSkill& other);

  // Lowest and highest world height of the bobbing.
  float minYaxis = 0.0f;
  float maxYaxis = 0.0f;
  // Set: rising toward maxYaxis.
  bool dir = true;
  // Units per second.
  float animSpeed = 0.0f;
  // Seconds between two shots.
  float fireRate = 1.0f;
  float fireRateCounter = 0.0f;
  // Degrees the body may pitch either way.
  float verticalRotationClamp = 0.0f;
  // Where bullets leave, facing along its forward.
  engine::Ref<engine::GameObject> muzzle;
  // The gun mount.
  engine::Ref<engine::GameObject> muzzleParenttoRotate;
  engine::Ref<engine::GameObject> nearestEnemy;
  std::vector<DroneUpgrades> droneUpgrades;
  // The scene's skill-bullet pool, found when the drone starts unless set.
  engine::Ref<SkillBulletObjectPool> bulletPool;

  void OnStart() override;
  void OnUpdate() override;
  void UpdateCooldownTime() override;
  void UpgradeSkill() override;
  const std::string& GetDescriptionText() override;

 private:
  void Bob(float dt);
  void TurnToward(engine::Vec3 target, float dt);
  void Shoot(float dt);

  // The cooldown multiplier already applied to fireRate: each reduction is applied once.
  float appliedMultiplier_ = 1.0f;
  bool warnedNoPool_ = false;
};

}  // namespace game
