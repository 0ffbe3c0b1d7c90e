// A collider's settings: trigger, layer, group, enabled, and its attachment to a body. Each
// change that takes a collider out of its contacts moves its epoch on (the contacts end
// silently), then puts it back into Bullet where its settings now place it.

#include <algorithm>

#include "engine/physics/simulation/Impl.h"

namespace engine::physics {

using namespace detail;

void Simulation::SetTrigger(ColliderId id, bool isTrigger) {
  Impl& m = *impl_;
  ColliderRec* c = m.C(id);
  if (!c || c->isTrigger == isTrigger) return;
  c->isTrigger = isTrigger;
  // CollectEvents drops a contact whose stored epoch no longer matches, without an exit event, and
  // IsCurrent rejects events already reported with the old one.
  ++c->epoch;
  ++m.leaves;
  if (c->body != kNone)
    m.RebuildBody(*m.bodies[c->body]);
  else
    m.ApplyStandalone(*c);
}

bool Simulation::IsTrigger(ColliderId id) const {
  ColliderRec* c = impl_->C(id);
  return c && c->isTrigger;
}

void Simulation::SetLayer(ColliderId id, int layer) {
  Impl& m = *impl_;
  ColliderRec* c = m.C(id);
  // Wrapped before the comparison, so 33 means layer 1 and setting it on a collider already there
  // does nothing.
  layer &= 31;
  if (!c || c->layer == layer) return;
  c->layer = layer;
  ++c->epoch;
  ++m.leaves;
  if (c->body != kNone)
    m.RebuildBody(*m.bodies[c->body]);
  else
    m.ApplyStandalone(*c);
}

int Simulation::Layer(ColliderId id) const {
  ColliderRec* c = impl_->C(id);
  return c ? c->layer : 0;
}

// The epoch stays as it is: a trigger pair that now shares a nonzero group is skipped by the next
// contact pass and ends with a normal exit event. On a body only userGroup is stored here.
void Simulation::SetGroup(ColliderId id, uint64_t group) {
  Impl& m = *impl_;
  ColliderRec* c = m.C(id);
  if (!c || c->userGroup == group) return;
  c->userGroup = group;
  if (c->body == kNone) {
    c->group = group;
    if (c->active) m.RefreshPairs(c->object);
  }
}

void Simulation::SetColliderEnabled(ColliderId id, bool enabled) {
  Impl& m = *impl_;
  ColliderRec* c = m.C(id);
  if (!c || c->enabled == enabled) return;
  c->enabled = enabled;
  if (!enabled) m.Deactivate(*c);
  if (c->body != kNone)
    m.RebuildBody(*m.bodies[c->body]);
  else
    m.ApplyStandalone(*c);
}

bool Simulation::IsEnabled(ColliderId id) const {
  ColliderRec* c = impl_->C(id);
  return c && c->enabled;
}

Pose Simulation::ColliderPose(ColliderId id) const {
  ColliderRec* c = impl_->C(id);
  return c ? c->objectPose : Pose{};
}

Vec3 Simulation::ColliderCentre(ColliderId id) const {
  ColliderRec* c = impl_->C(id);
  return c ? c->worldCentre : Vec3(0.0f);
}

void Simulation::Attach(ColliderId id, BodyId body, const Pose& local) {
  Impl& m = *impl_;
  ColliderRec* c = m.C(id);
  BodyRec* b = m.B(body);
  if (!c || !b) return;
  // Attaching again to the same body only moves the collider, with no detach or rebuild.
  if (c->body == body.index) {
    SetLocalPose(id, local);
    return;
  }
  if (c->body != kNone) Detach(id);
  c->body = body.index;
  c->local = local;
  c->localIsIdentity = IsIdentity(local);
  b->colliders.push_back(id.index);
  m.SetSolo(*b);
  m.RebuildBody(*b);
}

void Simulation::SetLocalPose(ColliderId id, const Pose& local) {
  Impl& m = *impl_;
  ColliderRec* c = m.C(id);
  if (!c || c->body == kNone) return;
  BodyRec& b = *m.bodies[c->body];
  c->local = local;
  c->localIsIdentity = IsIdentity(local);
  // The world pose follows from the body's current pose, so the collider's centre is right before
  // the next step.
  c->objectPose = Compose(b.pose, local);
  m.UpdateCentre(*c);
  if (c->inCompound) {
    // The position in childColliders is the compound's child index: with children {4, 7, 9},
    // collider 7 is child 1. The two lists must keep the same order.
    const auto it = std::find(b.childColliders.begin(), b.childColliders.end(), id.index);
    b.compound->updateChildTransform(static_cast<int>(it - b.childColliders.begin()), m.ChildTransform(*c));
    if (b.inWorld) m.world->updateSingleAabb(b.rb);
  } else if (c->active) {
    m.FeedAabb(*c, false);
  }
}

void Simulation::Detach(ColliderId id) {
  Impl& m = *impl_;
  ColliderRec* c = m.C(id);
  if (!c || c->body == kNone) return;
  // Taken before c->body is cleared, since the body is still needed for its rebuild. The collider
  // leaves the body's list first, so the rebuild no longer finds it there.
  BodyRec& b = *m.bodies[c->body];
  std::erase(b.colliders, id.index);
  m.SetSolo(b);
  c->body = kNone;
  c->inCompound = false;
  m.RebuildBody(b);
  m.ApplyStandalone(*c);
}

BodyId Simulation::AttachedBody(ColliderId id) const {
  ColliderRec* c = impl_->C(id);
  if (!c || c->body == kNone) return {};
  // The id carries the body's current generation. A stale collider id or an unattached collider
  // gives a default id instead.
  return BodyId{c->body, impl_->bodies[c->body]->generation};
}

}  // namespace engine::physics
