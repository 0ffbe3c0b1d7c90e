// How bodies and their colliders sit in Bullet, and a body's settings, velocities and forces.
// Any change of a body's kind, state or colliders rebuilds its place in Bullet (RebuildBody);
// a collider that is not a child of a simulated body's compound stands alone (ApplyStandalone).

#include <algorithm>

#include "engine/physics/simulation/Impl.h"

namespace engine::physics {

using namespace detail;

// ---- standalone colliders

inline uint64_t Simulation::Impl::GroupOf(const ColliderRec& c) const {
  // RebuildBody gives the compound the same key, so a body's compound and its standalone colliders
  // carry one group.
  if (c.body != kNone) return bodies[c.body]->key;
  return c.userGroup;
}

// An inactive collider's object stays in the Bullet world (leaving it costs a walk over every
// pair), but out of the broadphase's trees: pooled objects waiting in their pool, however many and
// wherever they wait, cost no pair search and no query anything.
void Simulation::Impl::Park(ColliderRec& c) {
  // Only an object that has entered the world has a proxy, and a repeated call ends here, so
  // callers may park without checking first.
  if (!c.objectInWorld || Broadphase::IsParked(c.proxy)) return;
  broadphase->Park(c.proxy);
  // The near callback drops the manifold of a pair that stopped being solid when the moving body
  // finds the pair again; a parked proxy is found no more, so its manifolds go now (only pairs
  // with a body Bullet moves have them).
  btOverlappingPairCache* cache = broadphase->getOverlappingPairCache();
  for (btRigidBody* rb : worldRigidBodies) {
    btBroadphasePair* pair = cache->findPair(rb->getBroadphaseHandle(), c.proxy);
    if (!pair || !pair->m_algorithm) continue;
    // The dispatcher owns the algorithm's memory, so the destructor is called by hand before the
    // memory goes back. The pair itself stays in the cache, with a null algorithm.
    pair->m_algorithm->~btCollisionAlgorithm();
    dispatcher->freeCollisionAlgorithm(pair->m_algorithm);
    pair->m_algorithm = nullptr;
  }
}

// Leaves the collider in one of three states: handed to FastAdd with its proxy parked (`fast`, for
// a simulated body without an enabled solid collider), inactive and parked, or active in Bullet's
// world. The caller must have refreshed objectPose and worldCentre first, because the object's
// transform is built from them.
void Simulation::Impl::ApplyStandalone(ColliderRec& c, bool fast) {
  c.inCompound = false;
  c.trigger = c.isTrigger;
  c.dynamic = false;
  c.groupBits = Bit(c.layer);
  c.maskBits = layerMasks[c.layer & 31];
  c.group = GroupOf(c);
  // A collider attached to a body is kinematic to Bullet, and one without a body is static.
  int flags = c.body != kNone ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  c.object->setCollisionFlags(flags);
  if (fast && c.enabled) {
    c.active = false;
    SensorSet(c, false);
    GridSet(c, false);
    Park(c);
    FastAdd(c);
    c.object->setWorldTransform(btTransform(Bt(c.objectPose.rotation), Bt(c.worldCentre)));
    return;
  }
  FastRemove(c);
  c.active = c.enabled;
  if (!c.active) {
    SensorSet(c, false);
    GridSet(c, false);
    Park(c);
    return;
  }
  c.object->setWorldTransform(btTransform(Bt(c.objectPose.rotation), Bt(c.worldCentre)));
  // The object is added once; later activations reuse the same proxy, which may be parked.
  if (!c.objectInWorld) {
    // The filter group of the proxy is free (our filter callback decides): it holds our index.
    world->addCollisionObject(c.object, static_cast<int>(c.index), -1);
    c.objectInWorld = true;
    c.proxy = c.object->getBroadphaseHandle();
  }
  // Broadphase::CollideLeaf skips a pair when both sides carry the passive mask, so standalone
  // solids are not paired with each other, while a trigger can still be paired with them.
  c.proxy->m_collisionFilterMask = c.trigger ? Broadphase::kOtherMask : Broadphase::kPassiveMask;
  SensorSet(c, c.trigger);
  GridSet(c, CrowdEligible(c));
  if (c.grid && !c.mirrored) {
    // Off the tree: the grid answers for it until a body Bullet moves comes near.
    Park(c);
    FeedAabb(c, false, true);
    return;
  }
  // Both calls are needed: Unpark acts only on a parked proxy and puts it straight into the right
  // tree, while SetPassive moves one that is already in a tree, as when a solid becomes a trigger.
  broadphase->Unpark(c.proxy, !c.trigger);
  broadphase->SetPassive(c.proxy, !c.trigger);
  FeedAabb(c, false, true);
  RefreshPairs(c.object);
}

void Simulation::Impl::Deactivate(ColliderRec& c) {
  c.active = false;
  FastRemove(c);
  SensorSet(c, false);
  GridSet(c, false);
  // The epoch is part of what ContactTable::Touch compares, so a pair recorded before the collider
  // left starts fresh when it returns.
  ++c.epoch;
  ++leaves;
}

// ---- bodies in Bullet

inline void Simulation::Impl::ListRemove(BodyRec& b) {
  // The list is chosen by inWorld, so this must run before the caller clears that flag.
  std::vector<uint32_t>& list = b.inWorld ? worldBodies : freeBodies;
  if (b.listIndex >= 0) {
    // The last entry fills the hole, so order is not kept: removing body 7 from [4, 7, 9] leaves
    // [4, 9] and gives body 9 the list index 1. worldRigidBodies runs parallel to worldBodies and
    // gets the same swap.
    const uint32_t last = list.back();
    list[static_cast<size_t>(b.listIndex)] = last;
    bodies[last]->listIndex = b.listIndex;
    list.pop_back();
    if (b.inWorld) {
      worldRigidBodies[static_cast<size_t>(b.listIndex)] = worldRigidBodies.back();
      worldRigidBodies.pop_back();
    }
  }
  // Set last, because when b is itself the last entry the swap above writes its old index back.
  b.listIndex = -1;
}

// Takes the body out of its list and empties its compound, then sorts each collider into the
// compound or ApplyStandalone. The body ends up in one of three places: not simulated and in no
// list, in Bullet's world with a compound, or free, which means simulated without a solid shape.
void Simulation::Impl::RebuildBody(BodyRec& b) {
  if (b.inWorld) {
    // While the body is in the world Bullet holds the current velocities, so they are saved before
    // removal and handed back when it is added again.
    b.velocity = Glm(b.rb->getLinearVelocity());
    b.angularVelocity = Glm(b.rb->getAngularVelocity());
    world->removeRigidBody(b.rb);
    ListRemove(b);
    b.inWorld = false;
  } else if (b.isFree) {
    ListRemove(b);
  }
  b.isFree = false;
  b.active = false;
  while (b.compound->getNumChildShapes() > 0) b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
  // childColliders[i] is the collider behind child shape i, so the two are emptied and filled
  // together.
  b.childColliders.clear();

  const bool simulated = b.Simulated();
  bool anySolid = false;
  // A pass of its own, because ApplyStandalone needs to know whether the body is free even for
  // colliders that come before the first solid one.
  for (uint32_t ci : b.colliders) anySolid |= colliders[ci]->enabled && !colliders[ci]->isTrigger;
  const bool free = simulated && !anySolid;
  uint32_t groupBits = 0, maskBits = 0;
  for (uint32_t ci : b.colliders) {
    ColliderRec& c = *colliders[ci];
    c.objectPose = Compose(b.pose, c.local);
    UpdateCentre(c);
    if (simulated && c.enabled && !c.isTrigger) {
      c.active = false;  // its own object stays out; the compound stands for it
      SensorSet(c, false);
      GridSet(c, false);
      Park(c);
      c.inCompound = true;
      b.compound->addChildShape(ChildTransform(c), c.shape);
      b.childColliders.push_back(ci);
      // The compound has one object for all its children, so its bits are the union of theirs.
      groupBits |= Bit(c.layer);
      maskBits |= layerMasks[c.layer & 31];
    } else {
      ApplyStandalone(c, free);
    }
  }
  b.groupBits = groupBits;
  b.maskBits = maskBits;
  b.group = b.key;
  b.dynamic = true;
  b.trigger = false;

  const btVector3 linearFactor = Bt(FreezeMask(b.desc.freezePosition));
  const btVector3 angularFactor = Bt(FreezeMask(b.desc.freezeRotation));
  b.rb->setLinearFactor(linearFactor);
  b.rb->setAngularFactor(angularFactor);
  if (!simulated) {
    // A carried or disabled body loses its velocity; one that is not simulated for another reason
    // keeps it. Pending accelerations are dropped in both cases, so they cannot act once the body
    // is simulated again.
    if (b.carried || !b.enabled) b.velocity = b.angularVelocity = Vec3(0.0f);
    b.linearAccel = b.angularAccel = Vec3(0.0f);
    return;
  }
  // Bullet treats a mass of 0 as static, so the mass is kept above zero. AddForce uses the same
  // floor.
  const float mass = std::max(b.desc.mass, 1e-6f);
  btVector3 inertia(0, 0, 0);
  if (b.compound->getNumChildShapes() > 0) {
    b.compound->calculateLocalInertia(mass, inertia);
  } else {
    // A mass of 2 gives 0.4 * 2 * 0.25 = 0.2 on each axis.
    const float i = 0.4f * mass * 0.25f;  // a solid ball of radius 0.5
    inertia = btVector3(i, i, i);
  }
  b.rb->setMassProps(mass, inertia);
  b.rb->setWorldTransform(Bt(b.pose));
  b.rb->setInterpolationWorldTransform(Bt(b.pose));
  // The world inertia depends on both the mass properties and the rotation, so it is updated after
  // both are set.
  b.rb->updateInertiaTensor();
  if (b.compound->getNumChildShapes() > 0) {
    b.active = true;
    b.rb->setLinearVelocity(Bt(b.velocity));
    b.rb->setAngularVelocity(Bt(b.angularVelocity));
    // The complement makes a body's index negative (0 becomes -1, 5 becomes -6), which tells it
    // from the plain index a standalone collider stores in the same field, even for index 0.
    world->addRigidBody(b.rb, ~static_cast<int>(b.index), -1);
    // addRigidBody gives the body the world's gravity, so it has to be cleared after the add.
    b.rb->setGravity(btVector3(0, 0, 0));
    b.rb->setActivationState(DISABLE_DEACTIVATION);
    float smallest = 1e30f;
    for (uint32_t ci : b.childColliders) smallest = std::min(smallest, colliders[ci]->minExtent);
    // Bullet sweeps the body once it moves further in a step than the threshold. A smallest extent
    // of 1 gives a threshold of 0.5 and a swept sphere of radius 0.4.
    b.rb->setCcdMotionThreshold(0.5f * smallest);
    b.rb->setCcdSweptSphereRadius(0.4f * smallest);
    b.inWorld = true;
    b.listIndex = static_cast<int>(worldBodies.size());
    worldBodies.push_back(b.index);
    worldRigidBodies.push_back(b.rb);
    world->updateSingleAabb(b.rb);
    RefreshPairs(b.rb);
  } else {
    // Without a shape there is nothing for Bullet to collide, so the body stays out of the world
    // and its pose and velocity live in the record.
    b.isFree = true;
    b.listIndex = static_cast<int>(freeBodies.size());
    freeBodies.push_back(b.index);
  }
}

// ---- the public side

void Simulation::SetBodyEnabled(BodyId id, bool enabled) {
  Impl& m = *impl_;
  BodyRec* b = m.B(id);
  // An unchanged value returns early, since a rebuild takes the body out of Bullet and puts it
  // back.
  if (!b || b->enabled == enabled) return;
  b->enabled = enabled;
  m.RebuildBody(*b);
}

Pose Simulation::BodyPose(BodyId id) const {
  BodyRec* b = impl_->B(id);
  return b ? b->pose : Pose{};
}

void Simulation::SetKind(BodyId id, BodyKind kind) {
  Impl& m = *impl_;
  BodyRec* b = m.B(id);
  if (!b || b->desc.kind == kind) return;
  b->desc.kind = kind;
  m.RebuildBody(*b);
}

BodyKind Simulation::Kind(BodyId id) const {
  BodyRec* b = impl_->B(id);
  return b ? b->desc.kind : BodyKind::Kinematic;
}

void Simulation::SetCarried(BodyId id, bool carried) {
  Impl& m = *impl_;
  BodyRec* b = m.B(id);
  if (!b || b->carried == carried) return;
  b->carried = carried;
  m.RebuildBody(*b);
}

bool Simulation::IsCarried(BodyId id) const {
  BodyRec* b = impl_->B(id);
  return b && b->carried;
}

bool Simulation::IsSimulated(BodyId id) const {
  BodyRec* b = impl_->B(id);
  return b && b->Simulated();
}

void Simulation::SetMass(BodyId id, float mass) {
  Impl& m = *impl_;
  BodyRec* b = m.B(id);
  if (!b || b->desc.mass == mass) return;
  b->desc.mass = mass;
  // A body that is not simulated just stores the mass; the rebuild that makes it simulated reads
  // it.
  if (b->Simulated()) m.RebuildBody(*b);
}

// Drag, angular drag and the gravity flag are only stored in the description; RebuildBody passes
// none of them to Bullet, so no rebuild is needed.
void Simulation::SetDrag(BodyId id, float drag) {
  if (BodyRec* b = impl_->B(id)) b->desc.drag = drag;
}

void Simulation::SetAngularDrag(BodyId id, float angularDrag) {
  if (BodyRec* b = impl_->B(id)) b->desc.angularDrag = angularDrag;
}

void Simulation::SetUseGravity(BodyId id, bool useGravity) {
  if (BodyRec* b = impl_->B(id)) b->desc.useGravity = useGravity;
}

void Simulation::SetFreeze(BodyId id, uint8_t position, uint8_t rotation) {
  BodyRec* b = impl_->B(id);
  if (!b) return;
  b->desc.freezePosition = position;
  b->desc.freezeRotation = rotation;
  // The factors can change in place; RebuildBody sets them again from the description.
  b->rb->setLinearFactor(Bt(FreezeMask(position)));
  b->rb->setAngularFactor(Bt(FreezeMask(rotation)));
}

const BodyDesc& Simulation::Desc(BodyId id) const {
  // Static, so the reference returned for an unknown id stays valid.
  static const BodyDesc kNoBody{};
  BodyRec* b = impl_->B(id);
  return b ? b->desc : kNoBody;
}

void Simulation::SetVelocity(BodyId id, Vec3 v) {
  if (BodyRec* b = impl_->B(id)) Impl::SetLinear(*b, v);
}

Vec3 Simulation::Velocity(BodyId id) const {
  BodyRec* b = impl_->B(id);
  return b ? Impl::LinearOf(*b) : Vec3(0.0f);
}

void Simulation::SetAngularVelocity(BodyId id, Vec3 w) {
  if (BodyRec* b = impl_->B(id)) Impl::SetAngular(*b, w);
}

Vec3 Simulation::AngularVelocity(BodyId id) const {
  BodyRec* b = impl_->B(id);
  return b ? Impl::AngularOf(*b) : Vec3(0.0f);
}

// Force and Acceleration add to a pending acceleration, while Impulse and VelocityChange alter the
// velocity at once. Force and Impulse are divided by the mass: a force of 10 on a mass of 2 adds
// 5, where Acceleration would add 10. Bodies that are not simulated ignore the call.
void Simulation::AddForce(BodyId id, Vec3 force, ForceMode mode) {
  BodyRec* b = impl_->B(id);
  if (!b || !b->Simulated()) return;
  const float invMass = 1.0f / std::max(b->desc.mass, 1e-6f);
  switch (mode) {
    case ForceMode::Force: b->linearAccel += force * invMass; break;
    case ForceMode::Acceleration: b->linearAccel += force; break;
    case ForceMode::Impulse: Impl::SetLinear(*b, Impl::LinearOf(*b) + force * invMass); break;
    case ForceMode::VelocityChange: Impl::SetLinear(*b, Impl::LinearOf(*b) + force); break;
  }
}

void Simulation::AddTorque(BodyId id, Vec3 torque, ForceMode mode) {
  BodyRec* b = impl_->B(id);
  if (!b || !b->Simulated()) return;
  // For the body's current rotation (a body Bullet does not move keeps its pose here only).
  if (!b->inWorld) b->rb->setWorldTransform(Bt(b->pose));
  b->rb->updateInertiaTensor();
  // Force and Impulse go through the inverse inertia; the other two modes use the torque as it is.
  const Vec3 scaled = Glm(b->rb->getInvInertiaTensorWorld() * Bt(torque));
  switch (mode) {
    case ForceMode::Force: b->angularAccel += scaled; break;
    case ForceMode::Acceleration: b->angularAccel += torque; break;
    case ForceMode::Impulse: Impl::SetAngular(*b, Impl::AngularOf(*b) + scaled); break;
    case ForceMode::VelocityChange: Impl::SetAngular(*b, Impl::AngularOf(*b) + torque); break;
  }
}

void Simulation::AddForceAtPosition(BodyId id, Vec3 force, Vec3 position, ForceMode mode) {
  BodyRec* b = impl_->B(id);
  if (!b || !b->Simulated()) return;
  AddForce(id, force, mode);
  // The lever arm runs from the body's position: a force of (0, 3, 0) applied 2 along x gives a
  // torque of (0, 0, 6).
  AddTorque(id, glm::cross(position - b->pose.position, force), mode);
}

void Simulation::AddExplosionForce(BodyId id, float force, Vec3 centre, float radius, float upwardsModifier,
                                   ForceMode mode) {
  BodyRec* b = impl_->B(id);
  if (!b || !b->Simulated()) return;
  const Vec3 d = b->pose.position - centre;
  const float dist = glm::length(d);
  // A radius of zero or less means no limit and no falloff.
  if (radius > 0.0f && dist >= radius) return;
  // Lowering the origin tilts the push upwards, while distance and falloff still use the real
  // centre. With the centre at the origin, a body at (3, 0, 0) and a modifier of 4, the direction
  // is (0.6, 0.8, 0); a radius of 6 halves the force.
  const Vec3 from = centre - Vec3(0.0f, upwardsModifier, 0.0f);
  Vec3 dir = b->pose.position - from;
  const float len = glm::length(dir);
  // A body right at the lowered origin has no direction, so it is pushed straight up.
  dir = len > 1e-5f ? dir / len : Vec3(0.0f, 1.0f, 0.0f);
  const float magnitude = radius > 0.0f ? force * (1.0f - dist / radius) : force;
  AddForce(id, dir * magnitude, mode);
}

}  // namespace engine::physics
