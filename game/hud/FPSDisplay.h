#pragma once
// An optional frame-rate label, smoothed over the last frames on unscaled time.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace game {

class FPSDisplay : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<FPSDisplay>& r);

  engine::Ref<engine::Text> fpsText;
  // Smoothed frame time, seconds.
  float deltaTime = 0.0f;

  void OnStart() override;
  void OnUpdate() override;

 private:
  int shown_ = -1;
};

}  // namespace game
