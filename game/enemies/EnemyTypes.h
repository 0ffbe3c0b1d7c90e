#pragma once

namespace game::enemies {

// Registers the pools, the enemies, the spawner and the enemy-pattern record with the content
// registry.
void RegisterTypes();

}  // namespace game::enemies
