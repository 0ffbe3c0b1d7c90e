/*
 * Gives the Collider base a box: Describe hands over the shape at first join and again after a
 * shape change.
 */
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  static constexpr const char* kTypeName = "BoxCollider";
  static void DescribeFields(TypeBuilder<BoxCollider>& r);

  Vec3 size{1.0f};  // full edge lengths before scale

  Vec3 Size() const { return size; }
  void SetSize(Vec3 s);

 protected:
  void Describe(physics::ShapeDesc& out) const override;
};

}  // namespace engine
