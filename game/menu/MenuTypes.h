#pragma once

namespace game::menu {

// Registers the hub's behaviours.
void RegisterTypes();

}  // namespace game::menu
