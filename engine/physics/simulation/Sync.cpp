// Placing things and stepping: poses written from outside, colliders following their bodies,
// our boxes fed to the broadphase, and the fixed step that moves the simulated bodies.

#include <algorithm>

#include <LinearMath/btTransformUtil.h>

#include "engine/core/Prefetch.h"
#include "engine/physics/simulation/Impl.h"

namespace engine::physics {

using namespace detail;

// ---- broadphase feeding

void Simulation::Impl::FeedAabb(ColliderRec& c, bool swept, bool force) {
  const Vec3 motion = c.worldCentre - (swept ? c.sweepFrom : c.lastCentre);
  c.lastCentre = c.worldCentre;
  if (!c.objectInWorld || c.fastIndex >= 0) return;
  if (c.grid) {
    crowd.Place(c.gridSlot, c.worldCentre, Reach(c));
    if (!c.mirrored) return;
  }
  btVector3 mn, mx;
  if (c.kind == ShapeKind::Sphere) {
    const btVector3 r(c.effRadius, c.effRadius, c.effRadius);
    mn = Bt(c.worldCentre) - r;
    mx = Bt(c.worldCentre) + r;
  } else {
    ShapeBox(c, btTransform(Bt(c.objectPose.rotation), Bt(c.worldCentre)), mn, mx);
  }
  if (swept && c.sweepFrom != c.worldCentre) {
    const btVector3 d = Bt(c.sweepFrom - c.worldCentre);
    mn.setMin(mn + d);
    mx.setMax(mx + d);
  }
  btBroadphaseProxy* proxy = c.proxy;
  const bool inside = c.hasFat && !force && mn.x() >= c.fatMin.x() && mn.y() >= c.fatMin.y() &&
                      mn.z() >= c.fatMin.z() && mx.x() <= c.fatMax.x() && mx.y() <= c.fatMax.y() &&
                      mx.z() <= c.fatMax.z();
  if (inside) {
    // Keep a moving proxy in the broadphase's moving set (cheap; a proxy left alone for two
    // steps migrates to the resting set, and the way back costs a tree update).
    // Passive proxies have a tree of their own and never migrate.
    if (static_cast<btDbvtProxy*>(proxy)->stage < btDbvtBroadphase::STAGECOUNT) broadphase->KeepMoving(proxy);
    return;
  }
  const bool jumped = !swept && glm::dot(motion, motion) > kJumpFactor * kJumpFactor * c.minExtent * c.minExtent + 1.0f;
  const btVector3 m(tuning.margin, tuning.margin, tuning.margin);
  mn -= m;
  mx += m;
  if (!force && !jumped) {
    for (int i = 0; i < 3; ++i) {
      const float ahead = motion[i] * tuning.lookaheadSteps;
      if (ahead > 0.0f)
        mx[i] += ahead;
      else
        mn[i] += ahead;
    }
  }
  c.fatMin = mn;
  c.fatMax = mx;
  c.hasFat = true;
  broadphase->setAabb(proxy, mn, mx, dispatcher.get());
  ++treeUpdates;
}

void Simulation::Impl::RefreshPairs(btCollisionObject* obj) {
  btBroadphaseProxy* self = obj->getBroadphaseHandle();
  if (!self) return;
  scratchObjects.clear();
  ProxyCollector collect;
  collect.out = &scratchObjects;
  broadphase->aabbTest(self->m_aabbMin, self->m_aabbMax, collect);
  btOverlappingPairCache* cache = broadphase->getOverlappingPairCache();
  for (btCollisionObject* other : scratchObjects) {
    if (other == obj) continue;
    cache->addOverlappingPair(self, other->getBroadphaseHandle());
  }
}

// ---- following bodies

inline void Simulation::Impl::FollowBody(BodyRec& b, bool swept) {
  if (b.solo) {
    Follow(b, *b.solo, swept);
    return;
  }
  for (uint32_t ci : b.colliders) Follow(b, *colliders[ci], swept);
}

inline void Simulation::Impl::Follow(const BodyRec& b, ColliderRec& c, bool swept) {
  c.objectPose = c.localIsIdentity ? b.pose : Compose(b.pose, c.local);
  UpdateCentre(c);
  if (!c.inCompound && c.active) FeedAabb(c, swept);
}

void Simulation::Impl::PlaceBody(BodyRec& b, const Pose& pose) {
  b.pose = pose;
  if (b.inWorld) {
    // Only bodies Bullet moves read their Bullet body; RebuildBody refreshes it for the others.
    const btTransform t = Bt(pose);
    b.rb->setWorldTransform(t);
    b.rb->setInterpolationWorldTransform(t);
    world->updateSingleAabb(b.rb);
  }
  FollowBody(b, false);
}

inline void Simulation::Impl::MarkSweepStart(BodyRec& b) {
  for (uint32_t ci : b.colliders) {
    ColliderRec& c = *colliders[ci];
    c.sweepFrom = c.worldCentre;
    c.sweepStamp = stamp;
  }
}

// ---- the step

void Simulation::Impl::PreStep(BodyRec& b, float dt) {
  Vec3 v = LinearOf(b);
  Vec3 w = AngularOf(b);
  Vec3 a = b.linearAccel;
  if (b.desc.useGravity) a += gravity;
  v = (v + a * dt) * (1.0f / (1.0f + std::max(b.desc.drag, 0.0f) * dt));
  w = (w + b.angularAccel * dt) * (1.0f / (1.0f + std::max(b.desc.angularDrag, 0.0f) * dt));
  v *= FreezeMask(b.desc.freezePosition);
  w *= FreezeMask(b.desc.freezeRotation);
  SetLinear(b, v);
  SetAngular(b, w);
  b.linearAccel = b.angularAccel = Vec3(0.0f);
}

// From the record alone: a free body's Bullet body is never read while it is free.
inline void Simulation::Impl::IntegrateFree(BodyRec& b, float dt) {
  MarkSweepStart(b);
  if (b.angularVelocity == Vec3(0.0f)) {
    b.pose.position += b.velocity * dt;
    b.pose.rotation = glm::normalize(b.pose.rotation);
  } else {
    btTransform next;
    btTransformUtil::integrateTransform(Bt(b.pose), Bt(b.velocity), Bt(b.angularVelocity), dt, next);
    b.pose = Glm(next);
  }
  FollowBody(b, true);
}

void Simulation::Impl::Step(float dt) {
  ++stamp;
  for (uint32_t bi : worldBodies) PreStep(*bodies[bi], dt);
  for (uint32_t bi : freeBodies) PreStep(*bodies[bi], dt);
  for (uint32_t bi : freeBodies) IntegrateFree(*bodies[bi], dt);
  // Also without a body Bullet moves: the last one gone, its mirrored crowd members leave the tree.
  UpdateMirrors(dt);
  if (!worldBodies.empty()) {
    for (uint32_t bi : worldBodies) MarkSweepStart(*bodies[bi]);
    world->stepSimulation(dt, 0, dt);
    for (uint32_t bi : worldBodies) {
      BodyRec& b = *bodies[bi];
      b.pose = Glm(b.rb->getWorldTransform());
      FollowBody(b, true);
    }
  } else {
    // Nothing for Bullet to move: only let the broadphase tidy its pairs.
    broadphase->calculateOverlappingPairs(dispatcher.get());
  }
  moved.clear();
  for (uint32_t bi : freeBodies) moved.push_back(BodyId{bi, bodies[bi]->generation});
  for (uint32_t bi : worldBodies) moved.push_back(BodyId{bi, bodies[bi]->generation});
  DetectContacts();
  CollectEvents();
  stats.treeUpdates = treeUpdates;
  treeUpdates = 0;
}

// ---- the public side

void Simulation::Step(float dt) {
  if (dt <= 0.0f) return;
  impl_->Step(dt);
}

std::span<const BodyId> Simulation::Moved() const { return impl_->moved; }

void Simulation::SetColliderPose(ColliderId id, const Pose& pose) {
  Impl& m = *impl_;
  ColliderRec* c = m.C(id);
  if (!c || c->body != kNone) return;
  c->objectPose = pose;
  m.UpdateCentre(*c);
  if (c->active) m.FeedAabb(*c, false);
}

void Simulation::SetBodyPose(BodyId id, const Pose& pose) {
  Impl& m = *impl_;
  if (BodyRec* b = m.B(id)) m.PlaceBody(*b, pose);
}

void Simulation::SetBodyPoses(std::span<const BodyPlacement> placements) {
  Impl& m = *impl_;
  // The records are scattered: ask for the ones a few places ahead while placing this one.
  constexpr size_t kAhead = 6;
  const size_t n = placements.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + 2 * kAhead < n) {
      const uint32_t ahead = placements[i + 2 * kAhead].body.index;
      if (ahead < m.bodies.size()) __builtin_prefetch(m.bodies[ahead].get());
    }
    if (i + kAhead < n) {
      const uint32_t ahead = placements[i + kAhead].body.index;
      if (ahead < m.bodies.size()) {
        PrefetchBytes(m.bodies[ahead]->solo, 3 * kCacheLine);
      }
    }
    if (BodyRec* b = m.B(placements[i].body)) m.PlaceBody(*b, placements[i].pose);
  }
}

}  // namespace engine::physics
