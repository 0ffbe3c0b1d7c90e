#pragma once
// Something with a colour that colour and opacity tweens can drive: interface images and texts,
// sprite renderers. Implemented by components (the tween holds a Ref to the component, so a
// destroyed target ends its tweens silently):
//
//   class Image : public Component, public IColorTarget {
//     Color GetColor() const override { return color; }
//     void SetColor(Color c) override { color = c; }
//   };

#include "engine/core/Math.h"

namespace engine {

class IColorTarget {
 public:
  virtual ~IColorTarget() = default;
  virtual Color GetColor() const = 0;
  virtual void SetColor(Color color) = 0;
};

}  // namespace engine
