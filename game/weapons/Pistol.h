#pragma once
// The starting weapon. Its ammunition display shows the reload ring: the display is told when the
// magazine empties, how far each reload has come and when it is done.

#include "game/weapons/Weapon.h"

namespace game {

class Pistol : public Weapon {
 public:
  static void DescribeFields(engine::TypeBuilder<Pistol>& r);

  void Fire() override;
  void Reload() override;
  engine::Transform* GetMuzzle() override;
  void SetMuzzleVFX(engine::ParticleEmitter* flash) override;
};

}  // namespace game
