#pragma once
// Graphic: what an interface object draws, with a colour that colour and opacity tweens drive.
// Image and Text derive from it. The colour is straight (not premultiplied) alpha in 0..1.

#include "engine/core/Math.h"
#include "engine/core/tween/IColorTarget.h"
#include "engine/core/ui/UiBehaviour.h"

namespace engine {

class Button;

class Graphic : public UiBehaviour, public IColorTarget {
 public:
  static void DescribeFields(TypeBuilder<Graphic>& r);

  Color color{1.0f};
  // Takes the pointer like a button that does nothing: a panel backdrop that must stop touches
  // from reaching the joystick or buttons behind it. Off by default, so labels and icons drawn
  // over the joystick area let drags through.
  bool raycastTarget = false;

  Graphic(const Graphic&) = default;

  Color GetColor() const override { return color; }
  void SetColor(Color c) override { color = c; }
  float Alpha() const { return color.w; }
  void SetAlpha(float a) { color.w = a; }

  // The colour the renderer uses: color times the tint of a button that targets this graphic.
  Color DrawColor() const { return color * tint_; }
  Color Tint() const { return tint_; }

 protected:
  explicit Graphic(UiRole role) : UiBehaviour(role) {}

 private:
  friend class Button;
  Color tint_{1.0f};
};

}  // namespace engine
