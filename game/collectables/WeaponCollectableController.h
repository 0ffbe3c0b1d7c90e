#pragma once
// A weapon stand placed in the arena: its rifle turns on the pedestal, and walking into it offers
// the stronger weapon for level coins (the rewarded-weapon menu). Taken, the stand goes dark, the
// character's weapons are upgraded, and this controller removes itself (the stand's object
// stays). Until then, every new entry offers it again.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace game {

class WeaponCollectableController : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<WeaponCollectableController>& r);

  WeaponCollectableController() = default;
  // Designer fields only: a copy's weapon is still there.
  WeaponCollectableController(const WeaponCollectableController& other);

  // Level coins, shown by the offer.
  int weaponPrice = 100;
  engine::Ref<engine::GameObject> collectableWeapon;
  engine::Ref<engine::GameObject> collectableVFX;
  // Degrees the weapon model turns each frame.
  float rotateSpeed = 1.5f;
  engine::Ref<engine::Collider> collectablecollider;
  bool collected = false;

  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

  // The offer was paid for: the character gets the weapon, the stand is used up.
  void WeaponCollected();
};

}  // namespace game
