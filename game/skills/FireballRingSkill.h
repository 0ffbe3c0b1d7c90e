#pragma once
// The fireball ring, a passive skill: balls orbit the hero and burn every regular enemy they
// touch. The skill keeps the ring's damage per touch and hands it to the ring when it is taken
// and at every damage upgrade; its other upgrades widen the ring, speed it up or add a ball.

#include <vector>

#include "engine/core/Ref.h"
#include "game/records/SkillUpgrades.h"
#include "game/skills/PassiveSkill.h"

namespace game {

class FireballsController;

class FireballRingSkill : public PassiveSkill {
 public:
  static void DescribeFields(engine::TypeBuilder<FireballRingSkill>& r);

  // The ring's current damage per touch.
  float initialDamage = 0.0f;
  engine::Ref<FireballsController> fireballsController;
  std::vector<FireballUpgrades> fireballUpgrades;

  void ApplySkill() override;
  void UpgradeSkill() override;
  const std::string& GetDescriptionText() override;
};

}  // namespace game
