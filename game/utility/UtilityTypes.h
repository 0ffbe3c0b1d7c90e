#pragma once
// Registers the small behaviours designers attach to objects: self-destruction, the pulsing
// light, bobbing, texture scrolling and the exposure setting.

namespace game::utility {

void RegisterTypes();

}  // namespace game::utility
