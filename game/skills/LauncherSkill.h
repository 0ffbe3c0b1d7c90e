#pragma once
// The launcher skill, an active skill: a grenade launcher on the character's launcher mount. While
// it has a target (randomEnemy: the detector's closest enemy, taken again once the target is gone)
// it turns its pivot (rotatingObject, the mount's parent) toward a point 10 units above the
// target, and once ready it locks on: after lockOnTargetTime seconds of lock-on it throws a volley
// of capacity grenades, one from each of the first muzzles, along the muzzles' facing. It runs the
// common cooldown loop with an empty Fire; the lock-on time runs only while it is ready and a
// target is there, and survives a target's death, so a launcher whose target dies goes on with the
// next one where it left off. While cooling down the showcase fill shows the time left.
//
// Grenades come from its pool (grenadePool, a child that leaves the character when the skill
// starts, so flying grenades do not move with it); without a pool each is made from
// grenadePrefab. Cooldown reductions that arrive after it was taken do not change it.

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/records/SkillUpgrades.h"
#include "game/skills/Skill.h"

namespace engine {
class Template;
}

namespace game {

class ObjectPool;

class LauncherSkill : public Skill {
 public:
  static void DescribeFields(engine::TypeBuilder<LauncherSkill>& r);

  LauncherSkill() = default;
  // Designer fields only.
  LauncherSkill(const LauncherSkill& other);

  const engine::Template* grenadePrefab = nullptr;
  // The pivot that turns toward the target: the parent of the launcher's mount.
  engine::Ref<engine::GameObject> rotatingObject;
  // Launch points, one per grenade of the largest volley.
  std::vector<engine::Ref<engine::GameObject>> muzzles;
  // Grenades per volley.
  int capacity = 1;
  // A target has been seen: lock-on is under way.
  bool aiming = false;
  // Seconds of lock-on before a ready launcher fires.
  float lockOnTargetTime = 0.5f;
  float lockTargetTimer = 0.0f;
  engine::Ref<engine::GameObject> randomEnemy;
  std::vector<LauncherSkillUpgrades> launcherUpgradeList;
  engine::Ref<ObjectPool> grenadePool;

  // Height of the point over the target the launcher aims at.
  static constexpr float kAimHeight = 10.0f;
  // Fraction of the way to the aim turned per second.
  static constexpr float kTurnRate = 5.0f;

  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;
  void UpgradeSkill() override;
  const std::string& GetDescriptionText() override;

 private:
  void LockOn();
  void Volley();

  bool warnedMuzzles_ = false;
};

}  // namespace game
