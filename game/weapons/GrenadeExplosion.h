#pragma once
// The damaging blast of the skills' area weapons (mines, grenades, missiles). From the moment it is
// switched on it lives autoDestroyAfterXSec seconds of game time; every collider tagged "Enemy"
// that enters its trigger volume meanwhile takes `damage` once per entry (an enemy that stays
// inside is not hit again). Then it is destroyed, or, when an owner that reuses it has said so
// (a pooled mine), handed back to that owner instead; a reused blast lives its full time again
// at every switch-on.

#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
}

namespace game {

class GrenadeExplosion : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<GrenadeExplosion>& r);

  // Takes a spent blast back; false when the owner is gone (the blast is then destroyed).
  using Keeper = engine::InplaceFunction<bool(GrenadeExplosion&), 32>;

  GrenadeExplosion() = default;
  // Designer fields only.
  GrenadeExplosion(const GrenadeExplosion& other)
      : Component(other),
        autoDestroyAfterXSec(other.autoDestroyAfterXSec),
        explosionCollider(other.explosionCollider),
        damage(other.damage) {}

  // Seconds the blast lives once switched on.
  float autoDestroyAfterXSec = 0.5f;
  // The blast's trigger volume.
  engine::Ref<engine::Collider> explosionCollider;
  // Dealt to each enemy touched.
  int damage = 0;

  void OnEnable() override;
  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

  // From now on the spent blast goes to `keeper` instead of being destroyed.
  void KeepWhenSpent(Keeper keeper) { keeper_ = std::move(keeper); }
  // Seconds left before the blast is spent.
  float Remaining() const { return remaining_; }

 private:
  float remaining_ = 0.0f;
  Keeper keeper_;
};

}  // namespace game
