#pragma once
// One step of the spawner's enemy-mix schedule: the new weights of the pattern's enemy kinds.

#include <vector>

#include "engine/core/Math.h"

namespace engine {
template <class T>
class TypeBuilder;
}  // namespace engine

namespace game {

struct RatioThroughProgress {
  static void DescribeFields(engine::TypeBuilder<RatioThroughProgress>& r);

  // A progress percentage; documents the step, the spawner does not read it.
  float stepToUpdateRatios = 0.0f;
  // Element i gives, in y, the new ratio of pattern entry i (x is not read).
  std::vector<engine::Vec2> indexAndRatios;
};

}  // namespace game
