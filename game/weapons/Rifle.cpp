#include "game/weapons/Rifle.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace game {

DS_FIELDS(Rifle) {
  r.Doc("Hand weapon whose display shows no reload ring.");
  r.Base<Weapon>();
}

void Rifle::Fire() {
  // The muzzle recorded at set-up: the same transform as the muzzle.
  engine::GameObject* from = originalMuzzleTransform.Get();
  if (!from) return;
  // The shot updates the rounds shown; the rifle's display shows no reload ring.
  Shoot(from->transform());
}

void Rifle::Reload() { ReloadStep(); }

engine::Transform* Rifle::GetMuzzle() { return MuzzleTransform(); }

void Rifle::SetMuzzleVFX(engine::ParticleEmitter* flash) { AttachMuzzleVFX(flash); }

}  // namespace game
