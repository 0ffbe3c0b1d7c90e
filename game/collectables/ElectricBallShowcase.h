#pragma once
// The small visual of an electric ball travelling from the character to a tesla tower: made at the
// character, it flies to its target in 0.3 s and destroys itself there.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class ElectricBallShowcase : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<ElectricBallShowcase>& r);

  static constexpr float kFlightSeconds = 0.3f;

  void SetTarget(engine::Vec3 targetPosition);
};

}  // namespace game
