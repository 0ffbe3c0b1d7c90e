/*
 * Keeps one simulation shape per collider from its first join until destruction. Disabling only
 * takes it out of the world, so home_ and id_ outlive world_. Setters store the field first, then
 * push it to whatever already exists.
 */
#include "engine/physics/Collider.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Collider::~Collider() {
  if (home_ && id_) home_->simulation().DestroyCollider(id_);
}

void Collider::OnEnable() {
  if (!home_) home_ = engine().GetSystem<PhysicsWorld>();
  if (!home_) {
    if (!warnedNoWorld_) {
      log().Warning("Collider on '" + gameObject().name +
                    "': no PhysicsWorld system is registered; it takes no part in physics");
      warnedNoWorld_ = true;
    }
    return;
  }
  home_->Join(*this);
}

void Collider::OnDisable() {
  if (world_) world_->Leave(*this);
}

void Collider::OnDestroy() {
  // Leave comes first because it still needs id_ to disable and detach the shape; clearing id_
  // afterwards keeps the destructor from destroying it again.
  if (world_) world_->Leave(*this);
  if (home_ && id_) home_->simulation().DestroyCollider(id_);
  id_ = {};
}

void Collider::SetTrigger(bool trigger) {
  isTrigger = trigger;
  if (home_ && id_) home_->simulation().SetTrigger(id_, trigger);
}

void Collider::SetCenter(Vec3 c) {
  center = c;
  ShapeChanged();
}

bool Collider::CompareTag(std::string_view tag) const { return gameObject().CompareTag(tag); }

Vec3 Collider::WorldCenter() const {
  if (home_ && id_) return home_->simulation().ColliderCentre(id_);
  return transform().TransformPoint(center);
}

void Collider::ShapeChanged() {
  // While not joined the flag stays set, and the next PhysicsWorld::Join describes the shape again
  // before enabling it.
  shapeDirty_ = true;
  if (world_) {
    physics::ShapeDesc d;
    Describe(d);
    d.scale = scale_;
    world_->simulation().SetShape(id_, d);
    shapeDirty_ = false;
  }
}

}  // namespace engine
