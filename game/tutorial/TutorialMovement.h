#pragma once
// The tutorial's instruction overlay: a hand that strokes up and down between two interface points
// for the life of the scene, the overlay hidden at the first touch anywhere (the hand keeps moving
// under it), and the skip button, shown once after enableSkipButtonAfterXSec seconds whether or not
// the player has touched the screen; skipping ends the tutorial at once.

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/ui/UiCall.h"

namespace game {

class TutorialMovement : public engine::Component, public engine::UiCallReceiver {
 public:
  static void DescribeFields(engine::TypeBuilder<TutorialMovement>& r);

  TutorialMovement() = default;
  // Designer fields only.
  TutorialMovement(const TutorialMovement& other);

  // The instruction overlay, hidden at the first touch.
  engine::Ref<engine::GameObject> tutorialCanvas;
  engine::Ref<engine::GameObject> handUpTarget;
  engine::Ref<engine::GameObject> handDownTarget;
  engine::Ref<engine::GameObject> hand;
  // Seconds per stroke of the hand.
  float lerpDuration = 0.0f;
  engine::Ref<engine::GameObject> skipButton;
  // Seconds of game time before the skip button is shown.
  float enableSkipButtonAfterXSec = 0.0f;
  float timer = 0.0f;
  bool skipButtonEnabled = false;

  void OnStart() override;
  void OnUpdate() override;

  // Bound to the skip button: marks the tutorial done, then loads the next scene of the build list.
  void OnClickSkipButton();

  bool OnUiCall(std::string_view operation, std::string_view argument) override;

 private:
  engine::Routine HandLoop();
};

}  // namespace game
