#pragma once
// Which arm an aimer drives; also picks the weapon's ammunition display.

#include <cstdint>

namespace game {

enum class ArmSide : int32_t {
  Right = 0,
  Left = 1,
};

}  // namespace game
