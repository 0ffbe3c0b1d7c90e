/*
 * Makes the arena's fog and mesh generator components, and the enum for fog sides, known to the
 * shared type registry.
 */
#include "game/arena/ArenaTypes.h"

#include "engine/content/Registry.h"
#include "game/arena/CircleMeshGenerator.h"
#include "game/arena/DynamicRectangleMeshGenerator.h"
#include "game/arena/FogObjectsController.h"
#include "game/arena/FogSide.h"
#include "game/arena/ShrinkFog.h"

namespace game::arena {

void RegisterTypes() {
  auto& r = engine::Types();
  // Names are spelled out because the language cannot list enumerators; a new FogSide value needs
  // its own pair.
  r.RegisterEnum<FogSide>("FogSide", {{"Forward", FogSide::Forward},
                                      {"Backward", FogSide::Backward},
                                      {"Right", FogSide::Right},
                                      {"Left", FogSide::Left}});
  r.RegisterComponent<ShrinkFog>();
  r.RegisterComponent<FogObjectsController>();
  r.RegisterComponent<CircleMeshGenerator>();
  r.RegisterComponent<DynamicRectangleMeshGenerator>();
}

}  // namespace game::arena
