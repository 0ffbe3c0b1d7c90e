// Ids: colliders and bodies are made and destroyed here. A destroyed record's slot is reused by
// the next record of its kind, one generation on, so old ids stop naming it.

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/physics/simulation/Impl.h"

namespace engine::physics {

using namespace detail;

namespace {

// A free slot of a record table (reused first), or a new record at the end.
template <class Rec>
uint32_t AcquireSlot(std::vector<uint32_t>& freeSlots, std::vector<std::unique_ptr<Rec>>& records) {
  if (!freeSlots.empty()) {
    const uint32_t index = freeSlots.back();
    freeSlots.pop_back();
    return index;
  }
  // Each record has its own allocation, so growing the table never moves one and the pointers to
  // it held by Bullet objects stay valid.
  records.push_back(std::make_unique<Rec>());
  return static_cast<uint32_t>(records.size() - 1);
}

}  // namespace

ColliderId Simulation::CreateCollider(const ShapeDesc& shape, void* user) {
  Impl& m = *impl_;
  const uint32_t index = AcquireSlot(m.freeColliderSlots, m.colliders);
  ColliderRec& c = *m.colliders[index];
  // Generation and epoch must outlive the wipe below: a generation starting over would let old ids
  // name the new collider.
  const uint32_t generation = c.generation;
  const uint32_t epoch = c.epoch;
  c = ColliderRec{};
  c.generation = generation;
  c.epoch = epoch + 1;
  c.index = index;
  c.alive = true;
  c.serial = m.nextSerial++;
  c.user = user;
  c.layerMasks = m.layerMasks;
  c.kind = shape.kind;
  c.axis = std::clamp(shape.axis, 0, 2);
  c.centre = shape.centre;
  c.radius = shape.radius;
  c.height = shape.height;
  c.size = shape.size;
  c.scale = shape.scale;
  m.BuildShape(c, shape.points, true);
  c.object = new btCollisionObject();
  c.object->setCollisionShape(c.shape);
  // Stored as ObjInfo, the base shared with bodies, because a void pointer must be read back as
  // the type it was stored as.
  c.object->setUserPointer(static_cast<ObjInfo*>(&c));
  c.maskBits = m.layerMasks[0];
  m.UpdateCentre(c);
  return m.Id(c);
}

void Simulation::DestroyCollider(ColliderId id) {
  Impl& m = *impl_;
  ColliderRec* c = m.C(id);
  if (!c) return;
  // Detach takes the id, so it has to run before the generation moves on.
  if (c->body != kNone) Detach(id);
  c->active = false;
  m.FastRemove(*c);
  m.SensorSet(*c, false);
  m.GridSet(*c, false);
  // The world holds a raw pointer to the object, so the object leaves it before being deleted.
  if (c->objectInWorld) m.world->removeCollisionObject(c->object);
  c->proxy = nullptr;
  delete c->object;
  delete c->shape;
  c->object = nullptr;
  c->shape = nullptr;
  c->objectInWorld = false;
  c->alive = false;
  // From here C() rejects the old id: if it carried generation 2, the slot now says 3.
  ++c->generation;
  ++c->epoch;
  ++m.leaves;
  m.freeColliderSlots.push_back(id.index);
}

bool Simulation::IsAlive(ColliderId id) const { return impl_->C(id) != nullptr; }
void* Simulation::User(ColliderId id) const {
  ColliderRec* c = impl_->C(id);
  return c ? c->user : nullptr;
}

BodyId Simulation::CreateBody(const BodyDesc& desc, const Pose& pose, void* user) {
  Impl& m = *impl_;
  const uint32_t index = AcquireSlot(m.freeBodySlots, m.bodies);
  BodyRec& b = *m.bodies[index];
  const uint32_t generation = b.generation;
  b = BodyRec{};
  b.isBody = true;
  b.generation = generation;
  b.index = index;
  b.alive = true;
  b.desc = desc;
  b.pose = pose;
  b.user = user;
  // Bit 63 marks a body, then come index and generation: index 3, generation 2 gives
  // 0x8000000300000002.
  b.key = (1ull << 63) | (static_cast<uint64_t>(index) << 32) | generation;
  b.compound = new btCompoundShape(false, 0);
  // Bullet treats zero mass as static, so the mass is kept above zero.
  btRigidBody::btRigidBodyConstructionInfo info(std::max(desc.mass, 1e-6f), nullptr, b.compound, btVector3(1, 1, 1));
  info.m_startWorldTransform = Bt(pose);
  b.rb = new btRigidBody(info);
  b.rb->setUserPointer(static_cast<ObjInfo*>(&b));
  // Bullet's own gravity and damping are switched off because PreStep turns gravity and drag into
  // velocity.
  b.rb->setFlags(b.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  b.rb->setDamping(0.0f, 0.0f);
  // Bullet lets a body sleep only below its thresholds; no speed is below zero, so this one stays
  // awake.
  b.rb->setSleepingThresholds(0.0f, 0.0f);
  return BodyId{index, generation};
}

void Simulation::DestroyBody(BodyId id) {
  Impl& m = *impl_;
  BodyRec* b = m.B(id);
  if (!b) return;
  // Relies on Detach shrinking the list; the list holds bare indices, so the generation comes from
  // the record.
  while (!b->colliders.empty()) {
    const uint32_t ci = b->colliders.back();
    Detach(ColliderId{ci, m.colliders[ci]->generation});
  }
  b->enabled = false;
  // Runs while the rigid body and compound still exist, with the body disabled and empty, so
  // Bullet's side is brought up to date before the deletes.
  m.RebuildBody(*b);
  delete b->rb;
  delete b->compound;
  b->rb = nullptr;
  b->compound = nullptr;
  b->alive = false;
  ++b->generation;
  m.freeBodySlots.push_back(id.index);
}

bool Simulation::IsAlive(BodyId id) const { return impl_->B(id) != nullptr; }

void* Simulation::User(BodyId id) const {
  BodyRec* b = impl_->B(id);
  return b ? b->user : nullptr;
}

}  // namespace engine::physics
