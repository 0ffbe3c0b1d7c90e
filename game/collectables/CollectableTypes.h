#pragma once
// Registers the pick-ups, the experience gem, the electric-ball showcase and the coin purses.

namespace game::collectables {

void RegisterTypes();

}  // namespace game::collectables
