#pragma once
// The frost aura, a passive skill: a field around the hero that hurts every enemy inside it once
// per pulse, every damageStep seconds. The visible field grows with the range upgrades, and the
// damage radius follows it: range = 8 × the field's scale (its mesh is 8 units wide at scale 1).
// Every enemy collider on enemyLayer is hit, whatever its tag.

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/records/SkillUpgrades.h"
#include "game/skills/PassiveSkill.h"

namespace engine {
class Collider;
}

namespace game {

class FrostAuroSkill : public PassiveSkill {
 public:
  static void DescribeFields(engine::TypeBuilder<FrostAuroSkill>& r);

  FrostAuroSkill() = default;
  // Designer fields only.
  FrostAuroSkill(const FrostAuroSkill& other);

  uint32_t enemyLayer = 0;
  // Damage radius, units.
  float range = 4.0f;
  // Per pulse.
  float damage = 0.0f;
  // Seconds between pulses.
  float damageStep = 0.5f;
  float damageCounter = 0.0f;
  // The visible field, scaled with the range.
  engine::Ref<engine::GameObject> electricField;
  std::vector<FrostAuraUpgrades> frostauraUpgrades;

  void OnStart() override;
  void OnUpdate() override;
  void UpgradeSkill() override;
  const std::string& GetDescriptionText() override;

 private:
  void Pulse();
  std::vector<engine::Collider*> found_;
};

}  // namespace game
