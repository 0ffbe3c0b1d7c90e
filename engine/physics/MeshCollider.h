#pragma once
// A convex hull around a mesh's points (in the object's local space). Concave meshes are not
// supported: the hull of their points is used, which is what a dynamic or trigger mesh collider
// needs anyway. `center` is not used: the points carry their own offset.

#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
 public:
  static constexpr const char* kTypeName = "MeshCollider";
  static void DescribeFields(TypeBuilder<MeshCollider>& r);

  std::vector<Vec3> points;

  const std::vector<Vec3>& Points() const { return points; }
  void SetPoints(std::vector<Vec3> p);

 protected:
  void Describe(physics::ShapeDesc& out) const override;
};

}  // namespace engine
