/*
 * Adds the character's movement, targeting, aiming, drone and ultimate components to the shared
 * type registry, along with the enum for the arm's side.
 */
#include "game/player/PlayerTypes.h"

#include "engine/content/Registry.h"
#include "game/player/Aimer.h"
#include "game/player/ArmSide.h"
#include "game/player/Drone.h"
#include "game/player/DronePropellar.h"
#include "game/player/LevelStartDrone.h"
#include "game/player/PlayerDropFromDrone.h"
#include "game/player/PlayerEnemyDetection.h"
#include "game/player/PlayerMovement.h"
#include "game/player/SphereUlti.h"
#include "game/player/Ulti.h"

namespace game::player {

void RegisterTypes() {
  auto& r = engine::Types();
  // The strings are the names registered for the enum's values, so renaming one affects content
  // that uses the old name.
  r.RegisterEnum<ArmSide>("ArmSide", {{"Right", ArmSide::Right}, {"Left", ArmSide::Left}});
  r.RegisterComponent<PlayerMovement>();
  r.RegisterComponent<PlayerEnemyDetection>();
  r.RegisterComponent<Aimer>();
  r.RegisterComponent<PlayerDropFromDrone>();
  r.RegisterComponent<LevelStartDrone>();
  r.RegisterComponent<Drone>();
  r.RegisterComponent<DronePropellar>();
  r.RegisterComponent<Ulti>();
  r.RegisterComponent<SphereUlti>();
}

}  // namespace game::player
