#pragma once
// The base of every damageable enemy: weapons, skills and explosions find the Enemy on the object
// their trigger volume touched and call OnTakeDamage; the enemy's own kind decides what happens.
// Regular enemies are told apart from little enemies and bosses by tag.

#include "engine/core/Component.h"

namespace game {

class Enemy : public engine::Component {
 public:
  virtual void OnTakeDamage(float /*damageAmount*/, bool /*criticHit*/) {}
};

}  // namespace game
