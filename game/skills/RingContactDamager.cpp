/*
 * Deals the stored damage when a collider tagged \"Enemy\" enters, finding its Enemy through
 * GetComponentInParent.
 */
#include "game/skills/RingContactDamager.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/enemies/Enemy.h"

namespace game {

void RingContactDamager::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("Enemy")) return;
  if (Enemy* enemy = other.gameObject().GetComponentInParent<Enemy>()) enemy->OnTakeDamage(damage, false);
}

}  // namespace game
