#pragma once
// What a contact damager on one of the orbit rings does: every regular enemy that enters its
// trigger volume takes `damage`. It is never used up and hits again on every new entry; bosses'
// own tags and little enemies are passed through. The ring objects name it by their own type.

#include "engine/core/Component.h"

namespace engine {
class Collider;
}

namespace game {

class RingContactDamager : public engine::Component {
 public:
  void SetDamage(float newDamage) { damage = newDamage; }
  float Damage() const { return damage; }

  void OnTriggerEnter(engine::Collider& other) override;

 protected:
  RingContactDamager() = default;

 private:
  float damage = 0.0f;
};

}  // namespace game
