/*
 * Combines pointer drags and keyboard or gamepad movement into one direction and counts when holds
 * begin and end. The two inputs are stored apart and added only in Direction(), so releasing one
 * leaves the other working. Each change to pressed_ or moveInput_ here is followed by
 * UpdateHold(), which keeps the counts right.
 */
#include "engine/core/ui/Joystick.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ui/UiSystem.h"

namespace engine {

// Copies the settings only; press state, hold counts and system slot start fresh, so a copy is not
// held.
Joystick::Joystick(const Joystick& other)
    : UiBehaviour(other),
      radius(other.radius),
      handleRange(other.handleRange),
      deadZone(other.deadZone),
      floating(other.floating),
      background(other.background),
      handle(other.handle) {}

void Joystick::OnEnable() {
  if (UiSystem* ui = UiSystem::Of(engine())) ui->Register(*this);
}

void Joystick::OnStart() { Tidy(); }

void Joystick::OnDisable() {
  pressed_ = false;
  input_ = Vec2(0.0f);
  moveInput_ = Vec2(0.0f);
  UpdateHold();
  if (UiSystem* ui = UiSystem::Of(engine())) ui->Unregister(*this);
}

Vec2 Joystick::Direction() const {
  if (!IsActiveAndEnabled()) return Vec2(0.0f);
  const Vec2 sum = input_ + moveInput_;
  const float length = glm::length(sum);
  // A full drag right plus a key for up gives (1, 1), scaled back to about (0.71, 0.71).
  return length > 1.0f ? sum / length : sum;
}

void Joystick::SetMoveInput(Vec2 axis) {
  const float length = glm::length(axis);
  // Without the finite check a NaN would pass the length comparison and reach the axes.
  moveInput_ = !std::isfinite(length) ? Vec2(0.0f) : length > 1.0f ? axis / length : axis;
  UpdateHold();
}

// Counts edges of the combined state: lifting the finger while a key is still down ends no hold.
void Joystick::UpdateHold() {
  const bool held = pressed_ || IsNonZero(Vec3(moveInput_, 0.0f));
  if (held && !held_) ++holdsBegun_;
  if (!held && held_) ++holdsEnded_;
  held_ = held;
}

void Joystick::PointerDown(Vec2 localPoint) {
  pressed_ = true;
  origin_ = localPoint;
  input_ = Vec2(0.0f);
  UpdateHold();
  if (RectTransform* bg = background.Get()) {
    if (floating) {
      // The background's pivot goes to the press point.
      Transform& t = bg->transform();
      const Vec3 world = transform().TransformPoint({localPoint.x, localPoint.y, 0.0f});
      const Vec3 current = t.Position();
      t.SetPosition({world.x, world.y, current.z});
      bg->gameObject().SetActive(true);
    }
  }
  PlaceHandle();
}

void Joystick::PointerDrag(Vec2 localPoint) {
  if (!pressed_) return;
  const float r = radius > 0.0f ? radius : 1.0f;
  Vec2 v = (localPoint - origin_) / r;
  const float length = glm::length(v);
  // The rest is not rescaled past the dead zone: with radius 150 and deadZone 0.2, a drag of 15
  // units reads 0, 45 reads 0.3 and 300 reads 1.
  if (length <= deadZone || !std::isfinite(length)) {
    v = Vec2(0.0f);
  } else if (length > 1.0f) {
    v /= length;
  }
  input_ = v;
  PlaceHandle();
}

void Joystick::PointerUp() {
  pressed_ = false;
  input_ = Vec2(0.0f);
  UpdateHold();
  PlaceHandle();
  // Has to follow the clearing of pressed_, since Tidy() does nothing during a press.
  Tidy();
}

void Joystick::Tidy() {
  if (!floating || pressed_) return;
  if (RectTransform* bg = background.Get()) {
    if (bg->gameObject().ActiveSelf()) bg->gameObject().SetActive(false);
  }
}

void Joystick::PlaceHandle() {
  if (RectTransform* h = handle.Get()) h->SetAnchoredPosition(input_ * radius * handleRange);
}

}  // namespace engine
