#pragma once
// The records behind the simulation's ids, and the conversions between glm and Bullet.
//
// A collider or body id names a slot of Impl::colliders or Impl::bodies and the generation the
// slot had when the id was made. Both records start with ObjInfo, which is what Bullet's user
// pointer leads to: the pair filter, the near callback, the contact pass and the queries read it
// without knowing which of the two records they hold.

#include <algorithm>
#include <cstdint>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "engine/physics/Simulation.h"

namespace engine::physics::detail {

constexpr uint32_t kNone = UINT32_MAX;
constexpr float kMinSize = 1e-4f;
// Hulls are rounded by this much; boxes keep Bullet's margin inside their extents.
constexpr float kHullMargin = 0.02f;
constexpr float kBoxMargin = 0.04f;
// More points than this are reduced to a hull of about this many for cheaper support queries.
constexpr int kMaxHullPoints = 64;
// A placement further than this many sizes (plus a unit) from the last one is a teleport.
constexpr float kJumpFactor = 4.0f;

inline btVector3 Bt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion Bt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline btTransform Bt(const Pose& p) { return btTransform(Bt(p.rotation), Bt(p.position)); }
inline Vec3 Glm(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline Quat Glm(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline Pose Glm(const btTransform& t) { return Pose{Glm(t.getOrigin()), glm::normalize(Glm(t.getRotation()))}; }

inline Pose Compose(const Pose& parent, const Pose& local) {
  return Pose{parent.position + parent.rotation * local.position, glm::normalize(parent.rotation * local.rotation)};
}

inline bool IsIdentity(const Pose& p) { return p.position == Vec3(0.0f) && p.rotation == Quat(1.0f, 0.0f, 0.0f, 0.0f); }

inline uint32_t Bit(int layer) { return 1u << static_cast<uint32_t>(layer & 31); }

inline Vec3 Abs(Vec3 v) { return glm::max(glm::abs(v), Vec3(kMinSize)); }

inline Vec3 FreezeMask(uint8_t bits) {
  return Vec3((bits & kFreezeX) ? 0.0f : 1.0f, (bits & kFreezeY) ? 0.0f : 1.0f, (bits & kFreezeZ) ? 0.0f : 1.0f);
}

// What the broadphase filter, the near callback and the contact pass read from a Bullet object's
// user pointer: both collider and body records start with it.
struct ObjInfo {
  bool isBody = false;
  bool active = false;   // takes part: an enabled standalone collider, or a body in the world
  bool trigger = false;  // a standalone trigger collider
  bool dynamic = false;  // a body in the world (its solid colliders are the compound's children)
  bool grid = false;     // a collider kept on the crowd grid: the grid answers for its pairs
  uint32_t groupBits = 1;
  uint32_t maskBits = ~0u;
  uint64_t group = 0;
};

inline ObjInfo* Info(const btCollisionObject* o) { return static_cast<ObjInfo*>(o->getUserPointer()); }
inline ObjInfo* Info(const btBroadphaseProxy* p) {
  return Info(static_cast<const btCollisionObject*>(p->m_clientObject));
}

// The fields the contact pass reads for every candidate come first, so that with ObjInfo they
// fill the record's first cache line.
struct alignas(64) ColliderRec : ObjInfo {
  // Line 1: what the contact pass reads for every candidate.
  Vec3 worldCentre{0.0f};
  float effRadius = 0.5f;
  Vec3 sweepFrom{0.0f};
  uint32_t sweepStamp = 0;
  ShapeKind kind = ShapeKind::Sphere;
  int layer = 0;

  // Line 2: what a move writes and reads.
  Pose objectPose;
  Vec3 lastCentre{0.0f};        // where the last placement left it: the step's motion for the lookahead
  bool localIsIdentity = true;  // on the body's own object: its pose is the body's
  bool objectInWorld = false;
  bool hasFat = false;
  // On a free dynamic body (a projectile): kept out of the broadphase's pairs; each step it
  // queries the broadphase along its sweep instead. Position in Impl::fastColliders, or -1.
  int fastIndex = -1;
  btBroadphaseProxy* proxy = nullptr;  // while objectInWorld

  // Line 3: the registered box and the centre offset.
  btVector3 fatMin{0, 0, 0}, fatMax{0, 0, 0};
  Vec3 effCentre{0.0f};

  uint32_t generation = 1;
  // Moves on whenever the collider leaves its contacts (Colliders.cpp): entries of the contact
  // table recorded for an older epoch are over, so leaving ends them without looking them up; the
  // contact pass drops them.
  uint32_t epoch = 1;
  uint32_t serial = 0;
  uint32_t index = 0;
  bool alive = false;
  void* user = nullptr;
  const uint32_t* layerMasks = nullptr;

  // Settings.
  int axis = 1;
  Vec3 centre{0.0f};
  float radius = 0.5f;
  float height = 2.0f;
  Vec3 size{1.0f};
  Vec3 scale{1.0f};
  bool enabled = false;
  bool isTrigger = false;
  uint64_t userGroup = 0;
  uint32_t body = kNone;
  Pose local;

  // Bullet side. The object stays in the Bullet world while disabled (pooled objects come and go
  // all the time; leaving the world costs a walk over every pair); its proxy is parked, out of
  // the broadphase's trees.
  btConvexShape* shape = nullptr;
  btCollisionObject* object = nullptr;
  bool inCompound = false;
  int fastLayer = 0;  // the layer it was counted under in Impl::fastPerLayer
  // An active standalone trigger that is no projectile: each step it asks the crowd grid for its
  // pairs. Position in Impl::sensors, or -1.
  int sensorIndex = -1;
  // On the crowd grid (ObjInfo::grid): its slot there. Mirrored: in the broadphase's passive tree
  // as well, because a body Bullet moves is near (the solver needs it); mirrorStamp is the last
  // step that wanted it there.
  uint32_t gridSlot = 0;
  int gridLayer = 0;  // the layer it was counted under on the grid
  bool mirrored = false;
  uint32_t mirrorStamp = 0;

  // Derived from the settings and the scale.
  float effHalfSegment = 0.0f;
  Vec3 effHalf{0.5f};
  float minExtent = 1.0f;
};

// Bullet reads a standalone collider's object transform only in the narrowphase of solid pairs
// and in ray tests; it is refreshed there rather than at every move.
inline void RefreshObject(ObjInfo* info) {
  if (info->isBody) return;
  auto* c = static_cast<ColliderRec*>(info);
  c->object->setWorldTransform(btTransform(Bt(c->objectPose.rotation), Bt(c->worldCentre)));
}

struct BodyRec : ObjInfo {
  void* user = nullptr;
  uint32_t generation = 1;
  uint32_t index = 0;
  bool alive = false;
  bool enabled = false;
  bool carried = false;
  BodyDesc desc;
  btRigidBody* rb = nullptr;
  btCompoundShape* compound = nullptr;
  std::vector<uint32_t> colliders;       // attached, in attach order
  ColliderRec* solo = nullptr;           // the one attached collider, when there is exactly one
  std::vector<uint32_t> childColliders;  // compound child i is collider childColliders[i]
  Pose pose;
  // The velocities while Bullet does not move the body (free, kinematic, carried, disabled): kept
  // here, next to the pose, rather than in its Bullet body, which then stays cold. While Bullet
  // moves it (inWorld) its Bullet body holds them.
  Vec3 velocity{0.0f};
  Vec3 angularVelocity{0.0f};
  Vec3 linearAccel{0.0f};  // from forces and accelerations, applied at the next step
  Vec3 angularAccel{0.0f};
  bool inWorld = false;  // dynamic with solid colliders: Bullet moves it
  bool isFree = false;   // dynamic with no solid collider: integrated here, nothing to collide
  int listIndex = -1;    // in Impl::worldBodies or Impl::freeBodies
  uint64_t key = 0;

  bool Simulated() const { return enabled && desc.kind == BodyKind::Dynamic && !carried; }
};

}  // namespace engine::physics::detail
