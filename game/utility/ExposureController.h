#pragma once
// Sets the scene's post exposure when the scene starts: the environments are lit for a slightly
// brighter picture than the profile's own value.

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class ColorAdjustments;
}

namespace game {

class ExposureController : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<ExposureController>& r);

  static constexpr float kPostExposure = 0.2f;

  // The scene's post-processing profile: the object carrying its colour adjustments.
  engine::Ref<engine::GameObject> profile;
  // The profile's colour-adjustment settings, found when it starts (absent: nothing is changed).
  engine::Ref<engine::ColorAdjustments> colorAdjustments;

  void OnStart() override;
};

}  // namespace game
