#pragma once
// The nova, an active skill: on every cooldown it blasts every regular enemy within skillRange of
// the hero for skillDamage (and plays its burst, when it has one), then the cooldown runs again.
// Its upgrades add to the blast's damage and radius; cooldown reductions shorten its cooldown
// (the shared multiplier applied to its uncut cooldown).

#include <vector>

#include "engine/core/Ref.h"
#include "game/records/SkillUpgrades.h"
#include "game/skills/Skill.h"

namespace engine {
class Collider;
class ParticleEmitter;
}  // namespace engine

namespace game {

class NovaSkill : public Skill {
 public:
  static void DescribeFields(engine::TypeBuilder<NovaSkill>& r);

  NovaSkill() = default;
  // Designer fields only.
  NovaSkill(const NovaSkill& other);

  std::vector<NovaSkillUpgrades> novaSkillUpgrades;
  // The blast's look; optional.
  engine::Ref<engine::ParticleEmitter> novaBurst;

  void OnStart() override;
  void Fire() override;
  void UpdateCooldownTime() override;
  void UpgradeSkill() override;
  const std::string& GetDescriptionText() override;

 private:
  std::vector<engine::Collider*> found_;
  // The template's cooldown, before any reduction.
  float uncutCooldown_ = 0.0f;
};

}  // namespace game
