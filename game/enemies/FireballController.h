#pragma once
// One of the dragon's falling fireballs: created high above the arena, it falls straight onto its
// ground circle and bursts there: its explosion (a child until then) is set free and switched on,
// and the circle and the fireball are destroyed.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace game {

class FireballController : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<FireballController>& r);

  FireballController() = default;
  FireballController(const FireballController& other)
      : Component(other), fireballSpeed(other.fireballSpeed), explosionPrefab(other.explosionPrefab) {}

  // The fireball bursts once it is this close to its circle, units.
  static constexpr float kBurstDistance = 0.5f;

  // Units per second.
  float fireballSpeed = 0.0f;
  // The burst: a child of the fireball until then.
  engine::Ref<engine::GameObject> explosionPrefab;
  // The ground circle it falls onto.
  engine::Ref<engine::GameObject> targetCircle;

  void OnUpdate() override;

  void SetFireball(engine::GameObject* targetCircle);

 private:
  bool hasTarget_ = false;
  // Where the circle was last seen: a circle gone before the fireball lands still gets its burst.
  engine::Vec3 targetPoint_{0.0f};
};

}  // namespace game
