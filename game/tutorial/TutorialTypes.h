#pragma once

namespace game::tutorial {

// Registers the tutorial's components with the content registry.
void RegisterTypes();

}  // namespace game::tutorial
