// A collider's Bullet shape, built from its settings and its object's scale, and the public
// setters that change them.

#include <algorithm>
#include <cmath>
#include <new>

#include <BulletCollision/CollisionShapes/btShapeHull.h>

#include "engine/physics/simulation/Impl.h"

namespace engine::physics {

using namespace detail;

// Returns true when the collider ends up with a different shape object and the old one has been
// deleted, so the caller must hand the new pointer to Bullet. When ShapeCode still matches, the
// shape is changed at its own address and pointers to it stay valid.
bool Simulation::Impl::BuildShape(ColliderRec& c, std::span<const Vec3> points, bool newPoints) {
  const Vec3 s = Abs(c.scale);
  c.effCentre = c.centre * c.scale;
  btConvexShape* old = c.shape;
  const int code = ShapeCode(c);
  const bool sameKind = old && old->getUserIndex() == code;
  switch (c.kind) {
    case ShapeKind::Sphere: {
      // The largest scale axis sets the radius, as a sphere cannot stretch: radius 0.5 with scale
      // (1, 2, 3) gives 1.5 and a minExtent of 3.
      const float r = std::max(std::abs(c.radius), kMinSize) * std::max({s.x, s.y, s.z});
      c.effRadius = r;
      c.minExtent = 2.0f * r;
      if (sameKind) {
        static_cast<btSphereShape*>(c.shape)->setUnscaledRadius(r);
      } else {
        c.shape = new btSphereShape(r);
      }
      break;
    }
    case ShapeKind::Box: {
      const Vec3 half = glm::max(glm::abs(c.size) * 0.5f, Vec3(kMinSize)) * s;
      c.effHalf = half;
      c.minExtent = 2.0f * std::min({half.x, half.y, half.z});
      if (sameKind) {
        c.shape->~btConvexShape();
        new (c.shape) btBoxShape(Bt(half));
      } else {
        c.shape = new btBoxShape(Bt(half));
      }
      // A quarter of the thinnest side caps the margin, so a thin box is not swallowed by it: half
      // extents (1, 2, 0.5) give minExtent 1 and a cap of 0.25.
      c.shape->setMargin(std::min(kBoxMargin, 0.25f * c.minExtent));
      break;
    }
    case ShapeKind::Capsule: {
      const int ax = std::clamp(c.axis, 0, 2);
      const float radial = std::max(s[(ax + 1) % 3], s[(ax + 2) % 3]);
      const float r = std::max(std::abs(c.radius), kMinSize) * radial;
      // Bullet's capsule height leaves out the caps, so the radius comes off each half. Height 2
      // and radius 0.5 on axis 1 with scale (1, 2, 3) give r = 1.5 and half = 2 - 1.5 = 0.5. A
      // capsule shorter than its caps clamps to 0 and acts as a sphere.
      const float half = std::max(0.0f, 0.5f * std::abs(c.height) * s[ax] - r);
      c.effRadius = r;
      c.effHalfSegment = half;
      c.minExtent = 2.0f * r;
      if (sameKind) c.shape->~btConvexShape();
      void* where = sameKind ? static_cast<void*>(c.shape) : nullptr;
      if (ax == 0) {
        c.shape = where ? new (where) btCapsuleShapeX(r, 2.0f * half) : new btCapsuleShapeX(r, 2.0f * half);
      } else if (ax == 1) {
        c.shape = where ? new (where) btCapsuleShape(r, 2.0f * half) : new btCapsuleShape(r, 2.0f * half);
      } else {
        c.shape = where ? new (where) btCapsuleShapeZ(r, 2.0f * half) : new btCapsuleShapeZ(r, 2.0f * half);
      }
      break;
    }
    case ShapeKind::ConvexHull: {
      // A pure scale change passes no points and keeps the hull, which is then only rescaled
      // below.
      if (!sameKind || newPoints) {
        auto* hull = new btConvexHullShape();
        for (const Vec3& p : points) hull->addPoint(Bt(p), false);
        // An empty point list still yields a hull with one vertex, at the origin.
        if (points.empty()) hull->addPoint(btVector3(0, 0, 0), false);
        hull->recalcLocalAabb();
        if (hull->getNumPoints() > kMaxHullPoints) {
          btShapeHull reduce(hull);
          reduce.buildHull(0.0f);
          auto* small = new btConvexHullShape(reinterpret_cast<const btScalar*>(reduce.getVertexPointer()),
                                              reduce.numVertices(), sizeof(btVector3));
          delete hull;
          hull = small;
        }
        if (sameKind) {
          delete old;
          // Cleared so that the shared delete below does not free it twice, while the pointer
          // comparison still reports a replacement.
          old = nullptr;
        }
        c.shape = hull;
      }
      c.shape->setMargin(kHullMargin);
      c.shape->setLocalScaling(Bt(s));
      btVector3 mn, mx;
      // Measured after margin and scaling are set, so the extents include both.
      c.shape->getAabb(btTransform::getIdentity(), mn, mx);
      const btVector3 ext = mx - mn;
      c.minExtent = std::max(std::min({ext.x(), ext.y(), ext.z()}), kMinSize);
      c.effCentre = Vec3(0.0f);
      break;
    }
  }
  const bool replaced = c.shape != old;
  if (replaced && old) delete old;
  c.shape->setUserIndex(code);
  // ChildPairFilter reads the collider from this pointer, and a shape constructed anew has lost
  // it.
  c.shape->setUserPointer(&c);
  return replaced;
}

void Simulation::SetShape(ColliderId id, const ShapeDesc& shape) {
  Impl& m = *impl_;
  ColliderRec* c = m.C(id);
  if (!c) return;
  c->kind = shape.kind;
  c->axis = std::clamp(shape.axis, 0, 2);
  c->centre = shape.centre;
  c->radius = shape.radius;
  c->height = shape.height;
  c->size = shape.size;
  c->scale = shape.scale;
  const bool replaced = m.BuildShape(*c, shape.points, true);
  if (replaced) {
    if (c->objectInWorld && c->object->getBroadphaseHandle()) {
      // Cached collision algorithms belong to the old shape type.
      m.broadphase->getOverlappingPairCache()->cleanProxyFromPairs(c->object->getBroadphaseHandle(),
                                                                   m.dispatcher.get());
    }
    c->object->setCollisionShape(c->shape);
  }
  if (c->body != kNone) {
    m.RebuildBody(*m.bodies[c->body]);
  } else {
    m.UpdateCentre(*c);
    if (c->active) m.FeedAabb(*c, false, true);
  }
}

void Simulation::SetScale(ColliderId id, Vec3 scale) {
  Impl& m = *impl_;
  ColliderRec* c = m.C(id);
  if (!c || c->scale == scale) return;
  c->scale = scale;
  // The result is ignored, which relies on ShapeCode not changing with scale: the shape must keep
  // its address here.
  m.BuildShape(*c, {}, false);
  if (c->inCompound) {
    m.RebuildBody(*m.bodies[c->body]);
    return;
  }
  m.UpdateCentre(*c);
  if (c->active) m.FeedAabb(*c, false, true);
}

}  // namespace engine::physics
