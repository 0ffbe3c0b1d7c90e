/*
 * Flies the tutorial's drone through drop, climb, pick-up and departure. Each phase has a flag
 * that OnUpdate tests every frame, and a phase that finishes clears its own flag or sets the next
 * one. The climb is started by a timer and the pick-up by a flag set from outside.
 */
#include "game/tutorial/TutorialDrone.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/flow/EventManager.h"
#include "game/flow/GameManager.h"
#include "game/hud/UIManager.h"
#include "game/player/DroneFlight.h"

namespace game {

DS_FIELDS(TutorialDrone) {
  r.Doc("The tutorial's drone: drops the character at the whole drop point, climbs away, comes back to take it.");
  r.Field("moveSpeed", &TutorialDrone::moveSpeed).Min(0).Doc("units per second");
  r.Field("targetPosition", &TutorialDrone::targetPosition).Doc("drop point (x, y and z)");
  r.Field("playerDropped", &TutorialDrone::playerDropped).Doc("true: the tutorial starts without a drop");
  r.Field("playerTransform", &TutorialDrone::playerTransform).Required().Doc("the character");
}

void TutorialDrone::OnUpdate() {
  const float dt = engine().time().DeltaTime();
  // These are separate tests, not a chain: when FlyToPlayer reaches the character it sets flyAway,
  // and the departure begins in the same frame.
  if (!playerDropped) FlyToDropPoint(dt);
  if (moveAway) ClimbAway(dt);
  if (goToPlayer) FlyToPlayer(dt);
  if (flyAway) FlyAwayWithPlayer(dt);
}

void TutorialDrone::FlyToDropPoint(float dt) {
  if (!drone_flight::Approach(transform(), targetPosition, moveSpeed, dt)) return;
  // Ends this phase, so the drop and the timer below happen once.
  playerDropped = true;
  drone_flight::Drop(*this, "TutorialDrone");
  Invoke(
      [self = engine::Ref<TutorialDrone>(this)] {
        if (TutorialDrone* drone = self.Get()) drone->EnableMoveAwayMovement();
      },
      drone_flight::kMoveAwayDelay);
}

void TutorialDrone::ClimbAway(float dt) {
  if (!drone_flight::Climb(transform(), moveSpeed, dt)) return;
  // Cleared before the object is switched off, so the climb does not resume if the object is
  // activated again.
  moveAway = false;
  gameObject().SetActive(false);
}

void TutorialDrone::FlyToPlayer(float dt) {
  engine::GameObject* player = playerTransform.Get();
  // Without a character the drone stays in this phase and tries again next frame.
  if (!player || !drone_flight::ReachCharacter(transform(), *player, moveSpeed, dt)) return;
  goToPlayer = false;
  flyAway = true;
}

void TutorialDrone::FlyAwayWithPlayer(float dt) {
  drone_flight::FlyOff(transform(), dt);
  // The flight goes on every frame, but the win, the end panel and the event must come only once.
  if (levelEndRaised_) return;
  levelEndRaised_ = true;
  if (GameManager* session = GameManager::instance.Get()) session->didWin = true;
  if (UIManager* display = UIManager::instance.Get()) display->EnableEndGamePanel();
  EventManager::FinishTheLevel();
}

}  // namespace game
