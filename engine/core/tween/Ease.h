#pragma once
// Easing curves: f(0) = 0, f(1) = 1. In-eases start slowly, out-eases end slowly.
//
// The default ease of every tween is kDefaultEase, quadratic ease-out (1 - (1 - t)^2): quick to
// start, soft to land. Use it unless a call says otherwise.

#include <cstdint>

namespace engine {

enum class Ease : uint8_t {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuint,
  OutQuint,
  InOutQuint,
  InBounce,
  OutBounce,
  InOutBounce,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

// t is clamped to [0, 1].
float Evaluate(Ease ease, float t);

}  // namespace engine
