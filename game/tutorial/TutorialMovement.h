#pragma once
// The tutorial's instruction overlay. So far: the skip button, shown once after
// enableSkipButtonAfterXSec seconds, which ends the tutorial at once.

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/ui/UiCall.h"

namespace game {

class TutorialMovement : public engine::Component, public engine::UiCallReceiver {
 public:
  static void DescribeFields(engine::TypeBuilder<TutorialMovement>& r);

  engine::Ref<engine::GameObject> skipButton;
  // Seconds of game time before the skip button is shown.
  float enableSkipButtonAfterXSec = 0.0f;
  float timer = 0.0f;
  bool skipButtonEnabled = false;

  void OnUpdate() override;

  // Bound to the skip button: marks the tutorial done, then loads the next scene of the build list.
  void OnClickSkipButton();

  bool OnUiCall(std::string_view operation, std::string_view argument) override;
};

}  // namespace game
