#pragma once
// The pause menu: the game stands still while it is shown. It copies the level clock's bar and
// lists the selected skills, one per slot; continue hides it, the main-menu button leaves the level
// without banking its coins.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/ui/UiCall.h"

namespace engine {
class Slider;
}  // namespace engine

namespace game {

class LevelProgressWindowController;
class SkillShowOnPause;

class PauseMenuController : public engine::Component, public engine::UiCallReceiver {
 public:
  static void DescribeFields(engine::TypeBuilder<PauseMenuController>& r);

  PauseMenuController() = default;
  PauseMenuController(const PauseMenuController& other)
      : Component(other), skillInfosOnPause(other.skillInfosOnPause), levelProgressSlider(other.levelProgressSlider) {}

  std::vector<engine::Ref<SkillShowOnPause>> skillInfosOnPause;
  engine::Ref<engine::Slider> levelProgressSlider;
  // Found the first time the menu opens.
  engine::Ref<LevelProgressWindowController> levelProgressPanelController;

  void OnEnable() override;
  void OnDisable() override;

  void OnContinueButtonClick();
  void OnMainMenuButtonClick();

  bool OnUiCall(std::string_view operation, std::string_view argument) override;
};

}  // namespace game
