#pragma once
// Spins a drone's propeller about its own up axis by a fixed angle every frame (not scaled by the
// frame time, so it turns during pauses too).

#include "engine/core/Component.h"

namespace game {

class DronePropellar : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<DronePropellar>& r);

  // Degrees per frame.
  float rotateSpeed = 0.0f;

  void OnUpdate() override;
};

}  // namespace game
