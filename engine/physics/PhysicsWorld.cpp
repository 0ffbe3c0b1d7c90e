#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace engine {
namespace {

physics::Pose WorldPose(Transform& t) {
  // A lone root is its own local pose. Otherwise LocalToWorld, which also cleans the chain so that
  // later writes to ancestors bump the descendants' Version() again.
  if (!t.Parent() && t.ChildCount() == 0) return physics::Pose{t.LocalPosition(), t.LocalRotation()};
  const Mat4& m = t.LocalToWorld();
  return physics::Pose{Vec3(m[3]), t.Rotation()};
}

physics::Pose Relative(Transform& body, Transform& t) {
  const physics::Pose b = WorldPose(body);
  const physics::Pose c = WorldPose(t);
  const Quat inv = glm::inverse(b.rotation);
  return physics::Pose{inv * (c.position - b.position), glm::normalize(inv * c.rotation)};
}

// Colliders of one body-less object never pair with each other.
uint64_t ObjectGroup(const GameObject& o) {
  const Handle h = o.GetHandle();
  return ((static_cast<uint64_t>(h.generation) << 32) | h.index | 1ull << 62) & ~(1ull << 63);
}

}  // namespace

template <class T>
void PhysicsWorld::SwapRemove(std::vector<T*>& list, T& item) {
  const int i = item.listIndex_;
  if (i < 0) return;
  T* last = list.back();
  list[static_cast<size_t>(i)] = last;
  last->listIndex_ = i;
  list.pop_back();
  item.listIndex_ = -1;
}

GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }
const std::string& RaycastHit::tag() const {
  static const std::string kNone;
  return collider ? collider->gameObject().tag : kNone;
}
RigidBody* RaycastHit::rigidbody() const { return collider ? collider->AttachedRigidbody() : nullptr; }

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {
  colliders_.reserve(256);
  bodies_.reserve(64);
  queryScratch_.reserve(256);
  placements_.reserve(256);
  childScratch_.reserve(16);
}

PhysicsWorld::~PhysicsWorld() {
  // Components still holding ids (never destroyed through the scene) must not call back into us.
  for (Collider* c : colliders_) {
    c->world_ = nullptr;
    c->home_ = nullptr;
  }
  for (RigidBody* b : bodies_) {
    for (Collider* c : b->attached_) {
      c->world_ = nullptr;
      c->home_ = nullptr;
    }
    b->world_ = nullptr;
    b->home_ = nullptr;
  }
}

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
  simulation_.SetLayersCollide(layerA, layerB, collide);
}

bool PhysicsWorld::GetLayerCollision(int layerA, int layerB) const { return simulation_.LayersCollide(layerA, layerB); }

// ---- membership

void PhysicsWorld::Join(Collider& c) {
  if (c.world_ == this) return;
  GameObject& o = c.gameObject();
  Transform& t = o.transform();
  const physics::Pose pose = WorldPose(t);
  c.scale_ = t.LossyScale();
  if (!c.id_) {
    physics::ShapeDesc d;
    c.Describe(d);
    d.scale = c.scale_;
    c.id_ = simulation_.CreateCollider(d, &c);
    c.shapeDirty_ = false;
  } else if (c.shapeDirty_) {
    physics::ShapeDesc d;
    c.Describe(d);
    d.scale = c.scale_;
    simulation_.SetShape(c.id_, d);
    c.shapeDirty_ = false;
  } else {
    simulation_.SetScale(c.id_, c.scale_);
  }
  simulation_.SetTrigger(c.id_, c.isTrigger);
  simulation_.SetLayer(c.id_, o.layer);
  simulation_.SetGroup(c.id_, ObjectGroup(o));
  simulation_.SetColliderPose(c.id_, pose);
  c.layer_ = o.layer;
  c.parent_ = t.Parent();
  c.version_ = t.Version();
  c.world_ = this;
  ResolveBody(c);
  simulation_.SetColliderEnabled(c.id_, true);
}

void PhysicsWorld::Leave(Collider& c) {
  if (c.world_ != this) return;
  simulation_.SetColliderEnabled(c.id_, false);
  AttachTo(c, nullptr);
  SwapRemove(colliders_, c);
  c.world_ = nullptr;
}

void PhysicsWorld::Join(RigidBody& b) {
  if (b.world_ == this) return;
  Transform& t = b.transform();
  const physics::Pose pose = WorldPose(t);
  if (!b.id_) {
    b.id_ = simulation_.CreateBody(b.Desc(), pose, &b);
  } else {
    b.PushDesc();
    simulation_.SetBodyPose(b.id_, pose);
  }
  simulation_.SetCarried(b.id_, false);
  b.carried_ = false;
  simulation_.SetVelocity(b.id_, b.velocity_);
  simulation_.SetAngularVelocity(b.id_, b.angularVelocity_);
  b.velocity_ = b.angularVelocity_ = Vec3(0.0f);
  b.parent_ = t.Parent();
  b.parentVersion_ = b.parent_ ? b.parent_->Version() : 0;
  b.version_ = t.Version();
  b.layer_ = b.gameObject().layer;
  b.ridersScaled_ = false;
  b.world_ = this;
  b.listIndex_ = static_cast<int>(bodies_.size());
  bodies_.push_back(&b);
  simulation_.SetBodyEnabled(b.id_, true);
  // Colliders already in the world below this body now belong to it.
  childScratch_.clear();
  b.gameObject().GetComponentsInChildren<Collider>(childScratch_);
  for (Collider* c : childScratch_) {
    if (c->world_ == this) ResolveBody(*c);
  }
}

void PhysicsWorld::Leave(RigidBody& b) {
  if (b.world_ != this) return;
  b.world_ = nullptr;  // so that its colliders look past it
  // When the object itself is going (deactivated or destroyed), its colliders and those below it
  // leave in a moment too: take them out now rather than stand them alone in between.
  const bool objectGoing = !b.gameObject().IsAlive();
  while (!b.attached_.empty()) {
    Collider* c = b.attached_.back();
    if (objectGoing) {
      Leave(*c);
      continue;
    }
    AttachTo(*c, nullptr);
    ResolveBody(*c);
  }
  simulation_.SetBodyEnabled(b.id_, false);
  simulation_.SetVelocity(b.id_, Vec3(0.0f));
  simulation_.SetAngularVelocity(b.id_, Vec3(0.0f));
  SwapRemove(bodies_, b);
}

void PhysicsWorld::ResolveBody(Collider& c) {
  RigidBody* found = nullptr;
  for (Transform* t = &c.transform(); t; t = t->Parent()) {
    RigidBody* rb = t->gameObject().GetComponent<RigidBody>();
    if (rb && rb->world_ == this) {
      found = rb;
      break;
    }
  }
  AttachTo(c, found);
}

void PhysicsWorld::AttachTo(Collider& c, RigidBody* body) {
  if (c.body_ != body) {
    if (c.body_) {
      std::erase(c.body_->attached_, &c);
      simulation_.Detach(c.id_);
    }
    c.body_ = body;
    if (body) {
      body->attached_.push_back(&c);
      simulation_.Attach(c.id_, body->id_, Relative(body->transform(), c.transform()));
    }
  }
  if (!c.body_) PushColliderPose(c);
  // A collider on its body's own object moves, scales and changes layer with the body: the body's
  // pass of the sync covers it. The others are synced on their own.
  const bool riding = c.body_ && &c.body_->gameObject() == &c.gameObject();
  if (riding) c.body_->ridersScaled_ = false;
  if (riding || !c.world_) {
    SwapRemove(colliders_, c);
  } else if (c.listIndex_ < 0) {
    c.listIndex_ = static_cast<int>(colliders_.size());
    colliders_.push_back(&c);
  }
}

void PhysicsWorld::PushColliderPose(Collider& c) {
  Transform& t = c.gameObject().transform();
  if (!c.body_) {
    simulation_.SetColliderPose(c.id_, WorldPose(t));
  } else if (&c.body_->gameObject() != &c.gameObject()) {
    simulation_.SetLocalPose(c.id_, Relative(c.body_->gameObject().transform(), t));
  }
}

// ---- stepping

void PhysicsWorld::FlushPlacements() {
  if (placements_.empty()) return;
  simulation_.SetBodyPoses(placements_);
  placements_.clear();
}

void PhysicsWorld::Sync(bool stepping) {
  // Between steps nothing needs a look when no transform was written since the last sync (layers
  // are read at every step).
  const uint64_t writes = engine_.scene().PoseWrites();
  if (!stepping && writes == syncedWrites_) return;
  // Moved bodies' poses are collected and pushed in batches; anything else that changes the
  // simulation pushes the batch first, so the simulation sees the changes in the order of this
  // loop.
  placements_.clear();
  const size_t count = bodies_.size();
  for (size_t i = 0; i < count; ++i) {
    // Bodies, their objects and transforms are scattered in memory: ask for those a few places
    // ahead (the body first, then, once it is in, what it points to).
    if (i + 16 < count) {
      PrefetchBytes(bodies_[i + 16], 3 * kCacheLine);
    }
    if (i + 8 < count) {
      GameObject& ahead = bodies_[i + 8]->gameObject();
      __builtin_prefetch(&ahead.layer);
      PrefetchBytes(&ahead.transform(), sizeof(Transform));
    }
    RigidBody* b = bodies_[i];
    GameObject& o = b->gameObject();
    Transform& t = o.transform();
    if (stepping && !b->isKinematic) {
      // Carried while the parent moved since the last step (see the header).
      Transform* parent = t.Parent();
      bool carried = false;
      if (parent != b->parent_) {
        b->parent_ = parent;
        b->parentVersion_ = parent ? parent->Version() : 0;
      } else if (parent && parent->Version() != b->parentVersion_) {
        b->parentVersion_ = parent->Version();
        carried = true;
      }
      if (carried != b->carried_) {
        FlushPlacements();
        b->carried_ = carried;
        simulation_.SetCarried(b->id_, carried);
      }
    }
    if (o.layer != b->layer_) {
      FlushPlacements();
      b->layer_ = o.layer;
      for (Collider* c : b->attached_) {
        if (&c->gameObject() != &o) continue;
        c->layer_ = o.layer;
        simulation_.SetLayer(c->id_, o.layer);
      }
    }
    if (t.Version() != b->version_) {
      placements_.push_back(physics::BodyPlacement{b->id_, WorldPose(t)});
      b->version_ = t.Version();
      // Colliders on the body's own object moved with it: only their scale may have changed.
      const Vec3 scale = t.LossyScale();
      if (!b->ridersScaled_ || scale != b->ridingScale_) {
        FlushPlacements();
        b->ridingScale_ = scale;
        b->ridersScaled_ = true;
        for (Collider* c : b->attached_) {
          if (&c->gameObject() != &o) continue;
          c->version_ = b->version_;
          if (scale != c->scale_) {
            c->scale_ = scale;
            simulation_.SetScale(c->id_, scale);
          }
        }
      }
    }
  }
  FlushPlacements();
  // By index: re-resolving a body can take a collider off this list.
  for (size_t i = 0; i < colliders_.size(); ++i) {
    Collider* c = colliders_[i];
    GameObject& o = c->gameObject();
    if (o.layer != c->layer_) {
      c->layer_ = o.layer;
      simulation_.SetLayer(c->id_, o.layer);
    }
    Transform& t = o.transform();
    if (t.Version() == c->version_) continue;
    c->version_ = t.Version();
    if (t.Parent() != c->parent_) {
      c->parent_ = t.Parent();
      ResolveBody(*c);
    }
    const Vec3 scale = t.LossyScale();
    if (scale != c->scale_) {
      c->scale_ = scale;
      simulation_.SetScale(c->id_, scale);
    }
    PushColliderPose(*c);
  }
  syncedWrites_ = engine_.scene().PoseWrites();
}

void PhysicsWorld::WriteBack() {
  for (physics::BodyId id : simulation_.Moved()) {
    auto* b = static_cast<RigidBody*>(simulation_.User(id));
    if (!b || b->world_ != this) continue;
    const physics::Pose p = simulation_.BodyPose(id);
    Transform& t = b->gameObject().transform();
    t.SetPosition(p.position);
    if (p.rotation != t.Rotation()) t.SetRotation(p.rotation);
    if (t.Parent() || t.ChildCount() > 0) t.LocalToWorld();
    b->version_ = t.Version();
    // The write moved the attached colliders too; they are already where the body put them.
    for (Collider* c : b->attached_) {
      Transform& ct = c->gameObject().transform();
      if (&ct != &t) ct.LocalToWorld();
      c->version_ = ct.Version();
    }
  }
  syncedWrites_ = engine_.scene().PoseWrites();
}

bool PhysicsWorld::StillCurrent(const physics::ContactEvent& e, const Collider& a, const Collider& b) {
  // The full check only when some collider left since the last one; objects marked for
  // destruction keep their colliders until the end of the frame, so that is checked every time.
  if (simulation_.LeaveCount() != checkedLeaves_) {
    checkedLeaves_ = simulation_.LeaveCount();
    if (!simulation_.IsCurrent(e)) {
      checkedLeaves_ = ~0ull;  // stay on full checks until a current event passes
      return false;
    }
  }
  return a.gameObject().IsAlive() && b.gameObject().IsAlive();
}

void PhysicsWorld::Deliver(const physics::ContactEvent& e, Collider& self, Collider& other) {
  Collider& a = *static_cast<Collider*>(simulation_.User(e.a));
  Collider& b = *static_cast<Collider*>(simulation_.User(e.b));
  GameObject* targets[2] = {&self.gameObject(), nullptr};
  if (self.body_ && &self.body_->gameObject() != targets[0]) targets[1] = &self.body_->gameObject();
  for (GameObject* o : targets) {
    if (!o) continue;
    for (size_t i = 0;; ++i) {
      // Re-read each time: a callback may add components.
      const auto components = o->Components();
      if (i >= components.size()) break;
      Component& c = *components[i];
      if (!c.IsActiveAndEnabled() || !c.IsStarted()) continue;
      if (!StillCurrent(e, a, b)) return;
      switch (e.kind) {
        case physics::ContactKind::TriggerEnter: c.OnTriggerEnter(other); break;
        case physics::ContactKind::TriggerExit: c.OnTriggerExit(other); break;
        case physics::ContactKind::CollisionEnter: c.OnCollisionEnter(other); break;
      }
    }
  }
}

void PhysicsWorld::Dispatch() {
  // The event list stays put until the next step; callbacks may query, move, enable and disable.
  for (const physics::ContactEvent& e : simulation_.Events()) {
    // Each event starts with the full check.
    checkedLeaves_ = ~0ull;
    auto* a = static_cast<Collider*>(simulation_.User(e.a));
    auto* b = static_cast<Collider*>(simulation_.User(e.b));
    if (!a || !b || !StillCurrent(e, *a, *b)) continue;
    Deliver(e, *a, *b);
    Deliver(e, *b, *a);
  }
}

void PhysicsWorld::FixedStep(float dt) {
  Sync(true);
  simulation_.Step(dt);
  ++stepCount_;
  WriteBack();
  Dispatch();
}

// ---- queries

void PhysicsWorld::OverlapSphere(Vec3 centre, float radius, uint32_t layerMask, std::vector<Collider*>& out) {
  Sync(false);
  simulation_.OverlapSphere(centre, radius, layerMask, queryScratch_);
  out.clear();
  for (physics::ColliderId id : queryScratch_) {
    auto* c = static_cast<Collider*>(simulation_.User(id));
    if (c && c->gameObject().IsAlive()) out.push_back(c);
  }
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, RaycastHit& hit) {
  Sync(false);
  physics::RayHit h;
  hit = RaycastHit{};
  if (!simulation_.Raycast(origin, direction, maxDistance, layerMask, h)) return false;
  hit.collider = static_cast<Collider*>(simulation_.User(h.collider));
  hit.point = h.point;
  hit.normal = h.normal;
  hit.distance = h.distance;
  return hit.collider != nullptr;
}

bool PhysicsWorld::Linecast(Vec3 start, Vec3 end, uint32_t layerMask, RaycastHit& hit) {
  return Raycast(start, end - start, glm::length(end - start), layerMask, hit);
}

}  // namespace engine
