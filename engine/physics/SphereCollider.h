#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  static constexpr const char* kTypeName = "SphereCollider";
  static void DescribeFields(TypeBuilder<SphereCollider>& r);

  float radius = 0.5f;  // before scale (the largest scale component applies)

  float Radius() const { return radius; }
  void SetRadius(float r);

 protected:
  void Describe(physics::ShapeDesc& out) const override;
};

}  // namespace engine
