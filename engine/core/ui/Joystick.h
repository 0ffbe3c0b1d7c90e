#pragma once
// Joystick: the floating virtual joystick. A press inside its rectangle (the touch area) that no
// widget in front takes starts a drag where the finger went down; the background (when set)
// appears there, the handle follows the finger, and the axes are the drag divided by `radius`,
// with a length of at most 1 and zero inside `deadZone`. Releasing sets them back to 0 and hides
// the background again. The drag keeps going when the finger leaves the area.
//
// Keyboard and gamepad movement (engine Input's MoveAxis(), WASD on the desktop) is added to the
// drag and the sum clamped to length 1, so both feed the same axes. The axes read 0 while the
// joystick is not live, e.g. while its canvas (or any ancestor) is hidden.
//
// Axes: x right, y up on the screen (the game maps them to world X and Z).

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/ui/RectTransform.h"
#include "engine/core/ui/UiBehaviour.h"

namespace engine {

class Joystick : public UiBehaviour {
 public:
  static constexpr const char* kTypeName = "Joystick";
  static void DescribeFields(TypeBuilder<Joystick>& r);

  // A drag of this many canvas units (reference pixels) is full deflection.
  float radius = 150.0f;
  // How far the handle travels, in radii.
  float handleRange = 1.0f;
  // Deflections shorter than this (0..1) read as 0.
  float deadZone = 0.0f;
  // Background shown only while pressed, at the press point.
  bool floating = true;
  Ref<RectTransform> background;
  Ref<RectTransform> handle;

  Joystick() : UiBehaviour(UiRole::Joystick) {}
  Joystick(const Joystick& other);

  void OnStart() override;
  void OnDisable() override;

  float Horizontal() const { return Direction().x; }
  float Vertical() const { return Direction().y; }
  // The drag plus keyboard / gamepad movement, length <= 1; 0 when not live.
  Vec2 Direction() const;
  // The drag alone.
  Vec2 TouchInput() const { return IsActiveAndEnabled() ? input_ : Vec2(0.0f); }
  bool IsPressed() const { return pressed_ && IsActiveAndEnabled(); }

  // Pointer events in the joystick's own local units (x right, y up), from the UI system.
  void PointerDown(Vec2 localPoint);
  void PointerDrag(Vec2 localPoint);
  void PointerUp();
  // Hides a floating background left visible (e.g. shown again after a hide mid-drag).
  void Tidy();

 private:
  void PlaceHandle();

  Vec2 origin_{0.0f};
  Vec2 input_{0.0f};
  bool pressed_ = false;
};

}  // namespace engine
