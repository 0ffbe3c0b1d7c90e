#include "game/bosses/BossTypes.h"

#include "engine/content/Registry.h"
#include "game/bosses/AttackType.h"
#include "game/bosses/BossEnemy.h"
#include "game/bosses/GalaxyRobotBoss.h"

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

namespace game::bosses {

void RegisterTypes() {
  auto& r = engine::Types();
  r.RegisterEnum<AttackType>("AttackType", {{"MeleeAttack", AttackType::MeleeAttack},
                                            {"AreaAttack", AttackType::AreaAttack},
                                            {"AreaFallAttack", AttackType::AreaFallAttack},
                                            {"LittleEnemiesSpawnAttack", AttackType::LittleEnemiesSpawnAttack},
                                            {"RangeAttack", AttackType::RangeAttack}});
  r.RegisterComponent<GalaxyRobotBoss>();
}

}  // namespace game::bosses
