/*
 * Turns the fill settings into values that can be drawn with, limiting the amount and replacing
 * origins the fill method does not have.
 */
#include "engine/core/ui/Image.h"

#include <algorithm>

namespace engine {

float Image::FillAmount() const { return std::clamp(fillAmount_, 0.0f, 1.0f); }

void Image::SetFillAmount(float amount) {
  // NaN counts as empty.
  fillAmount_ = amount >= 0.0f ? std::min(amount, 1.0f) : 0.0f;
}

// Origin 3 stays 3 for Radial but reads as 0 for Horizontal, which has only 0 and 1.
int Image::EffectiveFillOrigin() const {
  int count = 1;
  switch (fillMethod) {
    case FillMethod::None: count = 1; break;
    case FillMethod::Horizontal:
    case FillMethod::Vertical: count = 2; break;
    case FillMethod::Radial: count = 4; break;
  }
  return fillOrigin >= 0 && fillOrigin < count ? fillOrigin : 0;
}

float Image::RadialStartDegrees() const {
  // Origins 0 bottom, 1 right, 2 top, 3 left.
  static constexpr float kStart[4] = {180.0f, 90.0f, 0.0f, 270.0f};
  return fillMethod == FillMethod::Radial ? kStart[EffectiveFillOrigin()] : 0.0f;
}

}  // namespace engine
