#pragma once
// Slider: a value between a minimum and a maximum shown by a fill rectangle (and an optional
// handle); display only, it takes no pointer input. Each layout sets the fill's anchors to the
// filled part of its parent (for LeftToRight: anchorMin (0, 0), anchorMax (t, 1), t the
// normalised value) and the handle's anchors to the point at t; their size deltas and offsets
// stay the designer's.

#include "engine/core/Ref.h"
#include "engine/core/ui/RectTransform.h"
#include "engine/core/ui/UiBehaviour.h"

namespace engine {

enum class SliderDirection : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public UiBehaviour {
 public:
  static constexpr const char* kTypeName = "Slider";
  static void DescribeFields(TypeBuilder<Slider>& r);

  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;

  Slider() : UiBehaviour(UiRole::Slider) {}
  Slider(const Slider&) = default;

  // The value always reads inside [min, max] (either order); setting a bound keeps it inside.
  float MinValue() const { return minValue_; }
  float MaxValue() const { return maxValue_; }
  float Value() const;
  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetValue(float v);
  // 0 at the minimum, 1 at the maximum; 0 when they are equal.
  float NormalizedValue() const;
  void SetNormalizedValue(float t);

  // Puts the fill and handle anchors where the value says (the UI system does it every layout).
  void ApplyVisuals();

 private:
  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
  float value_ = 0.0f;
};

}  // namespace engine
