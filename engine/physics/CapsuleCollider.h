#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
 public:
  static constexpr const char* kTypeName = "CapsuleCollider";
  static void DescribeFields(TypeBuilder<CapsuleCollider>& r);

  float radius = 0.5f;
  float height = 2.0f;  // end to end, caps included; below 2 * radius the capsule is a sphere
  int direction = 1;    // axis: 0 = x, 1 = y, 2 = z

  float Radius() const { return radius; }
  void SetRadius(float r);
  float Height() const { return height; }
  void SetHeight(float h);
  int Direction() const { return direction; }
  void SetDirection(int axis);

 protected:
  void Describe(physics::ShapeDesc& out) const override;
};

}  // namespace engine
