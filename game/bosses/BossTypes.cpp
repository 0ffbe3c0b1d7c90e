/*
 * Makes the attack kinds and the boss and leg components known to the shared registry that
 * engine::Types() returns, in one call and with no state of its own.
 */
#include "game/bosses/BossTypes.h"

#include "engine/content/Registry.h"
#include "game/bosses/AlienBoss.h"
#include "game/bosses/AttackType.h"
#include "game/bosses/BossEnemy.h"
#include "game/bosses/DragonBoss.h"
#include "game/bosses/GalaxyRobotBoss.h"
#include "game/bosses/MimicAttackLeg.h"
#include "game/bosses/MimicBoss.h"
#include "game/bosses/MimicBossAttackLeg.h"
#include "game/bosses/SpiderBoss.h"

namespace game::bosses {

void RegisterTypes() {
  auto& r = engine::Types();
  // Each pair ties a text name to its enumerator, and the two are spelled alike. The list is
  // written by hand, so a kind added to AttackType is not registered until it gets a pair here.
  r.RegisterEnum<AttackType>("AttackType", {{"MeleeAttack", AttackType::MeleeAttack},
                                            {"AreaAttack", AttackType::AreaAttack},
                                            {"AreaFallAttack", AttackType::AreaFallAttack},
                                            {"LittleEnemiesSpawnAttack", AttackType::LittleEnemiesSpawnAttack},
                                            {"RangeAttack", AttackType::RangeAttack}});
  r.RegisterComponent<GalaxyRobotBoss>();
  r.RegisterComponent<AlienBoss>();
  r.RegisterComponent<SpiderBoss>();
  r.RegisterComponent<DragonBoss>();
  r.RegisterComponent<MimicBoss>();
  r.RegisterComponent<MimicAttackLeg>();
  r.RegisterComponent<MimicBossAttackLeg>();
}

}  // namespace game::bosses
