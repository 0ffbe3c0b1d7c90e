/*
 * Turns a target object's current position into an agent's destination each time PushDestination
 * runs. Enabling a setter joins it to Navigation and disabling takes it out. One setter passes the
 * position with a key shared by all followers of that object, the other a point of its own on a
 * circle. Both reach their agent through the link kept in the base class.
 */
#include "engine/nav/DestinationSetter.h"

#include <cmath>

#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"

namespace engine {
namespace {

// Agents following the same object share a distance field: the key names that object.
uint64_t KeyOf(const GameObject& object) {
  // The generation is mixed in so that a new object in a reused slot gets another key. Table 1,
  // index 2, generation 3 gives 0x0100000002000003.
  const Handle h = object.GetHandle();
  return (static_cast<uint64_t>(h.table) << 56) ^ (static_cast<uint64_t>(h.index) << 24) ^ h.generation;
}

}  // namespace

DS_FIELDS(DestinationSetter) {
  r.Doc("Keeps its object's NavMeshAgent walking to the target object.");
  r.Field("target", &DestinationSetter::target);
}

DS_FIELDS(CirclingDestinationSetter) {
  r.Doc("Keeps its object's NavMeshAgent walking round the target object at a radius.");
  r.Field("target", &CirclingDestinationSetter::target);
  r.Field("radius", &CirclingDestinationSetter::radius).Min(0).Doc("units");
  r.Field("leadAngleDegrees", &CirclingDestinationSetter::leadAngleDegrees).Range(-180, 180);
}

NavDestinationSource::~NavDestinationSource() {
  // The agent points back at this source, so that pointer must be cleared before the source's
  // memory goes.
  if (linked_) linked_->linkedSource_ = nullptr;
}

NavMeshAgent* NavDestinationSource::Agent(Component& self) {
  if (linked_) return linked_;
  NavMeshAgent* a = agent_.Get();
  // The cached agent counts only while it is on this same object; otherwise it is looked up again.
  if (!a || &a->gameObject() != &self.gameObject()) {
    a = self.gameObject().GetComponent<NavMeshAgent>();
    agent_ = a;
  }
  if (a && !a->linkedSource_) {
    a->linkedSource_ = this;
    linked_ = a;
  }
  return a;
}

bool NavDestinationSource::Join(Component& self) {
  navigation_ = self.engine().GetSystem<Navigation>();
  if (navigation_) navigation_->Join(*this);
  return navigation_ != nullptr;
}

void NavDestinationSource::Leave() {
  // Nothing happens when Join found no Navigation or Leave already ran.
  if (navigation_) navigation_->Leave(*this);
  navigation_ = nullptr;
}

void DestinationSetter::OnEnable() { Join(*this); }
void DestinationSetter::OnDisable() {
  // The agent keeps walking to the last point it was given, on a path of its own: the shared
  // field goes on following the target for the others.
  NavMeshAgent* agent = Agent(*this);
  if (agent && agent->HasDestination()) agent->SetDestination(agent->Destination());
  Leave();
}

void DestinationSetter::SetTarget(Transform* t) { target = t ? &t->gameObject() : nullptr; }

void DestinationSetter::PushDestination() {
  GameObject* t = target.Get();
  NavMeshAgent* agent = Agent(*this);
  if (!t || !agent) return;
  agent->SetSharedDestination(t->transform().Position(), KeyOf(*t));
}

void CirclingDestinationSetter::OnEnable() { Join(*this); }
// No handover is needed here, since this setter never gives a shared destination.
void CirclingDestinationSetter::OnDisable() { Leave(); }

void CirclingDestinationSetter::SetTarget(Transform* t) { target = t ? &t->gameObject() : nullptr; }

Vec3 CirclingDestinationSetter::CirclePoint() const {
  GameObject* t = target.Get();
  if (!t) return transform().Position();
  const Vec3 centre = t->transform().Position();
  Vec3 away = transform().Position() - centre;
  away.y = 0.0f;
  const float len = std::sqrt(away.x * away.x + away.z * away.z);
  // Standing on the target: start from behind it, so the point is still on the circle.
  const Vec3 dir = len > 1e-4f ? away / len : -t->transform().Forward();
  // Forward may tilt, so it is flattened and rescaled; a target facing straight up or down leaves
  // nothing, hence the fixed direction.
  const Vec3 flat = Normalized(Vec3(dir.x, 0.0f, dir.z));
  const Vec3 ahead = Rotate(AngleAxis(leadAngleDegrees, kUp), IsNonZero(flat) ? flat : -kForward);
  // With the target at the origin, the agent at (10, 0, 0), radius 4 and lead 30, the point lies
  // 3.46 along x and 2 to the side.
  return centre + ahead * radius;
}

void CirclingDestinationSetter::PushDestination() {
  NavMeshAgent* agent = Agent(*this);
  // Without a target CirclePoint returns the agent's own position, which would replace its last
  // destination.
  if (!target.Get() || !agent) return;
  agent->SetDestination(CirclePoint());
}

}  // namespace engine
