/*
 * Two per-frame activities run side by side: a routine started once strokes the hand between its
 * end points, while the update hides the canvas on a press and counts game time up to the skip
 * button. They share no state, and neither checks whether the canvas is still shown. The skip
 * click arrives by name through the interface call and writes the stored tutorial flag before
 * asking for the following scene.
 */
#include "game/tutorial/TutorialMovement.h"

#include <algorithm>

#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "game/flow/StoredValues.h"

namespace game {

DS_FIELDS(TutorialMovement) {
  r.Doc("The tutorial's overlay: a hand showing the drag until the first touch, and the skip button.");
  r.Field("tutorialCanvas", &TutorialMovement::tutorialCanvas).Doc("the overlay, hidden at the first touch");
  r.Field("handUpTarget", &TutorialMovement::handUpTarget).Doc("upper end of the hand's stroke");
  r.Field("handDownTarget", &TutorialMovement::handDownTarget).Doc("lower end of the hand's stroke");
  r.Field("hand", &TutorialMovement::hand).Doc("the hand image");
  r.Field("lerpDuration", &TutorialMovement::lerpDuration).Min(0).Doc("seconds per stroke");
  r.Field("skipButton", &TutorialMovement::skipButton).Doc("shown once after enableSkipButtonAfterXSec");
  r.Field("enableSkipButtonAfterXSec", &TutorialMovement::enableSkipButtonAfterXSec).Min(0).Doc("seconds");
}

// The timer and the shown flag are left at their defaults, so a copy counts its own wait from
// zero.
TutorialMovement::TutorialMovement(const TutorialMovement& other)
    : Component(other),
      tutorialCanvas(other.tutorialCanvas),
      handUpTarget(other.handUpTarget),
      handDownTarget(other.handDownTarget),
      hand(other.hand),
      lerpDuration(other.lerpDuration),
      skipButton(other.skipButton),
      enableSkipButtonAfterXSec(other.enableSkipButtonAfterXSec) {}

void TutorialMovement::OnStart() {
  if (hand.Get() && handUpTarget.Get() && handDownTarget.Get()) StartRoutine(HandLoop());
}

// Traced with lerpDuration 0.5 and frames of 0.2 s: the hand is set at 0, 0.4 and 0.8 of the way,
// then elapsed reaches 0.6 and the loop ends. The routine finishes for good if the hand or an end
// is gone when a stroke begins.
engine::Routine TutorialMovement::HandLoop() {
  bool up = true;
  for (;;) {
    engine::GameObject* from = (up ? handDownTarget : handUpTarget).Get();
    engine::GameObject* to = (up ? handUpTarget : handDownTarget).Get();
    engine::GameObject* moved = hand.Get();
    if (!from || !to || !moved) co_return;
    // Both ends are read once per stroke.
    const engine::Vec3 a = from->transform().Position();
    const engine::Vec3 b = to->transform().Position();
    float elapsed = 0.0f;
    while (elapsed < lerpDuration) {
      // The hand is looked up again after each wait, because it may have been destroyed in the
      // frame between.
      if (engine::GameObject* h = hand.Get()) {
        h->transform().SetPosition(a + (b - a) * std::clamp(elapsed / lerpDuration, 0.0f, 1.0f));
      }
      elapsed += engine().time().DeltaTime();
      co_await engine::NextFrame{};
    }
    // The loop ends short of the far end, so the hand is put exactly on it here; the next stroke
    // starts from there in the same frame.
    if (engine::GameObject* h = hand.Get()) h->transform().SetPosition(b);
    up = !up;
    // A stroke of no length still waits a frame, so the loop never spins.
    if (lerpDuration <= 0.0f) co_await engine::NextFrame{};
  }
}

void TutorialMovement::OnUpdate() {
  if (engine().input().PointerDown()) {
    if (engine::GameObject* overlay = tutorialCanvas.Get()) overlay->SetActive(false);
  }
  // The press check stands above this return, so touches are still handled once the button is out
  // and the timer has stopped.
  if (skipButtonEnabled) return;
  timer += engine().time().DeltaTime();
  if (timer > enableSkipButtonAfterXSec) {
    skipButtonEnabled = true;
    if (engine::GameObject* button = skipButton.Get()) button->SetActive(true);
  }
}

void TutorialMovement::OnClickSkipButton() {
  StoredValues::Tutorial.Write(engine().settings(), 1);
  engine().scenes().LoadScene(engine().scenes().ActiveIndex() + 1);
}

bool TutorialMovement::OnUiCall(std::string_view operation, std::string_view argument) {
  return engine::CallUiOperation(this, operation, argument,
                                 {{"OnClickSkipButton", &TutorialMovement::OnClickSkipButton}});
}

}  // namespace game
