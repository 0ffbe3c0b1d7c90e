#pragma once

namespace game::player {

// Registers the character's movement, detection, aiming and drop-in, and the drones, with the
// content registry.
void RegisterTypes();

}  // namespace game::player
