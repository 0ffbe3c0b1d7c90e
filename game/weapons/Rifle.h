#pragma once
// The stronger weapon sold at the weapon stand. Its display shows no reload ring: only the rounds
// left are shown.

#include "game/weapons/Weapon.h"

namespace game {

class Rifle : public Weapon {
 public:
  static void DescribeFields(engine::TypeBuilder<Rifle>& r);

  void Fire() override;
  void Reload() override;
  engine::Transform* GetMuzzle() override;
  void SetMuzzleVFX(engine::ParticleEmitter* flash) override;
};

}  // namespace game
