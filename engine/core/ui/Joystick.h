#pragma once
// Joystick: the floating virtual joystick. A press inside its rectangle (the touch area) that no
// widget in front takes starts a drag where the finger went down; the background (when set)
// appears there, the handle follows the finger, and the axes are the drag divided by `radius`,
// with a length of at most 1 and zero inside `deadZone`. Releasing sets them back to 0 and hides
// the background again. The drag keeps going when the finger leaves the area. The background
// shows only while a finger or the mouse holds the joystick.
//
// Keyboard and gamepad movement (engine Input's MoveAxis(), WASD on the desktop) is folded in by
// the UI system when the frame's input is read, before any behaviour runs: it is added to the
// drag and the sum clamped to length 1, so both feed the same axes, and it holds the joystick
// like a finger does (IsHeld), without moving the background. The axes read 0 while the joystick
// is not live, e.g. while its canvas (or any ancestor) is hidden; hiding it ends its hold.
//
// Axes: x right, y up on the screen (the game maps them to world X and Z).

#include <cstdint>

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

  void OnEnable() override;
  void OnStart() override;
  void OnDisable() override;

  float Horizontal() const { return Direction().x; }
  float Vertical() const { return Direction().y; }
  // The drag plus keyboard / gamepad movement, length <= 1; 0 when not live.
  Vec2 Direction() const;
  // The drag alone.
  Vec2 TouchInput() const { return IsActiveAndEnabled() ? input_ : Vec2(0.0f); }
  // Keyboard / gamepad movement alone, as folded in this frame.
  Vec2 MoveInput() const { return IsActiveAndEnabled() ? moveInput_ : Vec2(0.0f); }
  // A finger or the mouse holds it.
  bool IsPressed() const { return pressed_ && IsActiveAndEnabled(); }
  // Something steers it: a finger or the mouse, or keyboard / gamepad movement.
  bool IsHeld() const { return held_ && IsActiveAndEnabled(); }
  // How many holds have begun and ended so far. A reader keeps the counts it saw last: a change
  // is this frame's edge, and a tap that began and ended between two reads shows as both.
  uint32_t HoldsBegun() const { return holdsBegun_; }
  uint32_t HoldsEnded() const { return holdsEnded_; }

  // Pointer events in the joystick's own local units (x right, y up), from the UI system.
  void PointerDown(Vec2 localPoint);
  void PointerDrag(Vec2 localPoint);
  void PointerUp();
  // Keyboard / gamepad movement for this frame (length <= 1), from the UI system.
  void SetMoveInput(Vec2 axis);
  // Hides a floating background left visible (e.g. shown again after a hide mid-drag).
  void Tidy();

 private:
  friend class UiSystem;
  void PlaceHandle();
  void UpdateHold();

  Vec2 origin_{0.0f};
  Vec2 input_{0.0f};
  Vec2 moveInput_{0.0f};
  bool pressed_ = false;
  bool held_ = false;
  uint32_t holdsBegun_ = 0;
  uint32_t holdsEnded_ = 0;
  int systemSlot_ = -1;
};

}  // namespace engine
