#pragma once

namespace game::flow {

// Registers the game-flow components, the level data record and SceneTypes with the content registry.
void RegisterTypes();

}  // namespace game::flow
