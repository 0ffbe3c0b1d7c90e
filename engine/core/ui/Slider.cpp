/*
 * Holds a value between two bounds and turns it into anchors for the fill and the handle. The
 * setters store the clamped value, and ApplyVisuals places the anchors from the fraction
 * NormalizedValue returns.
 */
#include "engine/core/ui/Slider.h"

#include <algorithm>

namespace engine {

float Slider::Value() const {
  // std::clamp needs its lower bound first, so the bounds are sorted here; they may be stored in
  // either order.
  return std::clamp(value_, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
}

void Slider::SetMinValue(float v) {
  minValue_ = v;
  value_ = Value();
}

void Slider::SetMaxValue(float v) {
  maxValue_ = v;
  value_ = Value();
}

void Slider::SetValue(float v) {
  value_ = v;
  value_ = Value();
}

float Slider::NormalizedValue() const {
  if (maxValue_ == minValue_) return 0.0f;
  // Reversed bounds work too: from 10 to 0, value 4 gives (4 - 10) / (0 - 10) = 0.6.
  return Clamp01((Value() - minValue_) / (maxValue_ - minValue_));
}

void Slider::SetNormalizedValue(float t) { SetValue(LerpUnclamped(minValue_, maxValue_, Clamp01(t))); }

void Slider::ApplyVisuals() {
  const float t = NormalizedValue();
  Vec2 fillMin(0.0f), fillMax(1.0f), handleMin(0.0f), handleMax(1.0f);
  switch (direction) {
    case SliderDirection::LeftToRight:
      fillMax.x = t;
      // Equal anchors give the handle no stretch along this axis, so its width comes from its size
      // delta.
      handleMin.x = handleMax.x = t;
      break;
    case SliderDirection::RightToLeft:
      fillMin.x = 1.0f - t;
      handleMin.x = handleMax.x = 1.0f - t;
      break;
    case SliderDirection::BottomToTop:
      fillMax.y = t;
      handleMin.y = handleMax.y = t;
      break;
    case SliderDirection::TopToBottom:
      fillMin.y = 1.0f - t;
      handleMin.y = handleMax.y = 1.0f - t;
      break;
  }
  if (RectTransform* fill = fillRect.Get()) fill->SetAnchors(fillMin, fillMax);
  if (RectTransform* h = handleRect.Get()) h->SetAnchors(handleMin, handleMax);
}

}  // namespace engine
