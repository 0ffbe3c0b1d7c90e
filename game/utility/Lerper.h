#pragma once
// A pulsing light (the mines' blink): for as long as its object lives the light's intensity rises
// from startValue to endValue and falls back, each half taking lerpDuration seconds of game time.

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Light;
}

namespace game {

class Lerper : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<Lerper>& r);

  float startValue = 0.0f;
  float endValue = 10.0f;
  float lerpDuration = 0.25f;
  engine::Ref<engine::Light> mineLight;

  void OnStart() override;
  void OnUpdate() override;

 private:
  // Starts a half from `from` to `to` at the current time and sets its first value.
  void BeginHalf(float from, float to);
  void Step();

  float from_ = 0.0f;
  float to_ = 0.0f;
  double halfStart_ = 0.0;
  // Elapsed time of the current half as measured on the last step.
  float elapsed_ = 0.0f;
};

}  // namespace game
