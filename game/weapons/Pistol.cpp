/*
 * Adds display messages to the shared weapon steps: Fire reports the shot that empties the
 * magazine, and Reload reports progress until the refill. A missing display does not hold up
 * shooting or reloading.
 */
#include "game/weapons/Pistol.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Transform.h"
#include "game/hud/WeaponCanvasController.h"

namespace game {

DS_FIELDS(Pistol) {
  r.Doc("Hand weapon whose display shows the reload ring.");
  r.Base<Weapon>();
}

void Pistol::Fire() {
  engine::Transform* from = MuzzleTransform();
  if (!from) return;
  // The shot itself updates the rounds shown; the pistol's display also shows the reload ring.
  if (Shoot(*from) && ammo <= 0) {
    if (WeaponCanvasController* display = weaponCanvas.Get()) display->WeaponReloading();
  }
}

void Pistol::Reload() {
  // Runs before the display is looked up, so the reload advances without one.
  const bool refilled = ReloadStep();
  WeaponCanvasController* display = weaponCanvas.Get();
  if (!display) return;
  if (refilled) {
    display->Reloaded();
  } else if (reloadTime > 0.0f) {
    // The counter holds the time left: 0.5 of a reloadTime of 2 shows 0.75. The test above avoids
    // dividing by zero.
    display->ReloadIndicator(1.0f - reloadTimeCounter / reloadTime);
  }
}

engine::Transform* Pistol::GetMuzzle() { return MuzzleTransform(); }

void Pistol::SetMuzzleVFX(engine::ParticleEmitter* flash) { AttachMuzzleVFX(flash); }

}  // namespace game
