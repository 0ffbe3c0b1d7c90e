/*
 * Holds two numbers, the rounds left and the magazine size, and writes them to one label as
 * "left/size". UpdateText and SetMagazine store their value first, then leave the writing to
 * UpdateTextAfterUpdateMagazine. A reload goes through WeaponReloading, ReloadIndicator and
 * Reloaded in that order. Widgets are looked up at each use, so a missing one skips only its own
 * part.
 */
#include "game/hud/WeaponCanvasController.h"

#include <string>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/Text.h"

namespace game {

DS_FIELDS(WeaponCanvasController) {
  r.Doc("Ammunition display of one weapon side: rounds left over the magazine, and the reload ring.");
  r.Field("ammoText", &WeaponCanvasController::ammoText);
  r.Field("lockedImageParent", &WeaponCanvasController::lockedImageParent).Doc("group shown while reloading");
  r.Field("lockedImageRadialFill", &WeaponCanvasController::lockedImageRadialFill).Doc("the reload ring");
  r.Field("unlockedImage", &WeaponCanvasController::unlockedImage);
}

void WeaponCanvasController::SetRing(float value) {
  if (engine::Image* ring = lockedImageRadialFill.Get()) ring->SetFillAmount(value);
}

void WeaponCanvasController::WeaponReloading() {
  if (engine::GameObject* locked = lockedImageParent.Get()) locked->SetActive(true);
  SetRing(0.0f);
}

void WeaponCanvasController::ReloadIndicator(float value) { SetRing(value); }

void WeaponCanvasController::Reloaded() {
  SetRing(0.0f);
  if (engine::GameObject* locked = lockedImageParent.Get()) locked->SetActive(false);
  // The refill uses the stored size, so with a magazine of 30 the label returns to "30/30".
  UpdateText(magazine);
}

void WeaponCanvasController::SetTextAtStart(int /*currentAmmo*/) {}

void WeaponCanvasController::UpdateText(int ammo) {
  currentAmmo = ammo;
  UpdateTextAfterUpdateMagazine();
}

void WeaponCanvasController::UpdateTextAfterUpdateMagazine() {
  if (engine::Text* text = ammoText.Get()) text->SetText(std::to_string(currentAmmo) + "/" + std::to_string(magazine));
}

void WeaponCanvasController::SetMagazine(int totalAmmo) {
  // A new size also fills the magazine: with 12 of 20 left, SetMagazine(30) gives "30/30".
  magazine = currentAmmo = totalAmmo;
  UpdateTextAfterUpdateMagazine();
}

}  // namespace game
