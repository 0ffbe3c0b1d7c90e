#pragma once
// A contact damager for stars that wait on the shuriken ring: a regular enemy entering its trigger
// volume takes `damage`. The shuriken skill gives it no damage of its own, so the star template
// leaves it out; a designer may put it on a ring object and set its damage in code.

#include "engine/core/Component.h"

namespace engine {
class Collider;
}

namespace game {

class RotatingShiruken : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<RotatingShiruken>& r);

  void SetDamage(float newDamage) { damage = newDamage; }
  float Damage() const { return damage; }

  void OnTriggerEnter(engine::Collider& other) override;

 private:
  float damage = 0.0f;
};

}  // namespace game
