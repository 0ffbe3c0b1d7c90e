#pragma once
// The damaging blast of missiles, grenades and mines: every collider tagged "Enemy" that enters its
// trigger volume takes `damage` once per entry (not critical); one that stays inside is not hit
// again. Its life starts each time it becomes active and lasts autoDestroyAfterXSec seconds of
// game time. Then it is retired the way it came:
//   - a blast from a pool's effect queue goes back to that pool (missile blasts);
//   - a blast sent out by its carrier (ReturnUnder: a pooled grenade's child) goes back under the
//     carrier, switched off, at the place it had there; destroyed instead once the carrier is gone;
//   - any other blast is destroyed.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
class SphereCollider;
}  // namespace engine

namespace game {

class ObjectPool;

class GrenadeExplosion : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<GrenadeExplosion>& r);

  GrenadeExplosion() = default;
  // Designer fields only.
  GrenadeExplosion(const GrenadeExplosion& other)
      : Component(other),
        autoDestroyAfterXSec(other.autoDestroyAfterXSec),
        explosionCollider(other.explosionCollider),
        damage(other.damage) {}

  // Seconds the blast lives from each activation.
  float autoDestroyAfterXSec = 0.4f;
  // The blast's trigger volume; its radius is the blast's reach.
  engine::Ref<engine::SphereCollider> explosionCollider;
  // Dealt to each enemy touched.
  int damage = 0;

  void OnEnable() override;
  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

  // The reach, for the mine's area upgrades.
  void SetRadius(float radius);
  // Told by the pool that made it: the blast returns there when its time is up.
  void SetObjectPoolObject(ObjectPool* pool);
  // The carrier sends the blast out (already detached): when its time is up it goes back under
  // `carrier` at `localPosition` / `localRotation`, switched off.
  void ReturnUnder(engine::Transform& carrier, engine::Vec3 localPosition, engine::Quat localRotation);
  // Ends the blast now, as its time running out would.
  void Retire();

 private:
  float age_ = 0.0f;
  engine::Ref<ObjectPool> pool_;
  engine::Ref<engine::GameObject> carrier_;
  engine::Vec3 carrierLocalPosition_{0.0f};
  engine::Quat carrierLocalRotation_{engine::kIdentity};
  bool sentOut_ = false;
};

}  // namespace game
