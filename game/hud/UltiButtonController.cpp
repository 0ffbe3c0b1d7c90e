/*
 * Animates the ultimate button between ready and idle. UltiButtonActivated shows the glows, starts
 * the label's shake and begins the outline pulse, while OnUpdate turns one glow for as long as
 * ultiButtonActivated is set. The pulse is two colour tweens that start each other on completion;
 * a click sets ultiActivated, and the return tween reads it to end the cycle.
 */
#include "game/hud/UltiButtonController.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/ui/Image.h"

namespace game {

DS_FIELDS(UltiButtonController) {
  r.Doc("The ultimate button's glow, label shake and outline pulse while the ultimate is ready.");
  r.Field("glow1", &UltiButtonController::glow1);
  r.Field("glow2", &UltiButtonController::glow2).Doc("turns while the ultimate is ready");
  r.Field("outlineImage", &UltiButtonController::outlineImage).Doc("pulses between the two colours");
  r.Field("originalColor", &UltiButtonController::originalColor);
  r.Field("targetColor", &UltiButtonController::targetColor);
  r.Field("ultiInfoText", &UltiButtonController::ultiInfoText).Doc("the label above the button; shakes while ready");
}

UltiButtonController::UltiButtonController(const UltiButtonController& other)
    : engine::Component(other),
      glow1(other.glow1),
      glow2(other.glow2),
      outlineImage(other.outlineImage),
      originalColor(other.originalColor),
      targetColor(other.targetColor),
      ultiInfoText(other.ultiInfoText) {}

void UltiButtonController::OnCreate() { Instance = this; }

// Stops both animations along with the component, so neither goes on driving the label or the
// outline.
void UltiButtonController::OnDisable() {
  seq.Kill();
  pulse_.Kill();
}

void UltiButtonController::OnUpdate() {
  if (!ultiButtonActivated) return;
  if (engine::GameObject* glow = glow2.Get()) {
    // Scaling by the frame time keeps the speed independent of the frame rate: 30 degrees a second
    // is a full turn in 12 seconds.
    glow->transform().Rotate(engine::kForward, kGlowDegreesPerSecond * engine().time().DeltaTime(), false);
  }
}

void UltiButtonController::UltiButtonActivated() {
  ultiActivated = false;
  ultiButtonActivated = true;
  if (engine::GameObject* g = glow1.Get()) g->SetActive(true);
  if (engine::GameObject* g = glow2.Get()) g->SetActive(true);
  // A repeated activation ends the earlier shake first; otherwise two would turn the same label.
  seq.Kill();
  if (engine::GameObject* label = ultiInfoText.Get()) {
    seq = engine::tween::NewSequence(gameObject());
    seq.Append(engine::tween::ShakeRotation(label->transform(), 1.0f, 90.0f, 10, 90.0f, true)).SetLoops(-1);
  }
  PulseToTarget();
}

void UltiButtonController::OnClickUltiButtonClick() {
  // The shake ends before the label is straightened, so it cannot tilt the label again afterwards.
  seq.Kill();
  if (engine::GameObject* label = ultiInfoText.Get()) label->transform().SetLocalRotation(engine::kIdentity);
  if (engine::GameObject* g = glow1.Get()) g->SetActive(false);
  if (engine::GameObject* g = glow2.Get()) g->SetActive(false);
  // Has to be set before the return starts, because that tween's completion reads it to decide
  // whether to pulse again.
  ultiActivated = true;
  ultiButtonActivated = false;
  PulseToOriginal();
}

bool UltiButtonController::OnUiCall(std::string_view operation, std::string_view argument) {
  return engine::CallUiOperation(this, operation, argument,
                                 {{"OnClickUltiButtonClick", &UltiButtonController::OnClickUltiButtonClick}});
}

void UltiButtonController::PulseToTarget() {
  pulse_.Kill();
  engine::Image* outline = outlineImage.Get();
  if (!outline) return;
  // The callback uses this, so the tween is linked to the object it belongs to.
  pulse_ = engine::tween::ColorTo(*outline, targetColor, kToTargetSeconds).SetLink(gameObject()).OnComplete([this] {
    PulseToOriginal();
  });
}

// Also called by a click in mid-pulse: the running half is dropped and the outline returns from
// the colour it has, taking 0.3 seconds of delay and 1 second of fade. An undisturbed cycle lasts
// 0.5 + 0.3 + 1.0 = 1.8 seconds.
void UltiButtonController::PulseToOriginal() {
  pulse_.Kill();
  engine::Image* outline = outlineImage.Get();
  if (!outline) return;
  pulse_ = engine::tween::ColorTo(*outline, originalColor, kToOriginalSeconds)
               .SetDelay(kReturnDelay)
               .SetLink(gameObject())
               .OnComplete([this] {
                 if (!ultiActivated) PulseToTarget();
               });
}

}  // namespace game
