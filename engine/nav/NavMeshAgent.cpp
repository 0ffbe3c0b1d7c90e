/*
 * Holds an agent's settings and requests on the component and passes them to the crowd while
 * navigation_ is set, that is, while the agent is live. A request made at other times stays in the
 * fields, and Navigation::Join hands it over on the next enable. Answers come back the other way:
 * Navigation::WriteBack stores reached_ and remaining_ after each crowd step, so those reads cost
 * no crowd call.
 */
#include "engine/nav/NavMeshAgent.h"

#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/DestinationSetter.h"
#include "engine/nav/Navigation.h"

namespace engine {

DS_FIELDS(NavMeshAgent) {
  r.Doc("Moves its object over walkable ground toward a destination.");
  r.Field("speed", &NavMeshAgent::speed).Min(0).Doc("top speed, units per second");
  r.Field("angularSpeed", &NavMeshAgent::angularSpeed).Min(0).Doc("degrees per second");
  r.Field("acceleration", &NavMeshAgent::acceleration).Min(0).Doc("units per second squared");
  r.Field("stoppingDistance", &NavMeshAgent::stoppingDistance).Min(0).Doc("units");
  r.Field("radius", &NavMeshAgent::radius).Min(0).Doc("units");
  r.Field("updateRotation", &NavMeshAgent::updateRotation);
}

// The destination is not copied either, and linkedSource_ stays null, so destroying a clone leaves
// the original's source linked.
NavMeshAgent::NavMeshAgent(const NavMeshAgent& other)
    : Component(other),
      speed(other.speed),
      angularSpeed(other.angularSpeed),
      acceleration(other.acceleration),
      stoppingDistance(other.stoppingDistance),
      radius(other.radius),
      updateRotation(other.updateRotation),
      isStopped_(other.isStopped_) {}

NavMeshAgent::~NavMeshAgent() {
  if (linkedSource_) linkedSource_->linked_ = nullptr;
}

void NavMeshAgent::OnEnable() {
  navigation_ = engine().GetSystem<Navigation>();
  if (!navigation_) {
    if (!warnedNoSystem_) {
      log().Warning("NavMeshAgent on '" + gameObject().name +
                    "': the engine has no Navigation system; the agent stands");
      warnedNoSystem_ = true;
    }
    return;
  }
  navigation_->Join(*this);
}

void NavMeshAgent::OnDisable() {
  // Leave needs the id and index, so it runs before the pointer is cleared. The pointer is already
  // null here if the system was destroyed first.
  if (navigation_) navigation_->Leave(*this);
  navigation_ = nullptr;
}

// angularSpeed and updateRotation are left out because WriteBack reads them from the component at
// each step.
NavAgentParams NavMeshAgent::Params() const {
  NavAgentParams p;
  p.radius = radius;
  p.speed = speed;
  p.acceleration = acceleration;
  p.stoppingDistance = stoppingDistance;
  return p;
}

void NavMeshAgent::PushParams() {
  if (navigation_) navigation_->Crowd().SetParams(id_, Params());
}

void NavMeshAgent::SetDestination(Vec3 point) {
  destination_ = point;
  hasDestination_ = true;
  // Join checks this flag to choose between an own path and the shared field.
  shared_ = false;
  onSharedField_ = false;
  if (navigation_) navigation_->Crowd().SetDestination(id_, point);
}

void NavMeshAgent::SetSharedDestination(Vec3 point, uint64_t key) {
  // The same point on the same field again (a setter whose target stands still): nothing changes.
  // Every agent of one key is given the same point, so the field's point is this one too.
  if (onSharedField_ && navigation_ && key == sharedKey_ && point == destination_) return;
  destination_ = point;
  hasDestination_ = true;
  shared_ = true;
  sharedKey_ = key;
  // False while not live or when the crowd declines, so repeating the same key and point asks
  // again instead of returning early above.
  onSharedField_ = navigation_ && navigation_->Crowd().SetSharedDestination(id_, key, point);
}

void NavMeshAgent::ResetPath() {
  hasDestination_ = false;
  shared_ = false;
  onSharedField_ = false;
  // Cleared here because WriteBack would refresh them only at the next step.
  reached_ = false;
  remaining_ = 0.0f;
  if (navigation_) navigation_->Crowd().ClearDestination(id_);
}

void NavMeshAgent::SetStopped(bool stopped) {
  isStopped_ = stopped;
  if (navigation_) navigation_->Crowd().SetStopped(id_, stopped);
}

void NavMeshAgent::SetSpeed(float unitsPerSecond) {
  speed = unitsPerSecond < 0.0f ? 0.0f : unitsPerSecond;
  PushParams();
}

void NavMeshAgent::SetAcceleration(float unitsPerSecondSquared) {
  acceleration = unitsPerSecondSquared < 0.0f ? 0.0f : unitsPerSecondSquared;
  PushParams();
}

void NavMeshAgent::SetRadius(float units) {
  radius = units < 0.0f ? 0.0f : units;
  PushParams();
}

void NavMeshAgent::SetStoppingDistance(float units) {
  stoppingDistance = units < 0.0f ? 0.0f : units;
  PushParams();
}

// reached_ keeps its last value after a disable; the navigation_ test hides it.
bool NavMeshAgent::ReachedDestination() const { return navigation_ && reached_; }

float NavMeshAgent::RemainingDistance() const {
  if (!hasDestination_) return 0.0f;
  // Not live means no walking distance, so this is the straight line: from (0,0,0) to (3,0,4) it
  // gives 5.
  if (!navigation_) return Distance(transform().Position(), destination_);
  return remaining_;
}

Vec3 NavMeshAgent::Velocity() const { return navigation_ ? navigation_->Crowd().Velocity(id_) : Vec3(0.0f); }

bool NavMeshAgent::IsOnNavMesh() const { return navigation_ && navigation_->Crowd().IsOnNavMesh(id_); }

bool NavMeshAgent::Warp(Vec3 point) {
  if (!navigation_) {
    transform().SetPosition(point);
    return false;
  }
  const bool placed = navigation_->Crowd().Warp(id_, point);
  // The crowd may have moved the point onto the mesh, so its position is read back.
  transform().SetPosition(navigation_->Crowd().Position(id_));
  // Taken after the write above; otherwise AfterRoutines would see a changed version and warp the
  // agent again.
  navigation_->agents_[static_cast<size_t>(index_)].writtenVersion = transform().Version();
  return placed;
}

}  // namespace engine
