#pragma once
// The common base of the interface components, so the UI system sorts an object's components with
// one cast each instead of one look-up per widget type.

#include <cstdint>

#include "engine/core/Component.h"

namespace engine {

enum class UiRole : uint8_t { RectTransform, Canvas, Image, Text, Slider, Button, Joystick };

class UiBehaviour : public Component {
 public:
  UiRole Role() const { return role_; }

 protected:
  explicit UiBehaviour(UiRole role) : role_(role) {}
  UiBehaviour(const UiBehaviour&) = default;

 private:
  UiRole role_;
};

}  // namespace engine
