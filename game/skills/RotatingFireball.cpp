#include "game/skills/RotatingFireball.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/enemies/Enemy.h"

namespace game {

DS_FIELDS(RotatingFireball) { r.Doc("A fireball of the ring: hurts every enemy tagged \"Enemy\" it touches."); }

void RotatingFireball::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("Enemy")) return;
  if (Enemy* enemy = other.gameObject().GetComponentInParent<Enemy>()) enemy->OnTakeDamage(damage, false);
}

}  // namespace game
