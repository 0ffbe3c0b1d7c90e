#include "game/hud/HudTypes.h"

#include "engine/content/Registry.h"
#include "game/hud/FPSDisplay.h"
#include "game/hud/LevelProgressWindowController.h"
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
}

}  // namespace game::hud
