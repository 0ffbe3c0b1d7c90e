/*
 * Turns an attack kind into fixed text without allocating; a value outside the enum gives
 * "AttackType?" instead of failing.
 */
#include "game/bosses/AttackType.h"

namespace game {

std::string_view AttackTypeName(AttackType type) {
  switch (type) {
    case AttackType::MeleeAttack: return "MeleeAttack";
    case AttackType::AreaAttack: return "AreaAttack";
    case AttackType::AreaFallAttack: return "AreaFallAttack";
    case AttackType::LittleEnemiesSpawnAttack: return "LittleEnemiesSpawnAttack";
    case AttackType::RangeAttack: return "RangeAttack";
  }
  return "AttackType?";
}

}  // namespace game
