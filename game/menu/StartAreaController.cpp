/*
 * Turns standing in the start zone into the departure for the level. The trigger callbacks start
 * and cancel the wait, OnUpdate advances it and fills the ring, and CallDrone ends it. CallDrone
 * sends the drone, hides the joystick, plays the hanging pose and hands over to MainMenuManager
 * for the banner and the level load.
 */
#include "game/menu/StartAreaController.h"

#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/anim/Animator.h"
#include "engine/core/ui/Image.h"
#include "engine/physics/Collider.h"
#include "game/menu/MainMenuManager.h"
#include "game/player/Drone.h"
#include "game/player/PlayerMovement.h"

namespace game {

DS_FIELDS(StartAreaController) {
  r.Doc("The hub's start zone: its ring fills while the character stands in it, then the drone comes.");
  r.Field("waitTime", &StartAreaController::waitTime).Min(0).Doc("seconds the character must stand in the zone");
  r.Field("fillImage", &StartAreaController::fillImage).Required().Doc("the ring (an image with a fill fraction)");
  r.Field("joystickCanvas", &StartAreaController::joystickCanvas).Required().Doc("the joystick layer");
  r.Field("transportDrone", &StartAreaController::transportDrone).Required().Doc("the menu's drone");
}

void StartAreaController::SetFill(float amount) {
  if (engine::Image* image = fillImage.Get()) image->SetFillAmount(amount);
}

void StartAreaController::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("Player")) return;
  characterIsIn = true;
  waitTimer = 0.0f;
  SetFill(0.0f);
  // The character is remembered for CallDrone; a collider without a PlayerMovement above it leaves
  // the earlier one in place.
  if (auto* movement = other.gameObject().GetComponentInParent<PlayerMovement>()) character_ = movement;
}

void StartAreaController::OnTriggerExit(engine::Collider& other) {
  if (!other.CompareTag("Player")) return;
  characterIsIn = false;
  waitTimer = 0.0f;
  SetFill(0.0f);
}

void StartAreaController::OnUpdate() {
  // After the drone has been called the zone stays idle, even if the character steps in again.
  if (droneOnTheWay || !characterIsIn) return;
  waitTimer += engine().time().DeltaTime();
  SetFill(waitTime > 0.0f ? waitTimer / waitTime : 1.0f);
  // The comparison is strict, so a waitTime of 0 calls the drone on the first frame that adds
  // time.
  if (waitTimer > waitTime) CallDrone();
}

void StartAreaController::CallDrone() {
  waitTimer = 0.0f;
  characterIsIn = false;
  // Set before anything else is started, this flag keeps the departure from running twice.
  droneOnTheWay = true;
  if (Drone* drone = transportDrone.Get()) drone->goToPlayerHead = true;
  if (engine::GameObject* joystick = joystickCanvas.Get()) joystick->SetActive(false);
  PlayerMovement* character = character_.Get();
  // If no character was remembered or it is gone, the scene is searched for one.
  if (!character) character = scene().FindObjectOfType<PlayerMovement>();
  if (character) {
    if (auto* animator = character->gameObject().GetComponentInChildren<engine::Animator>())
      animator->SetTrigger("Hang");
  }
  if (MainMenuManager* menu = MainMenuManager::Instance.Get()) {
    menu->EnableBattleVSPanel();
  } else {
    log().Warning("StartAreaController: no MainMenuManager in the scene; the level is not loaded");
  }
}

}  // namespace game
