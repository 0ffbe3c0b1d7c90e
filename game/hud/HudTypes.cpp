/*
 * Lists by hand the component types that the display adds to the engine's type registry. Nothing
 * here finds types by itself, so a new display component needs its own line in this list.
 */
#include "game/hud/HudTypes.h"

#include "engine/content/Registry.h"
#include "game/hud/EndGamePanelController.h"
#include "game/hud/FPSDisplay.h"
#include "game/hud/LevelProgressWindowController.h"
#include "game/hud/PauseMenuController.h"
#include "game/hud/ReviveWindowController.h"
#include "game/hud/RewardedWeaponMenu.h"
#include "game/hud/SkillShowOnPause.h"
#include "game/hud/UIManager.h"
#include "game/hud/UltiButtonController.h"
#include "game/hud/WeaponCanvasController.h"

namespace game::hud {

void RegisterTypes() {
  auto& r = engine::Types();
  r.RegisterComponent<UIManager>();
  r.RegisterComponent<LevelProgressWindowController>();
  r.RegisterComponent<WeaponCanvasController>();
  r.RegisterComponent<FPSDisplay>();
  r.RegisterComponent<UltiButtonController>();
  r.RegisterComponent<ReviveWindowController>();
  r.RegisterComponent<RewardedWeaponMenu>();
  r.RegisterComponent<PauseMenuController>();
  r.RegisterComponent<SkillShowOnPause>();
  // The shared end panel is registered as a type of its own, beside the win and lose panels that
  // take their field descriptions from it.
  r.RegisterComponent<EndGamePanelController>();
  r.RegisterComponent<WinGamePanelController>();
  r.RegisterComponent<LoseGamePanelController>();
}

}  // namespace game::hud
