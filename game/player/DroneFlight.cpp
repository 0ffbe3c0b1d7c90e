/*
 * Each function moves the drone by one frame's step, and those with an end condition report it as
 * a bool, so the caller keeps the phase flags and decides what comes next. Nothing is remembered
 * between calls.
 */
#include "game/player/DroneFlight.h"

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/player/PlayerDropFromDrone.h"

namespace game::drone_flight {

// The distance is measured after the move, so the frame that arrives already returns true.
bool Approach(engine::Transform& drone, engine::Vec3 target, float speed, float dt) {
  drone.SetPosition(engine::MoveTowards(drone.Position(), target, speed * dt));
  return engine::Distance(drone.Position(), target) < kArrivalDistance;
}

void Drop(engine::Component& drone, const char* who) {
  if (PlayerDropFromDrone* drop = drone.scene().FindObjectOfType<PlayerDropFromDrone>()) {
    drop->DropDrone();
  } else {
    drone.log().Warning(std::string(who) + " '" + drone.gameObject().name +
                        "': no PlayerDropFromDrone in the scene to drop");
  }
}

bool Climb(engine::Transform& drone, float speed, float dt) {
  // The target is one unit up, which also caps a single step at one unit. At speed 4 and 0.02 s
  // the step is 1.5 * 4 * 0.02 = 0.12.
  drone.SetPosition(
      engine::MoveTowards(drone.Position(), drone.Position() + engine::kUp, kClimbSpeedFactor * speed * dt));
  return drone.Position().y > kSwitchOffHeight;
}

bool ReachCharacter(engine::Transform& drone, engine::GameObject& character, float speed, float dt) {
  // Recomputed on every call, so the drone follows a character that moves. Stop calling after
  // true: the character then moves with the drone and the target would keep rising.
  const engine::Vec3 target = character.transform().Position() + engine::kUp * kPickUpHeight;
  if (!Approach(drone, target, speed, dt)) return false;
  character.transform().SetParent(&drone, true);
  return true;
}

void FlyOff(engine::Transform& drone, float dt) {
  const engine::Vec3 p = drone.Position();
  const engine::Vec3 f = drone.Forward();
  // The y of the target is a world height, not an offset from the drone. From height 3 with level
  // forward it lies 1 ahead and 7 up, so the path is steep at first and flattens near 10.
  drone.SetPosition(
      engine::MoveTowards(p, engine::Vec3(p.x + f.x, f.y + kFlyAwayHeight, p.z + f.z), kFlyAwaySpeed * dt));
}

}  // namespace game::drone_flight
