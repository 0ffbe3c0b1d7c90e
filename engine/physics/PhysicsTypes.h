#pragma once
// Registers the rigid body and the collider shapes with the content registry, so templates and
// scenes can give objects bodies and trigger or solid volumes. Inline so that engine_physics does
// not link engine_content: call it where engine_content is linked.

#include "engine/content/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

inline void RegisterPhysicsTypes() {
  TypeRegistry& r = Types();
  r.RegisterComponent<RigidBody>();
  r.RegisterComponent<SphereCollider>();
  r.RegisterComponent<BoxCollider>();
  r.RegisterComponent<CapsuleCollider>();
  r.RegisterComponent<MeshCollider>();
}

}  // namespace engine
