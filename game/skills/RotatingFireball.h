#pragma once
// One burning ball of the fireball ring: every regular enemy that enters its trigger volume takes
// the ring's current damage. The ball is never used up; it hits again on every new entry.
// Bosses' own tags and little enemies are passed through.

#include "engine/core/Component.h"

namespace engine {
class Collider;
}

namespace game {

class RotatingFireball : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<RotatingFireball>& r);

  void SetDamage(float newDamage) { damage = newDamage; }
  float Damage() const { return damage; }

  void OnTriggerEnter(engine::Collider& other) override;

 private:
  float damage = 0.0f;
};

}  // namespace game
