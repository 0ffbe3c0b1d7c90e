#pragma once

#include <cstdint>

namespace game {

// What a scene is, as its SceneSystem tells it; decides the start-up dispatch.
enum class SceneTypes : int32_t {
  None = 0,
  Logo = 1,
  Loading = 2,
  Game = 3,
  MainMenu = 4,
};

}  // namespace game
