#pragma once
// One of the dragon's falling fireballs: created high above the arena, it falls straight onto its
// ground circle and bursts there: its explosion (a child until then) is set free and switched on,
// and the circle and the fireball are removed. From the boss spawn pool they go back there instead
// (the fireball once its burst is over), and a fireball handed out again has its explosion back.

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

  void OnStart() override;
  void OnEnable() override;
  void OnUpdate() override;

  void SetFireball(engine::GameObject* targetCircle);

 private:
  bool hasTarget_ = false;
  // Where the circle was last seen: a circle gone before the fireball lands still gets its burst.
  engine::Vec3 targetPoint_{0.0f};
  bool started_ = false;
  // Where the explosion sits under the fireball until its burst.
  engine::Vec3 explosionLocalPosition_{0.0f};
  engine::Quat explosionLocalRotation_ = engine::kIdentity;
};

}  // namespace game
