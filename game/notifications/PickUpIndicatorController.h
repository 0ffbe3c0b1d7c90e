#pragma once
// A pick-up popup over the character: filled with the pick-up's icon, text colour and a text such
// as "+40 HP", it rises at moveSpeed and fades out over fadeDuration; once above maxYPosition the
// whole popup (this object's parent) goes. Popups made through Show are kept for reuse instead
// of being destroyed, so collecting pick-ups makes new popups only until the busiest moment seen.

#include <string_view>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/notifications/PickUpItemInfos.h"

namespace engine {
class GameObject;
class Image;
class Template;
class Text;
}  // namespace engine

namespace game {

class PickUpLabelStock;

class PickUpIndicatorController : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<PickUpIndicatorController>& r);

  // The popup rises toward a point this far above where it stands each frame.
  static constexpr float kRiseStep = 1.0f;

  float moveSpeed = 1.5f;
  float fadeDuration = 1.2f;
  float maxYPosition = 4.5f;
  engine::Ref<engine::Image> pickupLogo;
  engine::Ref<engine::Text> pickupDescription;
  std::vector<PickUpItemInfos> pickUpInfos;
  // Filled and rising.
  bool valuesAreSetted = false;

  PickUpIndicatorController() = default;
  // Designer fields only: a copy is a popup of its own.
  PickUpIndicatorController(const PickUpIndicatorController& other);

  void OnCreate() override;
  void OnUpdate() override;

  void SetPickUpIndicator(std::string_view pickUpName, std::string_view description);

  // A popup of `label` (a template with this component on its root or below) at `position`,
  // unrotated, filled and started; reused from the scene's stock when one is free. Null without a
  // template or when the template has no popup.
  static PickUpIndicatorController* Show(engine::Scene& scene, const engine::Template* label, engine::Vec3 position,
                                         std::string_view pickUpName, std::string_view description);

 private:
  friend class PickUpLabelStock;
  engine::Routine Fade();
  void Finish();
  // Back to the template's opacities and place, not rising.
  void ResetForReuse();

  engine::Ref<PickUpLabelStock> stock_;
  const engine::Template* label_ = nullptr;
  engine::RoutineHandle fade_;
  engine::Vec3 restLocalPosition_{0.0f};
  float logoAlpha_ = 1.0f;
  float descriptionAlpha_ = 1.0f;
};

// The scene's kept popups, by template: an object of its own, made on the first popup.
class PickUpLabelStock : public engine::Component {
 public:
  static constexpr const char* kObjectName = "PickUpLabels";
  static constexpr size_t kGlyphRoom = 48;
  static constexpr size_t kSpareSlots = 8;

  static PickUpLabelStock& Of(engine::Scene& scene);
  engine::GameObject* Take(const engine::Template& label, engine::Vec3 position);
  // Makes `count` popups of `label` ahead of play (and room to keep them), so that popups shown
  // together in play are taken from the stock rather than made.
  void Warm(const engine::Template& label, int count);
  void Give(PickUpIndicatorController& popup);

 private:
  struct Kept {
    const engine::Template* label = nullptr;
    engine::Ref<engine::GameObject> root;
  };
  engine::GameObject* Make(const engine::Template& label, engine::Vec3 position);

  std::vector<Kept> free_;
  static inline engine::Ref<PickUpLabelStock> current_;
};

}  // namespace game
