#pragma once
// A plain start button for the main menu: its click ("StartSelectedLevel") loads the scene of the
// selected level entry (LevelDataKeeper.GetSelectedSceneName). The hub's start zone takes its
// place once the main menu is built.

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/ui/UiCall.h"

namespace game {

class LevelStartButton : public engine::Component, public engine::UiCallReceiver {
 public:
  void StartSelectedLevel();

  bool OnUiCall(std::string_view operation, std::string_view argument) override;
};

}  // namespace game
