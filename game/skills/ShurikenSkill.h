#pragma once
// The shuriken skill, an active skill that runs its own loop: whenever enemies are within reach it
// takes one star off its ring and throws it at one of them (at most one a frame), and it refills
// the ring one star per reloadTime up to maxShurikenCount. Its reach is skillRange, its damage per
// star skillDamage. Nothing is thrown once the level is won or lost.

#include <vector>

#include "engine/core/Ref.h"
#include "game/records/SkillUpgrades.h"
#include "game/skills/Skill.h"

namespace engine {
class Collider;
}

namespace game {

class ShirukensParent;

class ShurikenSkill : public Skill {
 public:
  static void DescribeFields(engine::TypeBuilder<ShurikenSkill>& r);

  ShurikenSkill() = default;
  // Designer fields only.
  ShurikenSkill(const ShurikenSkill& other);

  // Stars the ring is refilled to.
  int maxShurikenCount = 1;
  // Seconds per refilled star.
  float reloadTime = 1.0f;
  float reloadTimer = 0.0f;
  bool reload = false;
  engine::Ref<ShirukensParent> shurikensParent;
  std::vector<ShurikenUpgrades> shurikenSkillUpgrades;

  void OnStart() override;
  void OnUpdate() override;
  void UpgradeSkill() override;
  const std::string& GetDescriptionText() override;

 private:
  std::vector<engine::Collider*> found_;
};

}  // namespace game
