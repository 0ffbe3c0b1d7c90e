#pragma once

namespace game::hud {

// Registers the heads-up display's components with the content registry.
void RegisterTypes();

}  // namespace game::hud
