// Queries: sphere overlaps (exact shapes, creation order) and rays (solid colliders only).
// They see every pose set so far, also between steps.

#include <algorithm>

#include "engine/physics/simulation/Impl.h"

namespace engine::physics {

using namespace detail;

// Tests one collider's current pose against a still sphere. Two spheres compare squared centre
// distance with the squared sum of radii, touching included: radius 1 against effRadius 0.5 at
// distance 1.5 gives 2.25 <= 2.25, a hit. The other kinds go through OverlapsAtRest.
inline bool Simulation::Impl::SphereTouches(const ColliderRec& c, Vec3 centre, float radius) const {
  if (c.kind == ShapeKind::Sphere) {
    const Vec3 d = c.worldCentre - centre;
    const float r = radius + c.effRadius;
    return glm::dot(d, d) <= r * r;
  }
  detail::ShapeView s;
  s.kind = ShapeKind::Sphere;
  s.centre = s.from = centre;
  s.radius = radius;
  s.minExtent = 2.0f * radius;
  if (c.kind == ShapeKind::ConvexHull) {
    // Only a hull needs a Bullet shape for the query. The one querySphere is resized for each
    // call, so two queries must not run on the same simulation at once; the clamp keeps a point
    // query (radius 0) from giving it no size.
    querySphere.setUnscaledRadius(std::max(radius, kMinSize));
    s.shape = &querySphere;
  }
  detail::ShapeView v = View(c);
  // Drops the collider's sweep: a query asks where it is now, not where it passed during the step.
  v.from = v.centre;
  return detail::OverlapsAtRest(s, v);
}

void Simulation::OverlapSphere(Vec3 centre, float radius, uint32_t layerMask, std::vector<ColliderId>& out) const {
  Impl& m = *impl_;
  out.clear();
  // Written as a negation so that a NaN radius is refused too; zero is allowed and asks about a
  // point.
  if (!(radius >= 0.0f)) return;
  m.scratchObjects.clear();
  ProxyCollector collect;
  collect.out = &m.scratchObjects;
  const btVector3 r(radius, radius, radius);
  m.broadphase->aabbTest(Bt(centre) - r, Bt(centre) + r, collect);
  for (btCollisionObject* o : m.scratchObjects) {
    ObjInfo* info = Info(o);
    if (!info->active || info->grid) continue;  // a mirrored crowd member: the grid's below
    m.ForEachCollider(info, [&](ColliderRec& c) {
      // The layer is checked per collider, since one body can carry several.
      if ((layerMask & Bit(c.layer)) == 0) return;
      if (m.SphereTouches(c, centre, radius)) out.push_back(m.Id(c));
    });
  }
  // The grid is asked with a box, so its corners can yield members the sphere misses; the exact
  // test still decides.
  m.crowd.ForEach(centre - Vec3(radius), centre + Vec3(radius), layerMask, [&](uint32_t ci) {
    const ColliderRec& c = *m.colliders[ci];
    if (m.SphereTouches(c, centre, radius)) out.push_back(m.Id(c));
  });
  // FeedAabb returns early for fast colliders, so their broadphase boxes do not follow them and
  // their own list is walked instead. The per-layer counts spare that walk when no requested layer
  // has one.
  uint32_t fastMask = 0;
  for (int l = 0; l < 32; ++l) {
    if (m.fastPerLayer[l] > 0) fastMask |= Bit(l);
  }
  for (uint32_t ci : (layerMask & fastMask) ? m.fastColliders : m.noColliders) {
    const ColliderRec& c = *m.colliders[ci];
    if ((layerMask & Bit(c.layer)) == 0) continue;
    if (m.SphereTouches(c, centre, radius)) out.push_back(m.Id(c));
  }
  // Creation order; the serials are gathered first so the sort does not chase records.
  m.queryOrder.clear();
  // The serial fills the high half of the key and the slot index the low half, so sorting orders
  // by serial: serial 2 in slot 9 comes before serial 3 in slot 1.
  for (ColliderId id : out)
    m.queryOrder.push_back((static_cast<uint64_t>(m.colliders[id.index]->serial) << 32) | id.index);
  std::sort(m.queryOrder.begin(), m.queryOrder.end());
  for (size_t i = 0; i < out.size(); ++i) {
    const uint32_t index = static_cast<uint32_t>(m.queryOrder[i]);
    out[i] = ColliderId{index, m.colliders[index]->generation};
  }
}

// Bullet's world is tested first, then the crowd grid, both through one callback that keeps the
// nearest hit. The direction need not be unit length; hit is written only when the result is true.
bool Simulation::Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, RayHit& hit) const {
  const float len = glm::length(direction);
  if (len <= 1e-6f || !(maxDistance > 0.0f)) return false;
  const Vec3 dir = direction / len;
  const btVector3 from = Bt(origin);
  const btVector3 to = Bt(origin + dir * maxDistance);
  // Triggers are never hit; compound children are filtered one by one.
  struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& f, const btVector3& t, uint32_t mask, Impl* sim)
        : ClosestRayResultCallback(f, t), layerMask(mask), impl(sim) {}
    // A coarse test on the whole object, run before Bullet reads its transform. The refresh has to
    // happen here because moves do not write the transform of standalone colliders.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      ObjInfo* info = Info(proxy);
      if (!info->active || info->grid || info->trigger || (info->groupBits & layerMask) == 0) return false;
      RefreshObject(info);
      return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      ObjInfo* info = Info(r.m_collisionObject);
      const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      const ColliderRec* c = impl->ColliderOf(info, child);
      // Returning the fraction unchanged leaves the ray at its present length, so a solid collider
      // behind a trigger can still be hit.
      if (!c || c->isTrigger || (layerMask & Bit(c->layer)) == 0) return m_closestHitFraction;
      hit = c;
      return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    uint32_t layerMask;
    Impl* impl;
    const ColliderRec* hit = nullptr;
  };
  RayCallback cb(from, to, layerMask, impl_.get());
  impl_->world->rayTest(from, to, cb);
  Impl& m = *impl_;
  if (layerMask & m.crowd.LayerBits()) {
    // The crowd's members along the ray, each tested as Bullet's ray test would test it.
    const Vec3 a = origin, b = origin + dir * maxDistance;
    const btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), to);
    m.crowd.ForEach(glm::min(a, b), glm::max(a, b), layerMask, [&](uint32_t ci) {
      ColliderRec& c = *m.colliders[ci];
      const float reach = Impl::Reach(c);
      if (detail::SegmentPointDistanceSqr(a, b, c.worldCentre) > reach * reach) return;
      RefreshObject(&c);
      // This call bypasses needsCollision, hence the refresh by hand above. Since cb still holds
      // the fraction from the world pass, a member counts only if it is nearer.
      btCollisionWorld::rayTestSingle(fromT, toT, c.object, c.shape, c.object->getWorldTransform(), cb);
    });
  }
  if (!cb.hasHit() || !cb.hit) return false;
  hit.collider = impl_->Id(*cb.hit);
  hit.point = Glm(cb.m_hitPointWorld);
  hit.normal = glm::normalize(Glm(cb.m_hitNormalWorld));
  // The fraction runs along the whole segment: 0.25 with a maxDistance of 40 is a distance of 10.
  hit.distance = cb.m_closestHitFraction * maxDistance;
  return true;
}

// A start equal to the end gives a zero direction, which Raycast answers with false.
bool Simulation::Linecast(Vec3 start, Vec3 end, uint32_t layerMask, RayHit& hit) const {
  return Raycast(start, end - start, glm::length(end - start), layerMask, hit);
}

}  // namespace engine::physics
