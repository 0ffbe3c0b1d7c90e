#pragma once
// Image: a sprite (or a plain colour) stretched over the object's rectangle, optionally filled in
// part: radial rings, bars, cooldown covers.
//
// Fill methods and origins (fillAmount 0..1 is the filled fraction):
//   None        the whole rectangle
//   Horizontal  origin 0: grows from the left edge, 1: from the right edge
//   Vertical    origin 0: grows from the bottom edge, 1: from the top edge
//   Radial      a pie of fillAmount of a full turn starting at the direction named by the origin
//               (0 bottom, 1 right, 2 top, 3 left, seen on screen), clockwise or not
// Origins outside a method's range read as 0.

#include <string>

#include "engine/core/ui/Graphic.h"

namespace engine {

enum class FillMethod : uint8_t { None, Horizontal, Vertical, Radial };

class Image : public Graphic {
 public:
  static constexpr const char* kTypeName = "Image";
  static void DescribeFields(TypeBuilder<Image>& r);

  // The sprite's name (an icon); empty draws the plain colour.
  std::string sprite;
  FillMethod fillMethod = FillMethod::None;
  int fillOrigin = 0;
  bool fillClockwise = true;

  Image() : Graphic(UiRole::Image) {}
  Image(const Image&) = default;

  // Clamped to [0, 1] when set; a designer value outside reads clamped too.
  float FillAmount() const;
  void SetFillAmount(float amount);
  void SetSprite(std::string name) { sprite = std::move(name); }

  // The fill origin as the method knows it (0 when out of range).
  int EffectiveFillOrigin() const;
  // Radial fills: where the pie starts, in degrees clockwise from straight up on screen.
  float RadialStartDegrees() const;

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace engine
