#pragma once
// The game's entry into the engine: registers the game's component and record types.

namespace engine {
class Engine;
}

namespace game {

void RegisterGameTypes();

}  // namespace game
