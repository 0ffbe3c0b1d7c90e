#pragma once
// Base of the two end-of-level panels: the first time a panel is shown it writes the level's
// coins and kills; its continue button ends the level (coins banked, a won level advancing the
// chapter, back to the main menu). The win and lose panels only forward to it.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/ui/UiCall.h"

namespace engine {
class Text;
}  // namespace engine

namespace game {

class EndGamePanelController : public engine::Component, public engine::UiCallReceiver {
 public:
  static void DescribeFields(engine::TypeBuilder<EndGamePanelController>& r);

  engine::Ref<engine::Text> earnedTotalCoinText;
  engine::Ref<engine::Text> totalKillText;
  // The tutorial's panel shows no figures.
  bool tutorial = false;

  void OnStart() override;

  virtual void SetUpPanel();
  virtual void OnClickTapToContinueButton();

  bool OnUiCall(std::string_view operation, std::string_view argument) override;
};

class WinGamePanelController : public EndGamePanelController {
 public:
  static void DescribeFields(engine::TypeBuilder<WinGamePanelController>& r);
  void SetUpPanel() override;
  void OnClickTapToContinueButton() override;
};

class LoseGamePanelController : public EndGamePanelController {
 public:
  static void DescribeFields(engine::TypeBuilder<LoseGamePanelController>& r);
  void SetUpPanel() override;
  void OnClickTapToContinueButton() override;
};

}  // namespace game
