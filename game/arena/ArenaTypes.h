#pragma once
// Registers the fog walls, their controller, the ground-marker mesh builders and the FogSide enum.

namespace game::arena {

void RegisterTypes();

}  // namespace game::arena
