// The four collider shapes: each describes itself to the world.

#include <utility>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

void SphereCollider::SetRadius(float r) {
  radius = r;
  ShapeChanged();
}

// Leaves out.scale alone, as do the other shapes here; the sizes are unscaled.
void SphereCollider::Describe(physics::ShapeDesc& out) const {
  out.kind = physics::ShapeKind::Sphere;
  out.centre = center;
  out.radius = radius;
}

void BoxCollider::SetSize(Vec3 s) {
  size = s;
  ShapeChanged();
}

void BoxCollider::Describe(physics::ShapeDesc& out) const {
  out.kind = physics::ShapeKind::Box;
  out.centre = center;
  out.size = size;
}

void CapsuleCollider::SetRadius(float r) {
  radius = r;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
  height = h;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  direction = axis;
  ShapeChanged();
}

// Height includes both caps: radius 0.5 and height 2 leave a straight part of 1, and a height
// below 1 makes a sphere.
void CapsuleCollider::Describe(physics::ShapeDesc& out) const {
  out.kind = physics::ShapeKind::Capsule;
  out.centre = center;
  out.radius = radius;
  out.height = height;
  out.axis = direction;
}

// Taken by value and moved, so a caller passing a temporary avoids copying the points.
void MeshCollider::SetPoints(std::vector<Vec3> p) {
  points = std::move(p);
  ShapeChanged();
}

void MeshCollider::Describe(physics::ShapeDesc& out) const {
  out.kind = physics::ShapeKind::ConvexHull;
  // A view of the member, not a copy: it is valid only until points is changed or the collider
  // goes away.
  out.points = points;
}

}  // namespace engine
