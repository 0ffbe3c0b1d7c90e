/*
 * Links the component's designer fields to the simulation body held under id_. home_ is looked up
 * on enable and then kept, while world_ is non-null only while the body is joined. Velocity and
 * pose calls therefore go to the simulation when world_ is set, and to the stored velocities or
 * the transform otherwise. Setters write the field first and then push the whole description.
 * Disabling only leaves the world; the simulation body is destroyed in OnDestroy or the
 * destructor.
 */
#include "engine/physics/RigidBody.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

// The id, world pointers and stored velocities keep their defaults, so a clone never shares or
// destroys the source's simulation body.
RigidBody::RigidBody(const RigidBody& other)
    : Component(other),
      mass(other.mass),
      drag(other.drag),
      angularDrag(other.angularDrag),
      useGravity(other.useGravity),
      isKinematic(other.isKinematic),
      constraints(other.constraints) {}

// Covers a body that still holds its id; OnDestroy clears id_, so the same body is not destroyed
// twice.
RigidBody::~RigidBody() {
  if (home_ && id_) home_->simulation().DestroyBody(id_);
}

void RigidBody::OnEnable() {
  if (!home_) home_ = engine().GetSystem<PhysicsWorld>();
  // The lookup is repeated on each enable until it succeeds, so a world registered later is still
  // found; the flag limits the warning to one per component.
  if (!home_) {
    if (!warnedNoWorld_) {
      log().Warning("RigidBody on '" + gameObject().name +
                    "': no PhysicsWorld system is registered; it takes no part in physics");
      warnedNoWorld_ = true;
    }
    return;
  }
  home_->Join(*this);
}

void RigidBody::OnDisable() {
  if (world_) world_->Leave(*this);
}

void RigidBody::OnDestroy() {
  // Leave comes first, while id_ still names a live body.
  if (world_) world_->Leave(*this);
  if (home_ && id_) home_->simulation().DestroyBody(id_);
  id_ = {};
}

physics::BodyDesc RigidBody::Desc() const {
  physics::BodyDesc d;
  d.kind = isKinematic ? physics::BodyKind::Kinematic : physics::BodyKind::Dynamic;
  d.mass = mass;
  d.drag = drag;
  d.angularDrag = angularDrag;
  d.useGravity = useGravity;
  // Shifts the constraint bits down to x = 1, y = 2, z = 4. For example kFreezePositionY |
  // kFreezeRotationX is 4 + 16 = 20: (20 >> 1) & 7 gives 2 and (20 >> 4) & 7 gives 1.
  d.freezePosition = static_cast<uint8_t>((constraints >> 1) & 7u);
  d.freezeRotation = static_cast<uint8_t>((constraints >> 4) & 7u);
  return d;
}

void RigidBody::PushDesc() {
  // Tests home_ rather than world_, so a body that exists but is not joined is updated too. Before
  // there is a body, the fields simply wait for the join.
  if (!home_ || !id_) return;
  physics::Simulation& sim = home_->simulation();
  const physics::BodyDesc d = Desc();
  sim.SetKind(id_, d.kind);
  sim.SetMass(id_, d.mass);
  sim.SetDrag(id_, d.drag);
  sim.SetAngularDrag(id_, d.angularDrag);
  sim.SetUseGravity(id_, d.useGravity);
  sim.SetFreeze(id_, d.freezePosition, d.freezeRotation);
}

Vec3 RigidBody::Velocity() const { return world_ ? world_->simulation().Velocity(id_) : velocity_; }

void RigidBody::SetVelocity(Vec3 v) {
  if (world_)
    world_->simulation().SetVelocity(id_, v);
  else
    velocity_ = v;
}

Vec3 RigidBody::AngularVelocity() const {
  return world_ ? world_->simulation().AngularVelocity(id_) : angularVelocity_;
}

void RigidBody::SetAngularVelocity(Vec3 w) {
  if (world_)
    world_->simulation().SetAngularVelocity(id_, w);
  else
    angularVelocity_ = w;
}

void RigidBody::AddForce(Vec3 force, ForceMode mode) {
  if (world_) world_->simulation().AddForce(id_, force, mode);
}

// Rotation() works unjoined as well, but AddForce then drops the force.
void RigidBody::AddRelativeForce(Vec3 force, ForceMode mode) { AddForce(Rotation() * force, mode); }

void RigidBody::AddTorque(Vec3 torque, ForceMode mode) {
  if (world_) world_->simulation().AddTorque(id_, torque, mode);
}

void RigidBody::AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode) {
  if (world_) world_->simulation().AddForceAtPosition(id_, force, position, mode);
}

void RigidBody::AddExplosionForce(float force, Vec3 position, float radius, float upwardsModifier, ForceMode mode) {
  if (world_) world_->simulation().AddExplosionForce(id_, force, position, radius, upwardsModifier, mode);
}

void RigidBody::SetKinematic(bool kinematic) {
  isKinematic = kinematic;
  PushDesc();
}

void RigidBody::SetUseGravity(bool use) {
  useGravity = use;
  PushDesc();
}

void RigidBody::SetMass(float m) {
  mass = m;
  PushDesc();
}

void RigidBody::SetDrag(float d) {
  drag = d;
  PushDesc();
}

void RigidBody::SetAngularDrag(float d) {
  angularDrag = d;
  PushDesc();
}

void RigidBody::SetConstraints(uint32_t bits) {
  constraints = bits;
  PushDesc();
}

bool RigidBody::IsSimulated() const {
  if (world_) return world_->simulation().IsSimulated(id_);
  return false;
}

Vec3 RigidBody::Position() const {
  return world_ ? world_->simulation().BodyPose(id_).position : transform().Position();
}

Quat RigidBody::Rotation() const {
  return world_ ? world_->simulation().BodyPose(id_).rotation : transform().Rotation();
}

}  // namespace engine
