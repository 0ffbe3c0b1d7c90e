#pragma once
// Simulation: the Bullet-backed world behind PhysicsWorld. Its interface uses glm only, so nothing
// outside engine/physics sees Bullet. It knows nothing of GameObjects: colliders and bodies are
// generational ids, and PhysicsWorld binds them to components.
//
// Model
//   Collider  a convex shape (sphere, box, capsule, convex hull) with a trigger switch, a layer
//             (0..31), a group and an enabled switch. It stands alone (placed by SetColliderPose)
//             or is attached to a body with a pose relative to the body.
//   Body      dynamic (velocity, forces, gravity, drag) or kinematic (placed by SetBodyPose).
//             A dynamic body can be carried: while carried it behaves as a kinematic body at rest.
//
// Contacts, found after every Step and reported as events in a deterministic order:
//   - every overlapping pair of enabled colliders of which at least one is a trigger is a trigger
//     contact, whatever their bodies (dynamic, kinematic, none): TriggerEnter when it begins,
//     TriggerExit when the two stop overlapping;
//   - two solid colliders touch only when at least one sits on a (non-carried) dynamic body; that
//     contact reports CollisionEnter once when it begins;
//   - pairs whose layers do not collide (SetLayersCollide), pairs on the same body and pairs of
//     body-less colliders with the same non-zero group are never reported;
//   - a collider that leaves (disabled, destroyed, switched between trigger and solid, moved to
//     another layer) ends its contacts at once and silently: no exit is reported; when it comes
//     back and still overlaps, the contact begins again with an enter.
//   Colliders moved by the simulation (dynamic bodies) are tested along their whole path of the
//   step, so fast bodies do not pass through thin colliders. Pose writes (SetColliderPose,
//   SetBodyPose) are teleports: nothing is tested along them.
//
// Queries see every pose set so far, also between steps. Sphere overlaps return triggers and
// solids alike (the layer mask decides); ray casts hit solid colliders only, never triggers.
//
// Limits of driving Bullet this way: a kinematic body pushes dynamic ones by penetration recovery
// only (it is placed, and its velocity is not handed to the solver); a body's colliders are
// children of one compound whose origin is the body's, so a dynamic body's centre of mass is its
// object's origin, wherever its colliders sit.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::physics {

using Vec3 = glm::vec3;
using Quat = glm::quat;

struct Pose {
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

enum class ShapeKind : uint8_t { Sphere, Box, Capsule, ConvexHull };

// A collider's shape in its object's local space. Sizes are before scale; `scale` is the object's
// world (lossy) scale, applied like this: a sphere's radius by the largest |scale| component, a
// box per axis, a capsule's radius by the larger of its two cross axes and its height by its own
// axis, hull points per axis. Negative scales count as positive.
struct ShapeDesc {
  ShapeKind kind = ShapeKind::Sphere;
  Vec3 centre{0.0f};             // sphere, box, capsule: offset of the shape from the object's origin
  float radius = 0.5f;           // sphere, capsule; > 0
  Vec3 size{1.0f};               // box: full edge lengths; > 0
  float height = 2.0f;           // capsule: end to end, caps included; below 2 * radius it is a sphere
  int axis = 1;                  // capsule: 0 = x, 1 = y, 2 = z
  std::span<const Vec3> points;  // convex hull: at least one point; copied
  Vec3 scale{1.0f};
};

enum class BodyKind : uint8_t { Dynamic, Kinematic };

// Force modes: Force (N, acts during the next step: dv = F dt / m), Acceleration (m/s^2, acts
// during the next step, mass ignored), Impulse (N s, at once: dv = F / m), VelocityChange (m/s, at
// once). For torques the same with the inertia tensor in place of the mass.
enum class ForceMode : uint8_t { Force, Acceleration, Impulse, VelocityChange };

// Freeze bits for BodyDesc::freezePosition / freezeRotation (world axes).
inline constexpr uint8_t kFreezeX = 1, kFreezeY = 2, kFreezeZ = 4;

struct BodyDesc {
  BodyKind kind = BodyKind::Dynamic;
  float mass = 1.0f;          // kg, > 0
  float drag = 0.0f;          // 1/s, >= 0: each step v *= 1 / (1 + drag * dt)
  float angularDrag = 0.05f;  // 1/s, >= 0, the same for the angular velocity
  bool useGravity = true;
  uint8_t freezePosition = 0;
  uint8_t freezeRotation = 0;
};

struct ColliderId {
  uint32_t index = UINT32_MAX;
  uint32_t generation = 0;
  explicit operator bool() const { return index != UINT32_MAX; }
  bool operator==(const ColliderId&) const = default;
};

struct BodyId {
  uint32_t index = UINT32_MAX;
  uint32_t generation = 0;
  explicit operator bool() const { return index != UINT32_MAX; }
  bool operator==(const BodyId&) const = default;
};

enum class ContactKind : uint8_t { TriggerEnter, TriggerExit, CollisionEnter };

struct ContactEvent {
  ContactKind kind;
  ColliderId a, b;  // a was created before b
  uint32_t epochA = 0, epochB = 0;
};

struct BodyPlacement {
  BodyId body;
  Pose pose;
};

struct RayHit {
  ColliderId collider;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0.0f;
};

// How far beyond its shape a proxy's box is registered with the broadphase: `margin` units plus
// `lookaheadSteps` times its last motion. The tree is touched only when the shape leaves that box,
// so a crowd walking a little every step rarely moves a leaf.
// `crowdGrid`: small solid colliders (spheres and capsules) on kinematic or carried bodies are
// kept on a uniform grid instead of in the broadphase tree (an agent-moved crowd costs one dense
// write per move); their pairs with triggers, projectiles and moving bodies, and the queries that
// find them, are answered from that grid. Contacts, queries and rays are the same either way. Read
// when a collider is placed: set the tuning before play.
struct Tuning {
  float margin = 0.5f;
  float lookaheadSteps = 4.0f;
  bool crowdGrid = true;
};

struct StepStats {
  int treeUpdates = 0;  // broadphase boxes replaced during the step and the syncs before it
  int pairs = 0;        // broadphase pairs examined
  int contacts = 0;     // contacts alive after the step
};

class Simulation {
 public:
  explicit Simulation(Vec3 gravity = {0.0f, -9.81f, 0.0f});
  ~Simulation();
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;

  void SetGravity(Vec3 g);
  Vec3 Gravity() const;
  void SetTuning(const Tuning& tuning);

  // Layers: all pairs collide until told otherwise. Changing the table ends every contact
  // silently; set it up before play.
  void SetLayersCollide(int layerA, int layerB, bool collide);
  bool LayersCollide(int layerA, int layerB) const;

  // Colliders. A new collider is disabled, stands alone, is solid, on layer 0 and in group 0.
  ColliderId CreateCollider(const ShapeDesc& shape, void* user);
  void DestroyCollider(ColliderId id);
  bool IsAlive(ColliderId id) const;
  void* User(ColliderId id) const;
  void SetShape(ColliderId id, const ShapeDesc& shape);
  // Only the scale changed: cheaper than SetShape and allocation-free.
  void SetScale(ColliderId id, Vec3 scale);
  void SetTrigger(ColliderId id, bool isTrigger);
  bool IsTrigger(ColliderId id) const;
  void SetLayer(ColliderId id, int layer);
  int Layer(ColliderId id) const;
  // Body-less colliders with the same non-zero group never pair (colliders of one object).
  void SetGroup(ColliderId id, uint64_t group);
  void SetColliderEnabled(ColliderId id, bool enabled);
  bool IsEnabled(ColliderId id) const;
  // World pose of a standalone collider's object. Ignored for attached colliders.
  void SetColliderPose(ColliderId id, const Pose& pose);
  // World pose of the collider's object (for attached colliders derived from the body).
  Pose ColliderPose(ColliderId id) const;
  // World centre of the shape.
  Vec3 ColliderCentre(ColliderId id) const;
  void Attach(ColliderId id, BodyId body, const Pose& local);
  void SetLocalPose(ColliderId id, const Pose& local);
  void Detach(ColliderId id);
  BodyId AttachedBody(ColliderId id) const;

  // Bodies. A new body is disabled and has no colliders.
  BodyId CreateBody(const BodyDesc& desc, const Pose& pose, void* user = nullptr);
  void* User(BodyId id) const;
  // The bodies the last Step moved (simulated ones), in no particular order.
  std::span<const BodyId> Moved() const;
  // Detaches its colliders (they stand alone, in the body's last pose).
  void DestroyBody(BodyId id);
  bool IsAlive(BodyId id) const;
  void SetBodyEnabled(BodyId id, bool enabled);
  // Teleport: a dynamic body keeps its velocity; its colliders follow without a sweep.
  void SetBodyPose(BodyId id, const Pose& pose);
  // SetBodyPose for each in turn (cheaper for many bodies).
  void SetBodyPoses(std::span<const BodyPlacement> placements);
  Pose BodyPose(BodyId id) const;
  void SetKind(BodyId id, BodyKind kind);
  BodyKind Kind(BodyId id) const;
  void SetCarried(BodyId id, bool carried);
  bool IsCarried(BodyId id) const;
  // True when the body is dynamic, enabled and not carried: the simulation moves it.
  bool IsSimulated(BodyId id) const;
  void SetMass(BodyId id, float mass);
  void SetDrag(BodyId id, float drag);
  void SetAngularDrag(BodyId id, float angularDrag);
  void SetUseGravity(BodyId id, bool useGravity);
  void SetFreeze(BodyId id, uint8_t position, uint8_t rotation);
  const BodyDesc& Desc(BodyId id) const;
  void SetVelocity(BodyId id, Vec3 v);
  Vec3 Velocity(BodyId id) const;
  void SetAngularVelocity(BodyId id, Vec3 w);  // rad/s
  Vec3 AngularVelocity(BodyId id) const;
  // Forces act on simulated bodies only; on kinematic or carried bodies they are ignored.
  void AddForce(BodyId id, Vec3 force, ForceMode mode);
  void AddTorque(BodyId id, Vec3 torque, ForceMode mode);
  void AddForceAtPosition(BodyId id, Vec3 force, Vec3 position, ForceMode mode);
  // Pushes away from `centre` with `force` * (1 - d / radius), d being the distance from the centre
  // to the body's position; nothing at d >= radius. radius <= 0: no fall-off, unlimited reach.
  // upwardsModifier lowers the centre by that much for the direction only (lifting the body).
  void AddExplosionForce(BodyId id, float force, Vec3 centre, float radius, float upwardsModifier, ForceMode mode);

  // One fixed step of dt seconds, then contact detection. Events() holds this step's contacts
  // until the next Step.
  void Step(float dt);
  std::span<const ContactEvent> Events() const;
  // False once either collider left since the event was made (disabled, destroyed, ...).
  bool IsCurrent(const ContactEvent& e) const;
  // Grows whenever some collider leaves (its contacts end): unchanged means every event that was
  // current still is.
  uint64_t LeaveCount() const;
  const StepStats& Stats() const;
  // Makes room for `members` more colliders on the crowd grid (see Tuning).
  void ReserveCrowd(size_t members);
  // Colliders on the crowd grid now, and how many of them are mirrored for a moving body.
  size_t CrowdSize() const;
  size_t MirroredCount() const;

  // Colliders overlapping the sphere on layers in `layerMask`, each once, ordered by creation.
  // Exact shapes are tested, so a collider whose centre is outside the sphere is found.
  void OverlapSphere(Vec3 centre, float radius, uint32_t layerMask, std::vector<ColliderId>& out) const;
  // Nearest solid collider on `layerMask` along the ray within maxDistance (direction need not be
  // normalised; a zero direction hits nothing). A ray starting inside a collider does not hit it.
  bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, RayHit& hit) const;
  bool Linecast(Vec3 start, Vec3 end, uint32_t layerMask, RayHit& hit) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::physics
