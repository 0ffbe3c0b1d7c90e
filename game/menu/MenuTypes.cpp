/*
 * Adds the five hub components to the engine's type registry in one call; a further hub component
 * needs its header included here and its own line in RegisterTypes.
 */
#include "game/menu/MenuTypes.h"

#include "engine/content/Registry.h"
#include "game/menu/BattleVSController.h"
#include "game/menu/CurrentLevelIndicator.h"
#include "game/menu/MainMenuCharacterUpgradeController.h"
#include "game/menu/MainMenuManager.h"
#include "game/menu/StartAreaController.h"

namespace game::menu {

void RegisterTypes() {
  auto& r = engine::Types();
  r.RegisterComponent<MainMenuManager>();
  r.RegisterComponent<StartAreaController>();
  r.RegisterComponent<BattleVSController>();
  r.RegisterComponent<CurrentLevelIndicator>();
  r.RegisterComponent<MainMenuCharacterUpgradeController>();
}

}  // namespace game::menu
