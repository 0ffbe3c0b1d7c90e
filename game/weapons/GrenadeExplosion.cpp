#include "game/weapons/GrenadeExplosion.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "game/enemies/Enemy.h"

namespace game {

DS_FIELDS(GrenadeExplosion) {
  r.Doc("A blast of the skills' area weapons: hurts each enemy entering it once, for a time.");
  r.Field("autoDestroyAfterXSec", &GrenadeExplosion::autoDestroyAfterXSec)
      .Min(0)
      .Doc("seconds the blast lives once switched on");
  r.Field("explosionCollider", &GrenadeExplosion::explosionCollider).Doc("the blast's trigger volume");
  r.Field("damage", &GrenadeExplosion::damage).Min(0).Doc("dealt to each enemy that enters; set by its weapon");
}

void GrenadeExplosion::OnEnable() { remaining_ = autoDestroyAfterXSec; }

void GrenadeExplosion::OnUpdate() {
  remaining_ -= engine().time().DeltaTime();
  if (remaining_ > 0.0f) return;
  if (keeper_ && keeper_(*this)) return;
  scene().Destroy(&gameObject());
}

void GrenadeExplosion::OnTriggerEnter(engine::Collider& other) {
  // Regular enemies and the bosses' hit colliders; little enemies and everything else are spared.
  if (!other.CompareTag("Enemy")) return;
  if (Enemy* enemy = other.gameObject().GetComponentInParent<Enemy>()) {
    enemy->OnTakeDamage(static_cast<float>(damage), false);
  }
}

}  // namespace game
