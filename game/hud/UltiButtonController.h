#pragma once
// The ultimate button's look: while the ultimate is ready its two glows show (the outer one
// turning), the label above it shakes and the outline pulses white to gold; a click stops the
// shake at once and lets the pulse finish its way back to white, then stops it.

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/tween/Tween.h"
#include "engine/core/ui/UiCall.h"

namespace engine {
class Image;
}

namespace game {

class UltiButtonController : public engine::Component, public engine::UiCallReceiver {
 public:
  static void DescribeFields(engine::TypeBuilder<UltiButtonController>& r);

  static constexpr float kToTargetSeconds = 0.5f;
  static constexpr float kReturnDelay = 0.3f;
  static constexpr float kToOriginalSeconds = 1.0f;
  static constexpr float kGlowDegreesPerSecond = 30.0f;

  engine::Ref<engine::GameObject> glow1;
  engine::Ref<engine::GameObject> glow2;
  engine::Ref<engine::Image> outlineImage;
  engine::Color originalColor{1.0f, 1.0f, 1.0f, 1.0f};
  engine::Color targetColor{1.0f, 0.85f, 0.2f, 1.0f};
  engine::Ref<engine::GameObject> ultiInfoText;
  bool ultiActivated = false;
  bool ultiButtonActivated = false;
  engine::Sequence seq;

  // The scene's button (the newest made).
  static inline engine::Ref<UltiButtonController> Instance;

  UltiButtonController() = default;
  // Designer fields only: a copy is idle.
  UltiButtonController(const UltiButtonController& other);

  void OnCreate() override;
  void OnUpdate() override;
  void OnDisable() override;

  void UltiButtonActivated();
  void OnClickUltiButtonClick();
  bool OnUiCall(std::string_view operation, std::string_view argument) override;

  // The colour pulse is running (either half).
  bool PulseRunning() const { return pulse_.IsActive(); }

 private:
  void PulseToTarget();
  void PulseToOriginal();

  engine::Tween pulse_;
};

}  // namespace game
