/*
 * Gathers the type registration of the game's areas into one call, which RegisterAllTypes makes
 * after the engine modules have registered theirs. Types of a new area stay unregistered on this
 * path until its function is called here.
 */
#include "game/GameModule.h"

#include "game/arena/ArenaTypes.h"
#include "game/bosses/BossTypes.h"
#include "game/collectables/CollectableTypes.h"
#include "game/enemies/EnemyTypes.h"
#include "game/flow/FlowTypes.h"
#include "game/hud/HudTypes.h"
#include "game/menu/MenuTypes.h"
#include "game/notifications/NotificationTypes.h"
#include "game/player/PlayerStatsTypes.h"
#include "game/player/PlayerTypes.h"
#include "game/skills/SkillTypes.h"
#include "game/tutorial/TutorialTypes.h"
#include "game/utility/UtilityTypes.h"
#include "game/weapons/WeaponTypes.h"

namespace game {

void RegisterGameTypes() {
  flow::RegisterTypes();
  enemies::RegisterTypes();
  bosses::RegisterTypes();
  player::RegisterTypes();
  // The player area has a second registration function for its statistics types.
  player::RegisterStatsTypes();
  weapons::RegisterTypes();
  tutorial::RegisterTypes();
  collectables::RegisterTypes();
  skills::RegisterTypes();
  hud::RegisterTypes();
  arena::RegisterTypes();
  utility::RegisterTypes();
  notifications::RegisterTypes();
  menu::RegisterTypes();
}

}  // namespace game
