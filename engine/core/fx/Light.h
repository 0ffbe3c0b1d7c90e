#pragma once
// Light: a point light with an intensity and a colour (the mines' pulsing lights). Plain data for
// the renderer; game code writes `intensity` every frame as it likes.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/fx/EffectsSlot.h"

namespace engine {

class Effects;

class Light : public Component {
 public:
  static constexpr const char* kTypeName = "Light";
  static void DescribeFields(TypeBuilder<Light>& r);

  float intensity = 1.0f;  // >= 0
  Color color{1.0f};
  float range = 10.0f;  // world units

  void OnEnable() override;
  void OnDisable() override;

  void SetIntensity(float value) { intensity = value < 0.0f ? 0.0f : value; }
  float Intensity() const { return intensity; }

 private:
  Effects* system_ = nullptr;
  EffectsSlot effectsSlot_;  // its place in the Effects list
  friend class Effects;
};

}  // namespace engine
