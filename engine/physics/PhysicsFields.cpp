// The designer fields of the physics components (content/ names them; see PhysicsTypes.h).

#include "engine/content/Fields.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

DS_FIELDS(RigidBody) {
  r.Doc("Moves its object's colliders (and those of descendants without a body) as one body.");
  r.Field("mass", &RigidBody::mass).Min(0.0001).Doc("kg");
  // With drag 2 and a 0.02 s step, v is divided by 1.04. As drag is at least 0 the divisor is at
  // least 1, so drag can slow a body but not reverse it.
  r.Field("drag", &RigidBody::drag).Min(0).Doc("1/s: each physics step v *= 1 / (1 + drag * dt)");
  r.Field("angularDrag", &RigidBody::angularDrag).Min(0).Doc("1/s");
  r.Field("useGravity", &RigidBody::useGravity);
  r.Field("isKinematic", &RigidBody::isKinematic).Doc("follows its transform instead of being simulated");
  // 126 is 2 + 4 + 8 + 16 + 32 + 64, every axis frozen. A body that may turn only about y takes 16
  // + 64 = 80.
  r.Field("constraints", &RigidBody::constraints)
      .Range(0, 126)
      .Doc("frozen world axes, bits added: position x 2, y 4, z 8; rotation x 16, y 32, z 64");
}

DS_FIELDS(Collider) {
  r.Field("isTrigger", &Collider::isTrigger).Doc("reports enter/exit instead of colliding");
  r.Field("center", &Collider::center).Doc("offset of the shape in the object's local space");
}

DS_FIELDS(SphereCollider) {
  r.Doc("A sphere shape; the largest scale component applies to the radius.");
  r.Base<Collider>();
  r.Field("radius", &SphereCollider::radius).Min(0);
}

DS_FIELDS(BoxCollider) {
  r.Doc("A box shape.");
  r.Base<Collider>();
  r.Field("size", &BoxCollider::size).Doc("full edge lengths before scale");
}

DS_FIELDS(CapsuleCollider) {
  r.Doc("A capsule shape along one local axis.");
  r.Base<Collider>();
  r.Field("radius", &CapsuleCollider::radius).Min(0);
  // A height below 2 * radius is accepted, not rejected: radius 0.5 with height 0.6 gives a
  // sphere.
  r.Field("height", &CapsuleCollider::height).Min(0).Doc("end to end, caps included");
  r.Field("direction", &CapsuleCollider::direction).Range(0, 2).Doc("axis: 0 x, 1 y, 2 z");
}

DS_FIELDS(MeshCollider) {
  r.Doc("A convex hull around the given points (local space).");
  // This also brings in center, which has no effect on a hull; an offset has to be put into the
  // points themselves.
  r.Base<Collider>();
  r.Field("points", &MeshCollider::points);
}

}  // namespace engine
