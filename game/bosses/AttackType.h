#pragma once
// The special attacks a boss can be given to choose from. MeleeAttack is listed so that a designer
// can make a boss skip a turn now and then: strikes come from the chase, never from the choice.

#include <cstdint>
#include <string_view>

namespace game {

enum class AttackType : int32_t {
  MeleeAttack = 0,
  AreaAttack = 1,
  AreaFallAttack = 2,
  LittleEnemiesSpawnAttack = 3,
  RangeAttack = 4,
};

// The kind's name as written in content and in the "... performed" log line.
std::string_view AttackTypeName(AttackType type);

}  // namespace game
