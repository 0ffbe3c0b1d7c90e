#include "game/weapons/Pistol.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Transform.h"

namespace game {

DS_FIELDS(Pistol) {
  r.Doc("Hand weapon whose display shows the reload ring.");
  r.Base<Weapon>();
}

void Pistol::Fire() {
  engine::Transform* from = MuzzleTransform();
  if (!from) return;
  Shoot(*from);
  // The display's UpdateText(ammo), and WeaponReloading() once the magazine is empty, are called
  // here once the ammunition display exists.
}

void Pistol::Reload() {
  ReloadStep();
  // The display's ReloadIndicator(1 - reloadTimeCounter / reloadTime) while reloading and
  // Reloaded() at the refill are called here once the ammunition display exists.
}

engine::Transform* Pistol::GetMuzzle() { return MuzzleTransform(); }

void Pistol::SetMuzzleVFX(engine::ParticleEmitter* flash) { AttachMuzzleVFX(flash); }

}  // namespace game
