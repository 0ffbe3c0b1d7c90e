/*
 * Offers a weapon when the character's body enters the stand and hands it over once the offer is
 * accepted. OnTriggerEnter only opens the window and passes this controller along; it changes no
 * state, so the stand stays available if the offer is declined. WeaponCollected does the rest: it
 * closes the stand, upgrades the character's weapons and removes the component. The price is not
 * checked or charged here.
 */
#include "game/collectables/WeaponCollectableController.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/hud/UIManager.h"
#include "game/player/PlayerController.h"
#include "game/weapons/WeaponUser.h"

namespace game {

DS_FIELDS(WeaponCollectableController) {
  r.Doc("A weapon stand: walking into it offers the stronger weapon for level coins.");
  r.Field("weaponPrice", &WeaponCollectableController::weaponPrice).Min(0).Doc("price in level coins");
  r.Field("collectableWeapon", &WeaponCollectableController::collectableWeapon).Doc("the turning weapon model");
  r.Field("collectableVFX", &WeaponCollectableController::collectableVFX).Doc("the stand's effect");
  r.Field("rotateSpeed", &WeaponCollectableController::rotateSpeed).Doc("degrees the model turns each frame");
  r.Field("collectablecollider", &WeaponCollectableController::collectablecollider)
      .Required()
      .Doc("the stand's trigger volume");
}

WeaponCollectableController::WeaponCollectableController(const WeaponCollectableController& other)
    : Component(other),
      weaponPrice(other.weaponPrice),
      collectableWeapon(other.collectableWeapon),
      collectableVFX(other.collectableVFX),
      rotateSpeed(other.rotateSpeed),
      collectablecollider(other.collectablecollider) {}

void WeaponCollectableController::OnUpdate() {
  if (engine::GameObject* model = collectableWeapon.Get()) {
    // The turn is per frame and not scaled by time: 1.5 degrees at 60 frames per second makes 90
    // degrees per second.
    model->transform().Rotate(engine::Vec3(0.0f, 1.0f, 0.0f), rotateSpeed);
  }
}

void WeaponCollectableController::OnTriggerEnter(engine::Collider& other) {
  // The character's body: its collector's trigger sphere, also tagged "Player", would offer twice.
  if (collected || !other.CompareTag("Player") || other.IsTrigger()) return;
  if (UIManager* hud = UIManager::instance.Get()) {
    hud->EnableRewardedWeaponWindow(this);
  } else {
    log().Warning("WeaponCollectableController: no heads-up display to offer the weapon");
  }
}

void WeaponCollectableController::WeaponCollected() {
  // A second report must not upgrade the weapons twice, so the flag is checked and set before
  // anything else happens.
  if (collected) return;
  collected = true;
  // With the volume off, the used stand gets no further entries. Each of the three parts is
  // optional here, so a stand with no effect or model still works.
  if (engine::Collider* volume = collectablecollider.Get()) volume->SetEnabled(false);
  if (engine::GameObject* vfx = collectableVFX.Get()) vfx->SetActive(false);
  if (engine::GameObject* model = collectableWeapon.Get()) model->SetActive(false);
  WeaponUser* weapons = nullptr;
  if (PlayerController* hero = PlayerController::Instance.Get())
    weapons = hero->gameObject().GetComponent<WeaponUser>();
  // The WeaponUser on the character's own object comes first; the scene-wide search is a fallback
  // for when there is no PlayerController or its object carries none.
  if (!weapons) weapons = scene().FindObjectOfType<WeaponUser>();
  if (weapons) {
    weapons->UpgradeWeaponFromCollectable();
  } else {
    log().Warning("WeaponCollectableController: no WeaponUser on the character; the weapon was lost");
  }
  // Only this component goes, which also ends the turning in OnUpdate. It is removed even when no
  // WeaponUser was found.
  scene().DestroyComponent(this);
}

}  // namespace game
