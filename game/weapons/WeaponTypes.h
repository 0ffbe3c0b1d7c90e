#pragma once

namespace game::weapons {

// Registers the hand weapons, their holder and sounds, the bullets and the hit effect with the
// content registry.
void RegisterTypes();

}  // namespace game::weapons
