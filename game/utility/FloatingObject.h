#pragma once
// Bobs its object up and down between two world heights at a steady speed (a floating pick-up,
// rocks in the scenery). It turns round only near the end it is heading for, so an object started
// outside the range first travels all the way to that end.

#include "engine/content/Fields.h"
#include "engine/core/Component.h"

namespace game {

class FloatingObject : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<FloatingObject>& r);

  // How close to an end counts as having reached it.
  static constexpr float kTurnDistance = 0.2f;

  float minYaxis = 0.0f;
  float maxYaxis = 0.0f;
  // true: moving up.
  bool dir = true;
  // Units per second.
  float animSpeed = 0.0f;

  void OnUpdate() override;
};

}  // namespace game
