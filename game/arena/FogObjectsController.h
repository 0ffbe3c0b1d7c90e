#pragma once
// Chooses where the arena's fog closes when the level starts: a random point on the ground plane,
// around which the final safe square (2 x distance on a side) is left open, and gives each fog wall
// the target on its side of that square.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace game {

class ShrinkFog;

class FogObjectsController : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<FogObjectsController>& r);

  // A plane primitive is 10 units across at scale 1: points are drawn within half of that, times the
  // plane's scale, on either side of its centre.
  static constexpr float kPlaneHalfSize = 2.5f;
  // Each wall keeps one entry per step: more than a level has stage boundaries, far less than memory.
  static constexpr int kMaxSteps = 1000;

  FogObjectsController() = default;
  // Designer fields only.
  FogObjectsController(const FogObjectsController& other);

  // The number of steps in which the walls close.
  int totalStepToFullyClose = 0;
  // The arena's ground plane.
  engine::Ref<engine::GameObject> planeTransform;
  // Half the side of the final safe square.
  float distance = 5.0f;
  std::vector<engine::Ref<ShrinkFog>> shrinkFogs;
  engine::Vec3 forwardPoint{0.0f};
  engine::Vec3 backwardPoint{0.0f};
  engine::Vec3 rightPoint{0.0f};
  engine::Vec3 leftPoint{0.0f};
  engine::Vec3 planeCenter{0.0f};

  void OnStart() override;

  engine::Vec3 GetRandomPointOnPlane();
};

}  // namespace game
