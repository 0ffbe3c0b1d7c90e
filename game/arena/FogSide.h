#pragma once
// Which fog wall this is, and so along which world axis it closes in: Forward and Backward along z,
// Right and Left along x.

#include <cstdint>

namespace game {

enum class FogSide : int32_t {
  Forward = 0,
  Backward = 1,
  Right = 2,
  Left = 3,
};

}  // namespace game
