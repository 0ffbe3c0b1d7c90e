#pragma once
// An explosion effect object (a little enemy's blast, a dragon fireball's burst): its trigger
// volume, tagged "Explosion" or "BossExplosion", is what hurts the character (the character's own
// trigger handling deals the damage). Once its particles have died out it removes itself: it is
// switched off when it is reused (OnlyDeactivate), else destroyed.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Collider;
}

namespace game {

class ExplosionController : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<ExplosionController>& r);

  ExplosionController() = default;
  ExplosionController(const ExplosionController& other)
      : Component(other), explosionCollider(other.explosionCollider), OnlyDeactivate(other.OnlyDeactivate) {}

  // Seconds between the checks whether the particles are still alive.
  static constexpr float kCheckInterval = 0.5f;

  // The trigger volume; the character switches it off when it is hit, so it is switched on again
  // each time the explosion goes off.
  engine::Ref<engine::Collider> explosionCollider;
  // True: switched off when done (reused); false: destroyed.
  bool OnlyDeactivate = false;

  void OnEnable() override;

 private:
  engine::Routine CheckIfAlive();
};

}  // namespace game
