#pragma once
// PhysicsWorld: the physics system of one Engine. Register it once (engine.AddSystem<PhysicsWorld>
// (engine)) before objects with colliders or bodies become active; colliders and rigid bodies
// join it in OnEnable and leave it in OnDisable, so disabled colliders and inactive objects drop
// out of contacts and queries at once.
//
// Each fixed step (FixedStep, after the behaviours' OnFixedUpdate):
//   1. sync    transforms whose Version() changed since the world last saw them are pushed to the
//              simulation: a moved body-less or kinematic collider is placed there, a moved
//              dynamic body is teleported (it keeps its velocity).
//   2. step    forces, gravity and drag act; dynamic bodies move and collide.
//   3. write   the poses of dynamic bodies go back to their transforms.
//   4. contacts the step's contacts are dispatched in a deterministic order (see below).
// With time scale 0 the engine runs no fixed step, so nothing moves and no contact is reported.
//
// Contacts (the rules of physics::Simulation): every overlapping pair in which at least one
// collider is a trigger reports OnTriggerEnter / OnTriggerExit, whatever the bodies; two solid
// colliders of which one is on a dynamic body report OnCollisionEnter when they start touching.
// Pairs whose layers do not collide and pairs on the same body (or, without bodies, on the same
// object) are never reported. A callback goes to the live, started components of both colliders'
// objects, and also of the body's object when a collider sits on a child of its body. Before each
// single callback the contact is checked again: once a callback disabled either collider, or
// deactivated or destroyed either object, the contact has ended and nothing more of it is
// delivered. Ending that way is silent: deactivation, destruction, disabling a collider and
// switching it between trigger and solid never report an exit. A pair that overlaps when a
// collider joins (object activated or created, collider enabled) reports an enter at the next
// step, as does one whose collider came back.
//
// Parented dynamic bodies: a dynamic body whose parent moved since the previous step is carried
// for that step: it follows its parent like a kinematic body, at rest (no gravity drift). It is
// simulated again at the first step in which its parent keeps still, or after it is unparented.
//
// Queries sync moved transforms first, so they see positions written this frame. Sphere overlaps
// return triggers and solids alike (the layer mask decides) in a deterministic order: colliders
// created earlier come first. Ray and line casts hit solid colliders only, never triggers (fog
// walls and other trigger volumes do not block them). Sphere overlaps leave out colliders of
// objects marked for destruction.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/System.h"
#include "engine/physics/Simulation.h"

namespace engine {

class Collider;
class Engine;
class GameObject;
class RigidBody;
class Transform;

inline constexpr uint32_t kAllLayers = ~0u;

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0.0f;

  GameObject* gameObject() const;
  Transform* transform() const;
  // The tag of the hit collider's object ("" when nothing was hit).
  const std::string& tag() const;
  RigidBody* rigidbody() const;
};

class PhysicsWorld : public System {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void FixedStep(float dt) override;

  // The layer-pair table (symmetric; every pair collides until told otherwise). Content sets it
  // before play; changing it ends every current contact silently.
  void SetLayerCollision(int layerA, int layerB, bool collide);
  bool GetLayerCollision(int layerA, int layerB) const;
  void SetGravity(Vec3 gravity) { simulation_.SetGravity(gravity); }
  Vec3 Gravity() const { return simulation_.Gravity(); }

  // Fills `out` (cleared first) with the live colliders on `layerMask` whose shapes overlap the
  // sphere, colliders created earlier first.
  void OverlapSphere(Vec3 centre, float radius, uint32_t layerMask, std::vector<Collider*>& out);
  // Nearest solid collider along the ray (direction need not be normalised).
  bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, RaycastHit& hit);
  // Nearest solid collider on the segment from start to end.
  bool Linecast(Vec3 start, Vec3 end, uint32_t layerMask, RaycastHit& hit);

  // Makes room for `members` more colliders on the crowd grid (a level's pooled enemies), so that
  // their coming out in play allocates nothing.
  void ReserveCrowd(size_t members) { simulation_.ReserveCrowd(members); }

  // Fixed steps run so far.
  uint64_t StepCount() const { return stepCount_; }
  Engine& engine() const { return engine_; }
  physics::Simulation& simulation() { return simulation_; }
  const physics::Simulation& simulation() const { return simulation_; }

  // Pushes every moved transform to the simulation now (queries and FixedStep do it themselves).
  void SyncTransforms() { Sync(false); }

 private:
  friend class Collider;
  friend class RigidBody;

  void Join(Collider& c);
  void Leave(Collider& c);
  void Join(RigidBody& b);
  void Leave(RigidBody& b);
  // Attaches c to its nearest live body (itself or an ancestor), or makes it stand alone.
  void ResolveBody(Collider& c);
  void AttachTo(Collider& c, RigidBody* body);
  void PushColliderPose(Collider& c);
  void Sync(bool stepping);
  void FlushPlacements();
  void WriteBack();
  void Dispatch();
  void Deliver(const physics::ContactEvent& e, Collider& self, Collider& other);
  bool StillCurrent(const physics::ContactEvent& e, const Collider& a, const Collider& b);
  template <class T>
  static void SwapRemove(std::vector<T*>& list, T& item);

  Engine& engine_;
  physics::Simulation simulation_;
  std::vector<Collider*> colliders_;
  std::vector<RigidBody*> bodies_;
  std::vector<physics::ColliderId> queryScratch_;
  std::vector<physics::BodyPlacement> placements_;  // body poses of the sync, pushed in batches
  std::vector<Collider*> childScratch_;
  uint64_t stepCount_ = 0;
  uint64_t syncedWrites_ = ~0ull;   // the scene's PoseWrites() when the world last caught up
  uint64_t checkedLeaves_ = ~0ull;  // the simulation's LeaveCount() at the last full contact check
};

}  // namespace engine
