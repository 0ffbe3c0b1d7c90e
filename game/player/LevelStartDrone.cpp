/*
 * Runs the level drone's phases from four flags, with the movement itself done in drone_flight.
 * Reaching the drop point schedules the climb through a delayed call, while the return trip waits
 * for EnableDroneToTakePlayer. A level that starts with playerDropped set skips both the drop and
 * the climb.
 */
#include "game/player/LevelStartDrone.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/flow/EventManager.h"
#include "game/hud/UIManager.h"
#include "game/player/DroneFlight.h"

namespace game {

DS_FIELDS(LevelStartDrone) {
  r.Field("moveSpeed", &LevelStartDrone::moveSpeed).Min(0).Doc("units per second");
  r.Field("targetPosition", &LevelStartDrone::targetPosition).Doc("drop point; x is not used");
  r.Field("playerDropped", &LevelStartDrone::playerDropped).Doc("true: the level starts without a drop");
  r.Field("playerTransform", &LevelStartDrone::playerTransform).Required().Doc("the character");
}

void LevelStartDrone::OnUpdate() {
  const float dt = engine().time().DeltaTime();
  if (!playerDropped) FlyToDropPoint(dt);
  if (moveAway) ClimbAway(dt);
  // Tested before flyAway, so the frame that picks the character up also makes the first fly-away
  // step and ends the level.
  if (goToPlayer) FlyToPlayer(dt);
  if (flyAway) FlyAwayWithPlayer(dt);
}

void LevelStartDrone::EnableDroneToTakePlayer() { goToPlayer = true; }

void LevelStartDrone::EnableMoveAwayMovement() { moveAway = true; }

void LevelStartDrone::FlyToDropPoint(float dt) {
  // Only the drop point's y and z count: the drone keeps its own x.
  if (!drone_flight::Approach(transform(), engine::Vec3(transform().Position().x, targetPosition.y, targetPosition.z),
                              moveSpeed, dt))
    return;
  // Ends the approach, so the drop and its delayed call happen once.
  playerDropped = true;
  drone_flight::Drop(*this, "LevelStartDrone");
  Invoke(
      [self = engine::Ref<LevelStartDrone>(this)] {
        // The reference is resolved when the delay ends, and a drone that no longer exists is
        // skipped.
        if (LevelStartDrone* drone = self.Get()) drone->EnableMoveAwayMovement();
      },
      drone_flight::kMoveAwayDelay);
}

void LevelStartDrone::ClimbAway(float dt) {
  if (!drone_flight::Climb(transform(), moveSpeed, dt)) return;
  // Cleared before switching off; otherwise the drone would resume climbing when it is switched
  // back on.
  moveAway = false;
  gameObject().SetActive(false);
}

void LevelStartDrone::FlyToPlayer(float dt) {
  engine::GameObject* player = playerTransform.Get();
  // Without a character goToPlayer stays set and the flight is tried again next frame.
  if (!player || !drone_flight::ReachCharacter(transform(), *player, moveSpeed, dt)) return;
  goToPlayer = false;
  flyAway = true;
}

void LevelStartDrone::FlyAwayWithPlayer(float dt) {
  drone_flight::FlyOff(transform(), dt);
  // The flight goes on every frame, but the end panel and the finish event must come only once.
  if (levelEndRaised_) return;
  levelEndRaised_ = true;
  if (UIManager* display = UIManager::instance.Get()) display->EnableEndGamePanel();
  EventManager::FinishTheLevel();
}

}  // namespace game
