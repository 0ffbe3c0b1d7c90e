#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;  // before scale (the largest scale component applies)

  float Radius() const { return radius; }
  void SetRadius(float r);

 protected:
  void Describe(physics::ShapeDesc& out) const override;
};

}  // namespace engine
