#pragma once
// Simulation::Impl: the state behind the public Simulation, and the small helpers every pass
// shares. The member functions live beside the job they do:
//
//   Records.h          ObjInfo, ColliderRec, BodyRec; glm <-> Bullet conversions
//   Lifetime.cpp       ids: creating and destroying colliders and bodies, slot reuse
//   BulletShapes.cpp   a collider's Bullet shape built from its settings and scale
//   Broadphase.*       the tree broadphase with its passive third tree, the pair filter
//   BulletWorld.*      Bullet's dynamics world as we drive it, the near callback, the Bullet
//                      globals we install (in Impl's constructor)
//   Colliders.cpp      a collider's settings: trigger, layer, group, enabled, attachment
//   Bodies.cpp         how bodies and their colliders sit in Bullet (RebuildBody,
//                      ApplyStandalone), a body's settings, velocities and forces
//   Sync.cpp           the step, and placing things: poses, following bodies, broadphase feeding
//   Contacts.cpp       the contact pass after the step and the events it makes
//   Projectiles.cpp    colliders on free dynamic bodies, found along their sweep each step
//   CrowdGrid.*        the crowd grid: small solid colliders of kinematic bodies, off the tree
//   Crowd.cpp          who goes on the crowd grid, and the pairs, mirrors and queries it answers
//   Queries.cpp        sphere overlaps and rays
//   ../Simulation.cpp  the world's settings: gravity, tuning, the layer table

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "engine/physics/Simulation.h"
#include "engine/physics/detail/ContactTable.h"
#include "engine/physics/detail/Geometry.h"
#include "engine/physics/simulation/Broadphase.h"
#include "engine/physics/simulation/BulletWorld.h"
#include "engine/physics/simulation/CrowdGrid.h"
#include "engine/physics/simulation/Records.h"

namespace engine::physics {

struct Simulation::Impl {
  using ColliderRec = detail::ColliderRec;
  using BodyRec = detail::BodyRec;
  using ObjInfo = detail::ObjInfo;

  // The dispatcher's pools (Bullet's defaults): far above the solid pairs of the game's peak.
  static constexpr int kManifoldPool = 4096;
  static constexpr int kAlgorithmPool = 4096;

  explicit Impl(Vec3 g);  // BulletWorld.cpp
  ~Impl();

  // ---- records (Lifetime.cpp)

  ColliderRec* C(ColliderId id) const {
    if (id.index >= colliders.size()) return nullptr;
    ColliderRec* c = colliders[id.index].get();
    return c && c->alive && c->generation == id.generation ? c : nullptr;
  }
  BodyRec* B(BodyId id) const {
    if (id.index >= bodies.size()) return nullptr;
    BodyRec* b = bodies[id.index].get();
    return b && b->alive && b->generation == id.generation ? b : nullptr;
  }
  ColliderId Id(const ColliderRec& c) const { return ColliderId{c.index, c.generation}; }

  bool LayersCollide(int a, int b) const { return (layerMasks[a & 31] & detail::Bit(b)) != 0; }

  // ---- shapes (BulletShapes.cpp)

  // Builds or rebuilds c.shape for c's settings and scale. Same kind (and capsule axis) as before:
  // rebuilt in place, so the pointers Bullet holds stay valid and nothing is allocated.
  // Returns true when the shape object was replaced.
  bool BuildShape(ColliderRec& c, std::span<const Vec3> points, bool newPoints);

  static int ShapeCode(const ColliderRec& c) {
    return static_cast<int>(c.kind) * 4 + (c.kind == ShapeKind::Capsule ? c.axis : 0);
  }

  detail::ShapeView View(const ColliderRec& c) const {
    detail::ShapeView v;
    v.kind = c.kind;
    v.centre = c.worldCentre;
    v.from = c.sweepStamp == stamp ? c.sweepFrom : c.worldCentre;
    v.rotation = c.objectPose.rotation;
    v.radius = c.effRadius;
    v.halfSegment = c.effHalfSegment;
    v.axis = c.axis;
    v.halfExtents = c.effHalf;
    v.minExtent = c.minExtent;
    v.shape = c.shape;
    return v;
  }

  void UpdateCentre(ColliderRec& c) {
    c.worldCentre =
        c.effCentre == Vec3(0.0f) ? c.objectPose.position : c.objectPose.position + c.objectPose.rotation * c.effCentre;
  }

  btTransform ChildTransform(const ColliderRec& c) const {
    return btTransform(detail::Bt(c.local.rotation), detail::Bt(c.local.position + c.local.rotation * c.effCentre));
  }

  static void ShapeBox(const ColliderRec& c, const btTransform& t, btVector3& mn, btVector3& mx) {
    if (c.kind == ShapeKind::Sphere) {
      const btVector3 r(c.effRadius, c.effRadius, c.effRadius);
      mn = t.getOrigin() - r;
      mx = t.getOrigin() + r;
      return;
    }
    if (c.kind == ShapeKind::Capsule) {
      // Bullet's capsule box from the record, without a visit to the shape.
      btVector3 half(c.effRadius, c.effRadius, c.effRadius);
      half[c.axis] = c.effRadius + c.effHalfSegment;
      const btMatrix3x3 basis = t.getBasis().absolute();
      const btVector3 extent = half.dot3(basis[0], basis[1], basis[2]);
      mn = t.getOrigin() - extent;
      mx = t.getOrigin() + extent;
      return;
    }
    c.shape->getAabb(t, mn, mx);
  }

  void SweptBox(const ColliderRec& c, btVector3& mn, btVector3& mx) const {
    if (c.kind == ShapeKind::Sphere) {
      // From the record's first cache line only.
      const btVector3 r(c.effRadius, c.effRadius, c.effRadius);
      mn = detail::Bt(c.worldCentre) - r;
      mx = detail::Bt(c.worldCentre) + r;
    } else {
      ShapeBox(c, btTransform(detail::Bt(c.objectPose.rotation), detail::Bt(c.worldCentre)), mn, mx);
    }
    if (c.sweepStamp == stamp) {
      const btVector3 d = detail::Bt(c.sweepFrom - c.worldCentre);
      mn.setMin(mn + d);
      mx.setMax(mx + d);
    }
  }

  // A body's velocities, wherever they are kept (BodyRec::velocity).
  static Vec3 LinearOf(const BodyRec& b) { return b.inWorld ? detail::Glm(b.rb->getLinearVelocity()) : b.velocity; }
  static Vec3 AngularOf(const BodyRec& b) {
    return b.inWorld ? detail::Glm(b.rb->getAngularVelocity()) : b.angularVelocity;
  }
  static void SetLinear(BodyRec& b, Vec3 v) {
    if (b.inWorld)
      b.rb->setLinearVelocity(detail::Bt(v));
    else
      b.velocity = v;
  }
  static void SetAngular(BodyRec& b, Vec3 w) {
    if (b.inWorld)
      b.rb->setAngularVelocity(detail::Bt(w));
    else
      b.angularVelocity = w;
  }

  // Helpers declared inline below are used only in the file that defines them.

  // ---- placing and the step (Sync.cpp)

  // Hands the collider's box to the broadphase. Inside the fattened box registered last time the
  // tree is not touched; outside it a new fattened box is made, reaching ahead along the motion
  // since the last placement (the sweep, for colliders the step moved). A jump longer than a few
  // sizes is a teleport, not a motion to extrapolate.
  void FeedAabb(ColliderRec& c, bool swept, bool force = false);
  // Finds the pairs of a proxy that came back (re-enabled, made a trigger, moved to a layer): the
  // broadphase only looks for pairs when a box changes.
  void RefreshPairs(btCollisionObject* obj);
  // Moves the attached colliders to the body's pose; swept when the step moved the body.
  inline void FollowBody(BodyRec& b, bool swept);
  inline void Follow(const BodyRec& b, ColliderRec& c, bool swept);
  // Teleport: a dynamic body keeps its velocity; its colliders follow without a sweep.
  void PlaceBody(BodyRec& b, const Pose& pose);
  inline void MarkSweepStart(BodyRec& b);
  // Forces, gravity and drag become velocity before Bullet (or our own integration) moves the
  // body, the same way for both.
  void PreStep(BodyRec& b, float dt);
  inline void IntegrateFree(BodyRec& b, float dt);
  void Step(float dt);

  // ---- how bodies and colliders sit in Bullet (Bodies.cpp)

  inline uint64_t GroupOf(const ColliderRec& c) const;
  // Places c in the world as its own object (no body, a kinematic or carried body, or a trigger
  // on a dynamic body), active when enabled. `fast`: c rides a free dynamic body.
  void ApplyStandalone(ColliderRec& c, bool fast = false);
  void Park(ColliderRec& c);
  void Deactivate(ColliderRec& c);
  inline void ListRemove(BodyRec& b);
  // Rebuilds how a body and its colliders sit in Bullet after any change of its kind, state or
  // colliders: a simulated body with solid colliders is a Bullet rigid body whose compound holds
  // them; its triggers, and every collider of other bodies, stand alone.
  void RebuildBody(BodyRec& b);
  void SetSolo(BodyRec& b) { b.solo = b.colliders.size() == 1 ? colliders[b.colliders[0]].get() : nullptr; }

  // ---- projectiles (Projectiles.cpp)

  void FastAdd(ColliderRec& c);
  void FastRemove(ColliderRec& c);

  struct FastGroup {
    btVector3 min, max;
    uint32_t first, last;  // its projectiles in fastBoxes
  };
  struct FastBox {
    btVector3 min, max;
    uint32_t index;
  };
  // A broadphase leaf reached by a projectile, read once for all projectiles that reach it.
  struct Candidate {
    const btBroadphaseProxy* proxy = nullptr;
    ObjInfo* info = nullptr;  // resolved on first use
    bool sphere = false;      // a standalone sphere collider, with its centre, sweep start and radius
    Vec3 centre{0.0f}, from{0.0f};
    float radius = 0.0f;
  };

  inline ObjInfo* InfoByIndex(const btBroadphaseProxy* proxy) const;
  inline void Resolve(Candidate& cand) const;
  inline static bool Reaches(const btVector3& bmin, const btVector3& bmax, const btDbvtVolume& v);
  void Walk(const btDbvtNode* node, size_t first, size_t last);
  void DetectFast();

  // ---- the crowd grid (Crowd.cpp)

  static float Reach(const ColliderRec& c) {
    return c.kind == ShapeKind::Capsule ? c.effRadius + c.effHalfSegment : c.effRadius;
  }
  // An active standalone solid on a body (kinematic or carried: a simulated body's solids are its
  // compound), a sphere or capsule within the grid's reach.
  bool CrowdEligible(const ColliderRec& c) const;
  void GridSet(ColliderRec& c, bool on);
  void SensorSet(ColliderRec& c, bool on);
  // Before Bullet's step: the crowd members near a body Bullet moves go into the passive tree (the
  // solver needs them as Bullet objects), and those no longer near leave it.
  void UpdateMirrors(float dt);
  // After the step: the pairs of the sensors and projectiles with the crowd.
  void DetectCrowd();

  // ---- contacts (Contacts.cpp), and what the contact pass shares with projectiles and queries

  template <class F>
  void ForEachCollider(ObjInfo* info, F&& f) {
    if (!info->isBody) {
      f(*static_cast<ColliderRec*>(info));
      return;
    }
    BodyRec& b = *static_cast<BodyRec*>(info);
    for (uint32_t ci : b.childColliders) f(*colliders[ci]);
  }

  ColliderRec* ColliderOf(ObjInfo* info, int childIndex) {
    if (!info->isBody) return static_cast<ColliderRec*>(info);
    BodyRec& b = *static_cast<BodyRec*>(info);
    if (childIndex < 0 || childIndex >= static_cast<int>(b.childColliders.size())) {
      return b.childColliders.empty() ? nullptr : colliders[b.childColliders[0]].get();
    }
    return colliders[b.childColliders[static_cast<size_t>(childIndex)]].get();
  }

  // Exact overlap along both sweeps; spheres without the general path.
  bool Overlap(const ColliderRec& a, const ColliderRec& b) const {
    if (a.kind == ShapeKind::Sphere && b.kind == ShapeKind::Sphere) {
      const Vec3 af = a.sweepStamp == stamp ? a.sweepFrom : a.worldCentre;
      const Vec3 bf = b.sweepStamp == stamp ? b.sweepFrom : b.worldCentre;
      const float r = a.effRadius + b.effRadius;
      return detail::SegmentPointDistanceSqr(af - bf, a.worldCentre - b.worldCentre, Vec3(0.0f)) <= r * r;
    }
    return detail::Overlaps(View(a), View(b));
  }

  void Touch(const ColliderRec& x, const ColliderRec& y, detail::PairKind kind) {
    const ColliderRec& lo = x.index < y.index ? x : y;
    const ColliderRec& hi = x.index < y.index ? y : x;
    contacts.Touch(lo.index, hi.index, lo.epoch, hi.epoch, kind, stamp);
  }

  void DetectContacts();
  void CollectEvents();

  // ---- queries (Queries.cpp)

  inline bool SphereTouches(const ColliderRec& c, Vec3 centre, float radius) const;

  // ---- state

  Vec3 gravity;
  Tuning tuning;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<detail::Broadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<detail::World> world;
  detail::PairFilter filter;

  std::vector<std::unique_ptr<ColliderRec>> colliders;
  std::vector<uint32_t> freeColliderSlots;
  std::vector<std::unique_ptr<BodyRec>> bodies;
  std::vector<uint32_t> freeBodySlots;
  std::vector<uint32_t> worldBodies;
  std::vector<btRigidBody*> worldRigidBodies;  // parallel to worldBodies
  std::vector<uint32_t> freeBodies;
  std::vector<BodyId> moved;
  uint32_t layerMasks[32];
  uint32_t nextSerial = 1;

  detail::ContactTable contacts;
  std::vector<ContactEvent> events, sortedEvents;
  std::vector<std::pair<uint64_t, uint32_t>> eventOrder;
  uint32_t stamp = 1;
  uint64_t leaves = 0;  // grows whenever a collider's epoch moves on
  int treeUpdates = 0;
  StepStats stats;

  mutable std::vector<btCollisionObject*> scratchObjects;
  mutable std::vector<uint64_t> queryOrder;
  std::vector<uint32_t> fastColliders;
  int fastPerLayer[32] = {};
  const std::vector<uint32_t> noColliders;
  std::vector<FastBox> fastBoxes;
  std::vector<uint32_t> work;  // index stack of the tree walk, used up to workTop
  size_t workTop = 0;
  std::vector<FastGroup> fastGroups;
  std::vector<uint64_t> fastOrder;
  mutable btSphereShape querySphere{1.0f};

  // Mutable: a query after a move sorts it first.
  mutable detail::CrowdGrid crowd;
  std::vector<uint32_t> sensors;  // see ColliderRec::sensorIndex
  std::vector<uint32_t> mirrors;  // crowd members now also in the passive tree
};

}  // namespace engine::physics
