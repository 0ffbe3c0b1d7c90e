#include "engine/physics/Simulation.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <climits>
#include <cmath>
#include <new>
#include <utility>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btShapeHull.h>
#include <LinearMath/btTransformUtil.h>

#include "engine/core/Prefetch.h"
#include "engine/physics/detail/ContactTable.h"
#include "engine/physics/detail/Geometry.h"

// Index
//   conversions and records    ObjInfo (what the broadphase filter reads), ColliderRec, BodyRec
//   Bullet glue                World (our AABB feeding), pair filter, near callback
//   Impl                       shapes, broadphase feeding, standalone colliders, projectiles, body
//                              rebuilds, step, contacts (pairs, projectile walk, manifolds), queries
//   Simulation                 the public forwarding layer

namespace engine::physics {
namespace {

constexpr uint32_t kNone = UINT32_MAX;
constexpr float kMinSize = 1e-4f;
// Hulls are rounded by this much; boxes keep Bullet's margin inside their extents.
constexpr float kHullMargin = 0.02f;
constexpr float kBoxMargin = 0.04f;
// More points than this are reduced to a hull of about this many for cheaper support queries.
constexpr int kMaxHullPoints = 64;
// A placement further than this many sizes (plus a unit) from the last one is a teleport.
constexpr float kJumpFactor = 4.0f;

btVector3 Bt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
btQuaternion Bt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
btTransform Bt(const Pose& p) { return btTransform(Bt(p.rotation), Bt(p.position)); }
Vec3 Glm(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
Quat Glm(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
Pose Glm(const btTransform& t) { return Pose{Glm(t.getOrigin()), glm::normalize(Glm(t.getRotation()))}; }

Pose Compose(const Pose& parent, const Pose& local) {
  return Pose{parent.position + parent.rotation * local.position, glm::normalize(parent.rotation * local.rotation)};
}

bool IsIdentity(const Pose& p) {
  return p.position == Vec3(0.0f) && p.rotation == Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

uint32_t Bit(int layer) { return 1u << static_cast<uint32_t>(layer & 31); }

Vec3 Abs(Vec3 v) { return glm::max(glm::abs(v), Vec3(kMinSize)); }

Vec3 FreezeMask(uint8_t bits) {
  return Vec3((bits & kFreezeX) ? 0.0f : 1.0f, (bits & kFreezeY) ? 0.0f : 1.0f, (bits & kFreezeZ) ? 0.0f : 1.0f);
}

// What the broadphase filter, the near callback and the contact pass read from a Bullet object's
// user pointer: both collider and body records start with it.
struct ObjInfo {
  bool isBody = false;
  bool active = false;   // takes part: an enabled standalone collider, or a body in the world
  bool trigger = false;  // a standalone trigger collider
  bool dynamic = false;  // a body in the world (its solid colliders are the compound's children)
  uint32_t groupBits = 1;
  uint32_t maskBits = ~0u;
  uint64_t group = 0;
};

ObjInfo* Info(const btCollisionObject* o) { return static_cast<ObjInfo*>(o->getUserPointer()); }
ObjInfo* Info(const btBroadphaseProxy* p) {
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
  Vec3 lastCentre{0.0f};  // where the last placement left it: the step's motion for the lookahead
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
  // all the time; leaving the broadphase costs a walk over every pair).
  btConvexShape* shape = nullptr;
  btCollisionObject* object = nullptr;
  bool inCompound = false;
  int fastLayer = 0;  // the layer it was counted under in Impl::fastPerLayer

  // Derived from the settings and the scale.
  float effHalfSegment = 0.0f;
  Vec3 effHalf{0.5f};
  float minExtent = 1.0f;
};

// Bullet reads a standalone collider's object transform only in the narrowphase of solid pairs
// and in ray tests; it is refreshed there rather than at every move.
void RefreshObject(ObjInfo* info) {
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
  std::vector<uint32_t> colliders;      // attached, in attach order
  ColliderRec* solo = nullptr;          // the one attached collider, when there is exactly one
  std::vector<uint32_t> childColliders;  // compound child i is collider childColliders[i]
  Pose pose;
  Vec3 linearAccel{0.0f};   // from forces and accelerations, applied at the next step
  Vec3 angularAccel{0.0f};
  bool inWorld = false;  // dynamic with solid colliders: Bullet moves it
  bool isFree = false;   // dynamic with no solid collider: integrated here, nothing to collide
  int listIndex = -1;    // in Impl::worldBodies or Impl::freeBodies
  uint64_t key = 0;

  bool Simulated() const { return enabled && desc.kind == BodyKind::Dynamic && !carried; }
};

bool ChildPairFilter(const btCollisionShape* s0, const btCollisionShape* s1) {
  auto* a = static_cast<const ColliderRec*>(s0->getUserPointer());
  auto* b = static_cast<const ColliderRec*>(s1->getUserPointer());
  if (!a || !b || !a->layerMasks) return true;
  return (a->layerMasks[a->layer & 31] & Bit(b->layer)) != 0;
}

// The broadphase pair rule: see the contact rules in Simulation.h. Records are found through the
// index each proxy carries in its filter group (our filter decides, Bullet's group and mask are
// unused), one load fewer than through the Bullet object.
struct PairFilter final : btOverlapFilterCallback {
  const std::vector<std::unique_ptr<ColliderRec>>* colliders = nullptr;
  const std::vector<std::unique_ptr<BodyRec>>* bodies = nullptr;

  const ObjInfo* Find(const btBroadphaseProxy* p) const {
    const int i = p->m_collisionFilterGroup;
    return i >= 0 ? static_cast<const ObjInfo*>((*colliders)[static_cast<size_t>(i)].get())
                  : static_cast<const ObjInfo*>((*bodies)[static_cast<size_t>(~i)].get());
  }

  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const ObjInfo* a = Find(p0);
    const ObjInfo* b = Find(p1);
    if (!a->active || !b->active) return false;
    if ((a->groupBits & b->maskBits) == 0) return false;
    if (a->group != 0 && a->group == b->group) return false;
    return a->trigger || b->trigger || a->dynamic || b->dynamic;
  }
};

// Bullet computes contacts (manifolds) only for solid pairs with a body in the world; trigger
// pairs are tested by the contact pass after the step.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  const ObjInfo* a = Info(pair.m_pProxy0);
  const ObjInfo* b = Info(pair.m_pProxy1);
  const bool solid = a->active && b->active && !a->trigger && !b->trigger && (a->dynamic || b->dynamic) &&
                     (a->groupBits & b->maskBits) != 0;
  if (solid) {
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
  } else if (pair.m_algorithm) {
    // A pair that stopped being solid (a collider was disabled): drop its manifold so the solver
    // does not keep pushing on stale points.
    pair.m_algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
    pair.m_algorithm = nullptr;
  }
}

// Bullet's tree broadphase with a third tree for passive proxies, standalone solid colliders
// (static, body-less or on kinematic and carried bodies). Two of them never pair (a pair needs a
// trigger or a body Bullet moves, see PairFilter), so a passive leaf that moves looks for pairs in
// the other two trees only, never in its own: a dense crowd of kinematic colliders does not walk
// its neighbours whenever one of them leaves its box. Passive leaves stay in their tree (no
// migration between Bullet's moving and resting sets). Queries, the pair search of the other
// proxies and the projectile walk see all three trees, Bullet's two sets first.
// Besides, a proxy is kept in the moving set without touching its tree leaf, and the pair search
// of a leaf that moved is done here, asking for tree nodes before they are needed and dropping
// the pairs the filter refuses before they reach the pair cache.
class Broadphase : public btDbvtBroadphase {
 public:
  // The stage of a passive proxy: on none of Bullet's stage lists.
  static constexpr int kPassiveStage = STAGECOUNT + 1;

  // Moves a proxy between the passive tree and Bullet's moving set, keeping its box and its
  // pairs. The caller looks for the pairs the move may have made possible (Impl::RefreshPairs).
  void SetPassive(btBroadphaseProxy* absproxy, bool passive) {
    auto* proxy = static_cast<btDbvtProxy*>(absproxy);
    if ((proxy->stage == kPassiveStage) == passive) return;
    const btDbvtVolume volume = proxy->leaf->volume;
    if (passive) {
      (proxy->stage == STAGECOUNT ? m_sets[1] : m_sets[0]).remove(proxy->leaf);
      ListRemove(proxy, m_stageRoots[proxy->stage]);
      proxy->leaf = passive_.insert(volume, proxy);
      proxy->stage = kPassiveStage;
    } else {
      passive_.remove(proxy->leaf);
      proxy->leaf = m_sets[0].insert(volume, proxy);
      proxy->stage = m_stageCurrent;
      ListAppend(proxy, m_stageRoots[m_stageCurrent]);
    }
    m_needcleanup = true;
  }

  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
    SetPassive(proxy, false);
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
  }

  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override {
    btDbvtBroadphase::aabbTest(aabbMin, aabbMax, callback);
    if (!passive_.m_root) return;
    AabbTester tester{callback};
    passive_.collideTV(passive_.m_root, btDbvtVolume::FromMM(aabbMin, aabbMax), tester);
  }

  void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& callback,
               const btVector3& aabbMin, const btVector3& aabbMax) override {
    btDbvtBroadphase::rayTest(rayFrom, rayTo, callback, aabbMin, aabbMax);
    if (!passive_.m_root) return;
    RayTester tester{callback};
    passive_.rayTestInternal(passive_.m_root, rayFrom, rayTo, callback.m_rayDirectionInverse, callback.m_signs,
                             callback.m_lambda_max, aabbMin, aabbMax, rayStack_, tester);
  }

  void calculateOverlappingPairs(btDispatcher* dispatcher) override {
    // The passive tree kept in shape the way Bullet keeps its moving set: a pass per step.
    passive_.optimizeIncremental(1);
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
  }

  void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override {
    btDbvtBroadphase::getBroadphaseAabb(aabbMin, aabbMax);
    if (!passive_.m_root) return;
    if (!m_sets[0].m_root && !m_sets[1].m_root) {
      aabbMin = passive_.m_root->volume.Mins();
      aabbMax = passive_.m_root->volume.Maxs();
      return;
    }
    aabbMin.setMin(passive_.m_root->volume.Mins());
    aabbMax.setMax(passive_.m_root->volume.Maxs());
  }

  // The trees in the order queries and the projectile walk visit them.
  std::array<const btDbvt*, 3> Trees() const { return {&m_sets[0], &m_sets[1], &passive_}; }

  // The filter mask of a passive proxy: a standalone solid collider, which pairs only with
  // triggers and simulated bodies, so two of them are refused without a look at their records.
  // Our filter decides pairs, so the mask is free; the top bit stays set because Bullet's sweeps
  // for CCD test it against a body's (negative) filter group.
  static constexpr int kPassiveMask = INT_MIN;
  static constexpr int kOtherMask = -1;

  explicit Broadphase(const PairFilter* filter) : filter_(filter) { stack_.reserve(128); }

  // setAabb with the box the proxy already has: its leaf's volume holds that box (every update
  // leaves it so), so Bullet would only move the proxy to the current stage.
  // Passive proxies are on no stage list: nothing to do for them.
  void KeepMoving(btBroadphaseProxy* absproxy) {
    auto* proxy = static_cast<btDbvtProxy*>(absproxy);
    if (proxy->stage >= STAGECOUNT) return;
    ++m_updates_call;
    ListRemove(proxy, m_stageRoots[proxy->stage]);
    proxy->stage = m_stageCurrent;
    ListAppend(proxy, m_stageRoots[m_stageCurrent]);
  }

  // Bullet's rule: a box inside the leaf's volume leaves the tree alone, a box that grew out of it
  // is widened by gDbvtMargin, a jump off it re-inserts the leaf; a changed leaf looks for pairs.
  void setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher*) override {
    auto* proxy = static_cast<btDbvtProxy*>(absproxy);
    btDbvtVolume aabb = btDbvtVolume::FromMM(aabbMin, aabbMax);
    bool docollide = false;
    if (proxy->stage == kPassiveStage) {
      if (Intersect(proxy->leaf->volume, aabb)) {
        docollide = passive_.update(proxy->leaf, aabb, btVector3(0, 0, 0), gDbvtMargin);
      } else {
        passive_.update(proxy->leaf, aabb);
        docollide = true;
      }
      proxy->m_aabbMin = aabbMin;
      proxy->m_aabbMax = aabbMax;
      if (!docollide) return;
      m_needcleanup = true;
      if (m_deferedcollide) return;
      CollideLeaf(m_sets[1].m_root, proxy->leaf);
      CollideLeaf(m_sets[0].m_root, proxy->leaf);
      return;
    }
    if (proxy->stage == STAGECOUNT) {
      m_sets[1].remove(proxy->leaf);
      proxy->leaf = m_sets[0].insert(aabb, proxy);
      docollide = true;
    } else {
      ++m_updates_call;
      if (Intersect(proxy->leaf->volume, aabb)) {
        const btVector3 delta = aabbMin - proxy->m_aabbMin;
        btVector3 velocity(((proxy->m_aabbMax - proxy->m_aabbMin) / 2) * m_prediction);
        if (delta[0] < 0) velocity[0] = -velocity[0];
        if (delta[1] < 0) velocity[1] = -velocity[1];
        if (delta[2] < 0) velocity[2] = -velocity[2];
        if (m_sets[0].update(proxy->leaf, aabb, velocity, gDbvtMargin)) {
          ++m_updates_done;
          docollide = true;
        }
      } else {
        m_sets[0].update(proxy->leaf, aabb);
        ++m_updates_done;
        docollide = true;
      }
    }
    ListRemove(proxy, m_stageRoots[proxy->stage]);
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
    proxy->stage = m_stageCurrent;
    ListAppend(proxy, m_stageRoots[m_stageCurrent]);
    if (!docollide) return;
    m_needcleanup = true;
    if (m_deferedcollide) return;
    CollideLeaf(m_sets[1].m_root, proxy->leaf);
    CollideLeaf(m_sets[0].m_root, proxy->leaf);
    CollideLeaf(passive_.m_root, proxy->leaf);
  }

 private:
  struct AabbTester : btDbvt::ICollide {
    explicit AabbTester(btBroadphaseAabbCallback& cb) : callback(cb) {}
    void Process(const btDbvtNode* leaf) override { callback.process(static_cast<btDbvtProxy*>(leaf->data)); }
    btBroadphaseAabbCallback& callback;
  };
  struct RayTester : btDbvt::ICollide {
    explicit RayTester(btBroadphaseRayCallback& cb) : callback(cb) {}
    void Process(const btDbvtNode* leaf) override { callback.process(static_cast<btDbvtProxy*>(leaf->data)); }
    btBroadphaseRayCallback& callback;
  };

  // btDbvt::collideTTpersistentStack(root, leaf) with Bullet's tree collider: the same nodes in
  // the same order (last child first), so pairs enter the cache in Bullet's order.
  void CollideLeaf(const btDbvtNode* root, const btDbvtNode* leaf) {
    if (!root) return;
    stack_.clear();
    stack_.push_back(root);
    auto* self = static_cast<btBroadphaseProxy*>(leaf->data);
    const bool selfPassive = self->m_collisionFilterMask == kPassiveMask;
    do {
      const btDbvtNode* n = stack_.back();
      stack_.pop_back();
      if (n == leaf || !Intersect(n->volume, leaf->volume)) continue;
      if (n->isinternal()) {
        __builtin_prefetch(n->childs[0]);
        __builtin_prefetch(n->childs[1]);
        stack_.push_back(n->childs[0]);
        stack_.push_back(n->childs[1]);
        continue;
      }
      ++m_newpairs;
      auto* other = static_cast<btBroadphaseProxy*>(n->data);
      if (selfPassive && other->m_collisionFilterMask == kPassiveMask) continue;
      if (!filter_->needBroadphaseCollision(other, self)) continue;
      m_paircache->addOverlappingPair(other, self);
    } while (!stack_.empty());
  }

  static void ListAppend(btDbvtProxy* item, btDbvtProxy*& list) {
    item->links[0] = nullptr;
    item->links[1] = list;
    if (list) list->links[0] = item;
    list = item;
  }
  static void ListRemove(btDbvtProxy* item, btDbvtProxy*& list) {
    if (item->links[0]) item->links[0]->links[1] = item->links[1];
    else list = item->links[1];
    if (item->links[1]) item->links[1]->links[0] = item->links[0];
  }

  const PairFilter* filter_;
  std::vector<const btDbvtNode*> stack_;
  btDbvt passive_;
  btAlignedObjectArray<const btDbvtNode*> rayStack_;
};

struct ProxyCollector : btBroadphaseAabbCallback {
  std::vector<btCollisionObject*>* out = nullptr;
  bool process(const btBroadphaseProxy* proxy) override {
    out->push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
};

}  // namespace


namespace {

// The dynamics world with our AABB feeding: only bodies Bullet moves are refreshed by the step;
// everything else is refreshed when it is placed. Narrowphase (manifolds for the solver) runs only
// for the pairs of those bodies, found through their own boxes: walking the whole pair cache would
// visit every trigger pair, which the contact pass tests itself.
class World : public btDiscreteDynamicsWorld {
 public:
  World(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c,
        const std::vector<btRigidBody*>* moving)
      : btDiscreteDynamicsWorld(d, b, s, c), moving_(moving) {
    candidates_.reserve(64);
  }

  void updateAabbs() override {
    for (btRigidBody* rb : *moving_) updateSingleAabb(rb);
  }
  // No kinematic btRigidBody is ever in the world (kinematic colliders are plain objects).
  void saveKinematicState(btScalar) override {}

  // Every body Bullet moves is solved as one group: there are few of them, while building islands
  // walks every collision object and every pair.
  void calculateSimulationIslands() override {}
  void solveConstraints(btContactSolverInfo& info) override {
    if (moving_->empty()) return;
    group_.assign(moving_->begin(), moving_->end());
    btDispatcher* d = getDispatcher();
    const int manifolds = d->getNumManifolds();
    m_constraintSolver->prepareSolve(static_cast<int>(group_.size()), manifolds);
    m_constraintSolver->solveGroup(group_.data(), static_cast<int>(group_.size()),
                                   manifolds ? d->getInternalManifoldPointer() : nullptr, manifolds, nullptr, 0,
                                   info, m_debugDrawer, d);
    m_constraintSolver->allSolved(info, m_debugDrawer);
  }

  void performDiscreteCollisionDetection() override {
    updateAabbs();
    computeOverlappingPairs();
    btOverlappingPairCache* cache = getPairCache();
    auto* dispatcher = static_cast<btCollisionDispatcher*>(getDispatcher());
    for (btRigidBody* rb : *moving_) {
      btBroadphaseProxy* self = rb->getBroadphaseHandle();
      candidates_.clear();
      ProxyCollector collect;
      collect.out = &candidates_;
      getBroadphase()->aabbTest(self->m_aabbMin, self->m_aabbMax, collect);
      for (btCollisionObject* other : candidates_) {
        if (other == rb) continue;
        // A pair of two moving bodies is dispatched once, from the one with the lower address.
        if (Info(other)->dynamic && other < rb) continue;
        if (btBroadphasePair* pair = cache->findPair(self, other->getBroadphaseHandle())) {
          RefreshObject(Info(other));
          NearCallback(*pair, *dispatcher, getDispatchInfo());
        }
      }
    }
  }

 private:
  const std::vector<btRigidBody*>* moving_;
  std::vector<btCollisionObject*> candidates_;
  std::vector<btCollisionObject*> group_;
};

}  // namespace

struct Simulation::Impl {
  Impl(Vec3 g) : gravity(g) {
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    dispatcher->setNearCallback(NearCallback);
    broadphase = std::make_unique<Broadphase>(&filter);
    // We fatten boxes ourselves (Tuning); Bullet's own prediction scales with the box size, not
    // with the motion.
    broadphase->setVelocityPrediction(0.0f);
    broadphase->m_deferedcollide = false;
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<World>(dispatcher.get(), broadphase.get(), solver.get(), config.get(), &worldRigidBodies);
    world->setGravity(btVector3(0, 0, 0));  // applied per body, see PreStep
    filter.colliders = &colliders;
    filter.bodies = &bodies;
    world->getPairCache()->setOverlapFilterCallback(&filter);
    world->setForceUpdateAllAabbs(false);
    gCompoundChildShapePairCallback = ChildPairFilter;
    gCompoundCompoundChildShapePairCallback = ChildPairFilter;
    for (uint32_t& m : layerMasks) m = ~0u;
    scratchObjects.reserve(256);
    events.reserve(256);
    moved.reserve(256);
    sortedEvents.reserve(256);
    eventOrder.reserve(256);
    fastColliders.reserve(256);
    fastBoxes.reserve(64);
    work.resize(4096);
    fastGroups.reserve(256);
    fastOrder.reserve(256);
    queryOrder.reserve(256);
  }

  ~Impl() {
    for (auto& b : bodies) {
      if (!b) continue;
      if (b->inWorld) world->removeRigidBody(b->rb);
      delete b->rb;
      delete b->compound;
    }
    for (auto& c : colliders) {
      if (!c) continue;
      if (c->objectInWorld) world->removeCollisionObject(c->object);
      delete c->object;
      delete c->shape;
    }
  }

  // ---- records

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

  bool LayersCollide(int a, int b) const { return (layerMasks[a & 31] & Bit(b)) != 0; }

  // ---- shapes

  // Builds or rebuilds c.shape for c's settings and scale. Same kind (and capsule axis) as before:
  // rebuilt in place, so the pointers Bullet holds stay valid and nothing is allocated.
  // Returns true when the shape object was replaced.
  bool BuildShape(ColliderRec& c, std::span<const Vec3> points, bool newPoints) {
    const Vec3 s = Abs(c.scale);
    c.effCentre = c.centre * c.scale;
    btConvexShape* old = c.shape;
    const int code = ShapeCode(c);
    const bool sameKind = old && old->getUserIndex() == code;
    switch (c.kind) {
      case ShapeKind::Sphere: {
        const float r = std::max(std::abs(c.radius), kMinSize) * std::max({s.x, s.y, s.z});
        c.effRadius = r;
        c.minExtent = 2.0f * r;
        if (sameKind) {
          static_cast<btSphereShape*>(c.shape)->setUnscaledRadius(r);
        } else {
          c.shape = new btSphereShape(r);
        }
        break;
      }
      case ShapeKind::Box: {
        const Vec3 half = glm::max(glm::abs(c.size) * 0.5f, Vec3(kMinSize)) * s;
        c.effHalf = half;
        c.minExtent = 2.0f * std::min({half.x, half.y, half.z});
        if (sameKind) {
          c.shape->~btConvexShape();
          new (c.shape) btBoxShape(Bt(half));
        } else {
          c.shape = new btBoxShape(Bt(half));
        }
        c.shape->setMargin(std::min(kBoxMargin, 0.25f * c.minExtent));
        break;
      }
      case ShapeKind::Capsule: {
        const int ax = std::clamp(c.axis, 0, 2);
        const float radial = std::max(s[(ax + 1) % 3], s[(ax + 2) % 3]);
        const float r = std::max(std::abs(c.radius), kMinSize) * radial;
        const float half = std::max(0.0f, 0.5f * std::abs(c.height) * s[ax] - r);
        c.effRadius = r;
        c.effHalfSegment = half;
        c.minExtent = 2.0f * r;
        if (sameKind) c.shape->~btConvexShape();
        void* where = sameKind ? static_cast<void*>(c.shape) : nullptr;
        if (ax == 0) {
          c.shape = where ? new (where) btCapsuleShapeX(r, 2.0f * half) : new btCapsuleShapeX(r, 2.0f * half);
        } else if (ax == 1) {
          c.shape = where ? new (where) btCapsuleShape(r, 2.0f * half) : new btCapsuleShape(r, 2.0f * half);
        } else {
          c.shape = where ? new (where) btCapsuleShapeZ(r, 2.0f * half) : new btCapsuleShapeZ(r, 2.0f * half);
        }
        break;
      }
      case ShapeKind::ConvexHull: {
        if (!sameKind || newPoints) {
          auto* hull = new btConvexHullShape();
          for (const Vec3& p : points) hull->addPoint(Bt(p), false);
          if (points.empty()) hull->addPoint(btVector3(0, 0, 0), false);
          hull->recalcLocalAabb();
          if (hull->getNumPoints() > kMaxHullPoints) {
            btShapeHull reduce(hull);
            reduce.buildHull(0.0f);
            auto* small = new btConvexHullShape(reinterpret_cast<const btScalar*>(reduce.getVertexPointer()),
                                                reduce.numVertices(), sizeof(btVector3));
            delete hull;
            hull = small;
          }
          if (sameKind) {
            delete old;
            old = nullptr;
          }
          c.shape = hull;
        }
        c.shape->setMargin(kHullMargin);
        c.shape->setLocalScaling(Bt(s));
        btVector3 mn, mx;
        c.shape->getAabb(btTransform::getIdentity(), mn, mx);
        const btVector3 ext = mx - mn;
        c.minExtent = std::max(std::min({ext.x(), ext.y(), ext.z()}), kMinSize);
        c.effCentre = Vec3(0.0f);
        break;
      }
    }
    const bool replaced = c.shape != old;
    if (replaced && old) delete old;
    c.shape->setUserIndex(code);
    c.shape->setUserPointer(&c);
    return replaced;
  }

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
    c.worldCentre = c.effCentre == Vec3(0.0f) ? c.objectPose.position
                                              : c.objectPose.position + c.objectPose.rotation * c.effCentre;
  }

  btTransform ChildTransform(const ColliderRec& c) const {
    return btTransform(Bt(c.local.rotation), Bt(c.local.position + c.local.rotation * c.effCentre));
  }

  // ---- broadphase feeding

  // Hands the collider's box to the broadphase. Inside the fattened box registered last time the
  // tree is not touched; outside it a new fattened box is made, reaching ahead along the motion
  // since the last placement (the sweep, for colliders the step moved). A jump longer than a few
  // sizes is a teleport, not a motion to extrapolate.
  void FeedAabb(ColliderRec& c, bool swept, bool force = false) {
    const Vec3 motion = c.worldCentre - (swept ? c.sweepFrom : c.lastCentre);
    c.lastCentre = c.worldCentre;
    if (!c.objectInWorld || c.fastIndex >= 0) return;
    btVector3 mn, mx;
    if (c.kind == ShapeKind::Sphere) {
      const btVector3 r(c.effRadius, c.effRadius, c.effRadius);
      mn = Bt(c.worldCentre) - r;
      mx = Bt(c.worldCentre) + r;
    } else {
      ShapeBox(c, btTransform(Bt(c.objectPose.rotation), Bt(c.worldCentre)), mn, mx);
    }
    if (swept && c.sweepFrom != c.worldCentre) {
      const btVector3 d = Bt(c.sweepFrom - c.worldCentre);
      mn.setMin(mn + d);
      mx.setMax(mx + d);
    }
    btBroadphaseProxy* proxy = c.proxy;
    const bool inside = c.hasFat && !force && mn.x() >= c.fatMin.x() && mn.y() >= c.fatMin.y() &&
                        mn.z() >= c.fatMin.z() && mx.x() <= c.fatMax.x() && mx.y() <= c.fatMax.y() &&
                        mx.z() <= c.fatMax.z();
    if (inside) {
      // Keep a moving proxy in the broadphase's moving set (cheap; a proxy left alone for two
      // steps migrates to the resting set, and the way back costs a tree update).
      // Passive proxies have a tree of their own and never migrate.
      if (static_cast<btDbvtProxy*>(proxy)->stage < btDbvtBroadphase::STAGECOUNT) broadphase->KeepMoving(proxy);
      return;
    }
    const bool jumped = !swept && glm::dot(motion, motion) > kJumpFactor * kJumpFactor * c.minExtent * c.minExtent + 1.0f;
    const btVector3 m(tuning.margin, tuning.margin, tuning.margin);
    mn -= m;
    mx += m;
    if (!force && !jumped) {
      for (int i = 0; i < 3; ++i) {
        const float ahead = motion[i] * tuning.lookaheadSteps;
        if (ahead > 0.0f) mx[i] += ahead;
        else mn[i] += ahead;
      }
    }
    c.fatMin = mn;
    c.fatMax = mx;
    c.hasFat = true;
    broadphase->setAabb(proxy, mn, mx, dispatcher.get());
    ++treeUpdates;
  }

  // Finds the pairs of a proxy that came back (re-enabled, made a trigger, moved to a layer): the
  // broadphase only looks for pairs when a box changes.
  void RefreshPairs(btCollisionObject* obj) {
    btBroadphaseProxy* self = obj->getBroadphaseHandle();
    if (!self) return;
    scratchObjects.clear();
    ProxyCollector collect;
    collect.out = &scratchObjects;
    broadphase->aabbTest(self->m_aabbMin, self->m_aabbMax, collect);
    btOverlappingPairCache* cache = broadphase->getOverlappingPairCache();
    for (btCollisionObject* other : scratchObjects) {
      if (other == obj) continue;
      cache->addOverlappingPair(self, other->getBroadphaseHandle());
    }
  }

  // ---- standalone colliders

  uint64_t GroupOf(const ColliderRec& c) const {
    if (c.body != kNone) return bodies[c.body]->key;
    return c.userGroup;
  }

  void FastAdd(ColliderRec& c) {
    if (c.fastIndex >= 0 && c.fastLayer == c.layer) return;
    FastRemove(c);
    c.fastIndex = static_cast<int>(fastColliders.size());
    c.fastLayer = c.layer;
    ++fastPerLayer[c.layer & 31];
    fastColliders.push_back(c.index);
  }

  void FastRemove(ColliderRec& c) {
    if (c.fastIndex < 0) return;
    --fastPerLayer[c.fastLayer & 31];
    const uint32_t last = fastColliders.back();
    fastColliders[static_cast<size_t>(c.fastIndex)] = last;
    colliders[last]->fastIndex = c.fastIndex;
    fastColliders.pop_back();
    c.fastIndex = -1;
  }

  // Places c in the world as its own object (no body, a kinematic or carried body, or a trigger
  // on a dynamic body), active when enabled. `fast`: c rides a free dynamic body.
  void ApplyStandalone(ColliderRec& c, bool fast = false) {
    c.inCompound = false;
    c.trigger = c.isTrigger;
    c.dynamic = false;
    c.groupBits = Bit(c.layer);
    c.maskBits = layerMasks[c.layer & 31];
    c.group = GroupOf(c);
    int flags = c.body != kNone ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.object->setCollisionFlags(flags);
    if (fast && c.enabled) {
      c.active = false;
      FastAdd(c);
      c.object->setWorldTransform(btTransform(Bt(c.objectPose.rotation), Bt(c.worldCentre)));
      return;
    }
    FastRemove(c);
    c.active = c.enabled;
    if (!c.active) return;
    c.object->setWorldTransform(btTransform(Bt(c.objectPose.rotation), Bt(c.worldCentre)));
    if (!c.objectInWorld) {
      // The filter group of the proxy is free (our filter callback decides): it holds our index.
      world->addCollisionObject(c.object, static_cast<int>(c.index), -1);
      c.objectInWorld = true;
      c.proxy = c.object->getBroadphaseHandle();
    }
    c.proxy->m_collisionFilterMask = c.trigger ? Broadphase::kOtherMask : Broadphase::kPassiveMask;
    broadphase->SetPassive(c.proxy, !c.trigger);
    FeedAabb(c, false, true);
    RefreshPairs(c.object);
  }

  void Deactivate(ColliderRec& c) {
    c.active = false;
    FastRemove(c);
    ++c.epoch;
    ++leaves;
  }

  // ---- bodies

  void ListRemove(BodyRec& b) {
    std::vector<uint32_t>& list = b.inWorld ? worldBodies : freeBodies;
    if (b.listIndex >= 0) {
      const uint32_t last = list.back();
      list[static_cast<size_t>(b.listIndex)] = last;
      bodies[last]->listIndex = b.listIndex;
      list.pop_back();
      if (b.inWorld) {
        worldRigidBodies[static_cast<size_t>(b.listIndex)] = worldRigidBodies.back();
        worldRigidBodies.pop_back();
      }
    }
    b.listIndex = -1;
  }

  // Rebuilds how a body and its colliders sit in Bullet after any change of its kind, state or
  // colliders: a simulated body with solid colliders is a Bullet rigid body whose compound holds
  // them; its triggers, and every collider of other bodies, stand alone.
  void RebuildBody(BodyRec& b) {
    if (b.inWorld) {
      world->removeRigidBody(b.rb);
      ListRemove(b);
      b.inWorld = false;
    } else if (b.isFree) {
      ListRemove(b);
    }
    b.isFree = false;
    b.active = false;
    while (b.compound->getNumChildShapes() > 0) b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
    b.childColliders.clear();

    const bool simulated = b.Simulated();
    bool anySolid = false;
    for (uint32_t ci : b.colliders) anySolid |= colliders[ci]->enabled && !colliders[ci]->isTrigger;
    const bool free = simulated && !anySolid;
    uint32_t groupBits = 0, maskBits = 0;
    for (uint32_t ci : b.colliders) {
      ColliderRec& c = *colliders[ci];
      c.objectPose = Compose(b.pose, c.local);
      UpdateCentre(c);
      if (simulated && c.enabled && !c.isTrigger) {
        c.active = false;  // its own object stays out; the compound stands for it
        c.inCompound = true;
        b.compound->addChildShape(ChildTransform(c), c.shape);
        b.childColliders.push_back(ci);
        groupBits |= Bit(c.layer);
        maskBits |= layerMasks[c.layer & 31];
      } else {
        ApplyStandalone(c, free);
      }
    }
    b.groupBits = groupBits;
    b.maskBits = maskBits;
    b.group = b.key;
    b.dynamic = true;
    b.trigger = false;

    const btVector3 linearFactor = Bt(FreezeMask(b.desc.freezePosition));
    const btVector3 angularFactor = Bt(FreezeMask(b.desc.freezeRotation));
    b.rb->setLinearFactor(linearFactor);
    b.rb->setAngularFactor(angularFactor);
    if (!simulated) {
      if (b.carried || !b.enabled) {
        b.rb->setLinearVelocity(btVector3(0, 0, 0));
        b.rb->setAngularVelocity(btVector3(0, 0, 0));
      }
      b.linearAccel = b.angularAccel = Vec3(0.0f);
      return;
    }
    const float mass = std::max(b.desc.mass, 1e-6f);
    btVector3 inertia(0, 0, 0);
    if (b.compound->getNumChildShapes() > 0) {
      b.compound->calculateLocalInertia(mass, inertia);
    } else {
      const float i = 0.4f * mass * 0.25f;  // a solid ball of radius 0.5
      inertia = btVector3(i, i, i);
    }
    b.rb->setMassProps(mass, inertia);
    b.rb->setWorldTransform(Bt(b.pose));
    b.rb->setInterpolationWorldTransform(Bt(b.pose));
    b.rb->updateInertiaTensor();
    if (b.compound->getNumChildShapes() > 0) {
      b.active = true;
      world->addRigidBody(b.rb, ~static_cast<int>(b.index), -1);
      b.rb->setGravity(btVector3(0, 0, 0));
      b.rb->setActivationState(DISABLE_DEACTIVATION);
      float smallest = 1e30f;
      for (uint32_t ci : b.childColliders) smallest = std::min(smallest, colliders[ci]->minExtent);
      b.rb->setCcdMotionThreshold(0.5f * smallest);
      b.rb->setCcdSweptSphereRadius(0.4f * smallest);
      b.inWorld = true;
      b.listIndex = static_cast<int>(worldBodies.size());
      worldBodies.push_back(b.index);
      worldRigidBodies.push_back(b.rb);
      world->updateSingleAabb(b.rb);
      RefreshPairs(b.rb);
    } else {
      b.isFree = true;
      b.listIndex = static_cast<int>(freeBodies.size());
      freeBodies.push_back(b.index);
    }
  }

  void SetSolo(BodyRec& b) { b.solo = b.colliders.size() == 1 ? colliders[b.colliders[0]].get() : nullptr; }

  // Moves the attached colliders to the body's pose; swept when the step moved the body.
  void FollowBody(BodyRec& b, bool swept) {
    if (b.solo) {
      Follow(b, *b.solo, swept);
      return;
    }
    for (uint32_t ci : b.colliders) Follow(b, *colliders[ci], swept);
  }

  void Follow(const BodyRec& b, ColliderRec& c, bool swept) {
    c.objectPose = c.localIsIdentity ? b.pose : Compose(b.pose, c.local);
    UpdateCentre(c);
    if (!c.inCompound && c.active) FeedAabb(c, swept);
  }

  // Teleport: a dynamic body keeps its velocity; its colliders follow without a sweep.
  void PlaceBody(BodyRec& b, const Pose& pose) {
    b.pose = pose;
    if (b.Simulated()) {
      // Kinematic and carried bodies never read their Bullet body; RebuildBody refreshes it.
      const btTransform t = Bt(pose);
      b.rb->setWorldTransform(t);
      b.rb->setInterpolationWorldTransform(t);
      if (b.inWorld) world->updateSingleAabb(b.rb);
    }
    FollowBody(b, false);
  }

  void MarkSweepStart(BodyRec& b) {
    for (uint32_t ci : b.colliders) {
      ColliderRec& c = *colliders[ci];
      c.sweepFrom = c.worldCentre;
      c.sweepStamp = stamp;
    }
  }

  // Forces, gravity and drag become velocity before Bullet (or our own integration) moves the
  // body, the same way for both.
  void PreStep(BodyRec& b, float dt) {
    btRigidBody& rb = *b.rb;
    Vec3 v = Glm(rb.getLinearVelocity());
    Vec3 w = Glm(rb.getAngularVelocity());
    Vec3 a = b.linearAccel;
    if (b.desc.useGravity) a += gravity;
    v = (v + a * dt) * (1.0f / (1.0f + std::max(b.desc.drag, 0.0f) * dt));
    w = (w + b.angularAccel * dt) * (1.0f / (1.0f + std::max(b.desc.angularDrag, 0.0f) * dt));
    v *= FreezeMask(b.desc.freezePosition);
    w *= FreezeMask(b.desc.freezeRotation);
    rb.setLinearVelocity(Bt(v));
    rb.setAngularVelocity(Bt(w));
    b.linearAccel = b.angularAccel = Vec3(0.0f);
  }

  void IntegrateFree(BodyRec& b, float dt) {
    MarkSweepStart(b);
    btTransform next;
    if (b.rb->getAngularVelocity().isZero()) {
      next = b.rb->getWorldTransform();
      next.setOrigin(next.getOrigin() + b.rb->getLinearVelocity() * dt);
    } else {
      btTransformUtil::integrateTransform(Bt(b.pose), b.rb->getLinearVelocity(), b.rb->getAngularVelocity(), dt, next);
    }
    b.rb->setWorldTransform(next);
    b.rb->setInterpolationWorldTransform(next);
    b.pose = Glm(next);
    FollowBody(b, true);
  }

  // ---- contacts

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

  void DetectContacts() {
    const btBroadphasePairArray& pairs = broadphase->getOverlappingPairCache()->getOverlappingPairArray();
    stats.pairs = pairs.size();
    for (int i = 0; i < pairs.size(); ++i) {
      const btBroadphasePair& p = pairs[i];
      ObjInfo* a = Info(p.m_pProxy0);
      ObjInfo* b = Info(p.m_pProxy1);
      if (!a->active || !b->active || (!a->trigger && !b->trigger)) continue;
      if (a->group != 0 && a->group == b->group) continue;
      ForEachCollider(a, [&](ColliderRec& ca) {
        ForEachCollider(b, [&](ColliderRec& cb) {
          if (!LayersCollide(ca.layer, cb.layer)) return;
          if (Overlap(ca, cb)) Touch(ca, cb, detail::PairKind::Trigger);
        });
      });
    }
    DetectFast();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
      btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
      const int n = m->getNumContacts();
      if (n == 0) continue;
      ObjInfo* a = Info(m->getBody0());
      ObjInfo* b = Info(m->getBody1());
      if (!a->active || !b->active) continue;
      for (int j = 0; j < n; ++j) {
        const btManifoldPoint& pt = m->getContactPoint(j);
        ColliderRec* ca = ColliderOf(a, pt.m_index0);
        ColliderRec* cb = ColliderOf(b, pt.m_index1);
        if (!ca || !cb || !LayersCollide(ca->layer, cb->layer)) continue;
        Touch(*ca, *cb, detail::PairKind::Solid);
      }
    }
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
      mn = Bt(c.worldCentre) - r;
      mx = Bt(c.worldCentre) + r;
    } else {
      ShapeBox(c, btTransform(Bt(c.objectPose.rotation), Bt(c.worldCentre)), mn, mx);
    }
    if (c.sweepStamp == stamp) {
      const btVector3 d = Bt(c.sweepFrom - c.worldCentre);
      mn.setMin(mn + d);
      mx.setMax(mx + d);
    }
  }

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
    bool sphere = false;  // a standalone sphere collider, with its centre, sweep start and radius
    Vec3 centre{0.0f}, from{0.0f};
    float radius = 0.0f;
  };

  // Straight from the index in the proxy, without a visit to the Bullet object.
  ObjInfo* InfoByIndex(const btBroadphaseProxy* proxy) const {
    const int i = proxy->m_collisionFilterGroup;
    return i >= 0 ? static_cast<ObjInfo*>(colliders[static_cast<size_t>(i)].get())
                  : static_cast<ObjInfo*>(bodies[static_cast<size_t>(~i)].get());
  }

  void Resolve(Candidate& cand) const {
    cand.info = InfoByIndex(cand.proxy);
    if (cand.info->isBody) return;
    const ColliderRec& rec = *static_cast<ColliderRec*>(cand.info);
    cand.sphere = rec.kind == ShapeKind::Sphere;
    cand.centre = rec.worldCentre;
    cand.from = rec.sweepStamp == stamp ? rec.sweepFrom : rec.worldCentre;
    cand.radius = rec.effRadius;
  }

  // Without branches: the outcomes are close to random, and mispredictions cost more than the
  // six comparisons.
  static bool Reaches(const btVector3& bmin, const btVector3& bmax, const btDbvtVolume& v) {
    const btVector3& mn = v.Mins();
    const btVector3& mx = v.Maxs();
    return static_cast<bool>((mn.x() <= bmax.x()) & (mx.x() >= bmin.x()) & (mn.z() <= bmax.z()) &
                             (mx.z() >= bmin.z()) & (mn.y() <= bmax.y()) & (mx.y() >= bmin.y()));
  }

  // work[first, last) are the groups whose joint box reaches `node`; at a leaf each projectile of
  // those groups is tested on its own.
  void Walk(const btDbvtNode* node, size_t first, size_t last) {
    if (node->isleaf()) {
      Candidate cand;
      cand.proxy = static_cast<const btBroadphaseProxy*>(node->data);
      bool resolved = false;
      for (size_t g = first; g < last; ++g) {
        const FastGroup& group = fastGroups[work[g]];
        for (uint32_t k = group.first; k < group.last; ++k) {
          const FastBox& box = fastBoxes[k];
          if (!Reaches(box.min, box.max, node->volume)) continue;
          if (!resolved) {
            Resolve(cand);
            resolved = true;
          }
          ObjInfo* other = cand.info;
          if (!other->active) return;
          ColliderRec& c = *colliders[box.index];
          if ((Bit(c.layer) & other->maskBits) == 0 || (c.group != 0 && c.group == other->group)) continue;
          ++stats.pairs;
          if (c.kind == ShapeKind::Sphere && cand.sphere) {
            // The common case, from the leaf's centre and radius read once.
            const Vec3 from = c.sweepStamp == stamp ? c.sweepFrom : c.worldCentre;
            const float r = c.effRadius + cand.radius;
            if (detail::SegmentPointDistanceSqr(from - cand.from, c.worldCentre - cand.centre, Vec3(0.0f)) > r * r) {
              continue;
            }
          }
          ForEachCollider(other, [&](ColliderRec& cb) {
            if (!LayersCollide(c.layer, cb.layer)) return;
            if (Overlap(c, cb)) Touch(c, cb, detail::PairKind::Trigger);
          });
        }
      }
      return;
    }
    // Bullet's nodes are scattered in memory: ask for both children before testing the first.
    __builtin_prefetch(node->childs[0]);
    __builtin_prefetch(node->childs[1]);
    for (const btDbvtNode* child : node->childs) {
      const size_t start = workTop;
      // Appended without a branch: the slot is written either way, the top moves only on a hit.
      if (work.size() < start + (last - first)) work.resize(2 * (start + (last - first)));
      size_t n = start;
      for (size_t k = first; k < last; ++k) {
        const uint32_t g = work[k];
        work[n] = g;
        n += Reaches(fastGroups[g].min, fastGroups[g].max, child->volume) ? 1 : 0;
      }
      workTop = n;
      if (n > start) Walk(child, start, n);
      workTop = start;
    }
  }

  // Projectiles: grouped by 8 x 8 cells, the groups' joint boxes walk the broadphase trees
  // together, each node visited once for all the groups that reach it; at the leaves each
  // projectile is tested on its own. Projectiles meet each other only when the layer table lets
  // some of their layers collide: then one sort along x finds their pairs.
  void DetectFast() {
    uint32_t fastLayers = 0;
    fastOrder.clear();
    for (uint32_t ci : fastColliders) {
      const ColliderRec& c = *colliders[ci];
      const uint32_t cx = static_cast<uint32_t>(static_cast<int32_t>(std::floor(c.worldCentre.x * 0.125f)) + 32768) & 0xFFFF;
      const uint32_t cz = static_cast<uint32_t>(static_cast<int32_t>(std::floor(c.worldCentre.z * 0.125f)) + 32768) & 0xFFFF;
      fastOrder.push_back((static_cast<uint64_t>(cz << 16 | cx) << 32) | ci);
      fastLayers |= Bit(c.layer);
    }
    std::sort(fastOrder.begin(), fastOrder.end());
    fastBoxes.clear();
    fastGroups.clear();
    for (size_t i = 0; i < fastOrder.size(); ++i) {
      FastBox box;
      box.index = static_cast<uint32_t>(fastOrder[i]);
      SweptBox(*colliders[box.index], box.min, box.max);
      if (i == 0 || (fastOrder[i] >> 32) != (fastOrder[i - 1] >> 32)) {
        fastGroups.push_back(FastGroup{box.min, box.max, static_cast<uint32_t>(i), static_cast<uint32_t>(i)});
      }
      FastGroup& g = fastGroups.back();
      g.min.setMin(box.min);
      g.max.setMax(box.max);
      g.last = static_cast<uint32_t>(i + 1);
      fastBoxes.push_back(box);
    }
    for (const btDbvt* tree : broadphase->Trees()) {
      if (!tree->m_root) continue;
      if (work.size() < fastGroups.size()) work.resize(2 * fastGroups.size());
      workTop = 0;
      for (uint32_t g = 0; g < fastGroups.size(); ++g) {
        work[workTop] = g;
        workTop += Reaches(fastGroups[g].min, fastGroups[g].max, tree->m_root->volume) ? 1 : 0;
      }
      if (workTop > 0) Walk(tree->m_root, 0, workTop);
    }
    bool meet = false;
    for (int l = 0; l < 32 && !meet; ++l) meet = (fastLayers & Bit(l)) && (layerMasks[l] & fastLayers);
    if (!meet || fastColliders.size() < 2) return;
    fastBoxes.clear();
    for (uint32_t ci : fastColliders) {
      FastBox box;
      SweptBox(*colliders[ci], box.min, box.max);
      box.index = ci;
      fastBoxes.push_back(box);
    }
    std::sort(fastBoxes.begin(), fastBoxes.end(), [](const FastBox& x, const FastBox& y) { return x.min.x() < y.min.x(); });
    for (size_t i = 0; i < fastBoxes.size(); ++i) {
      const FastBox& a = fastBoxes[i];
      ColliderRec& ca = *colliders[a.index];
      for (size_t j = i + 1; j < fastBoxes.size() && fastBoxes[j].min.x() <= a.max.x(); ++j) {
        const FastBox& b = fastBoxes[j];
        if (b.min.y() > a.max.y() || b.max.y() < a.min.y() || b.min.z() > a.max.z() || b.max.z() < a.min.z()) continue;
        ColliderRec& cb = *colliders[b.index];
        if (!LayersCollide(ca.layer, cb.layer) || (ca.group != 0 && ca.group == cb.group)) continue;
        if (Overlap(ca, cb)) Touch(ca, cb, detail::PairKind::Trigger);
      }
    }
  }

  void CollectEvents() {
    events.clear();
    contacts.Sweep([&](detail::ContactEntry& e) {
      const ColliderRec* lo = colliders[e.Low()].get();
      const ColliderRec* hi = colliders[e.High()].get();
      if (!lo || !hi || !lo->alive || !hi->alive || lo->epoch != e.epochLow || hi->epoch != e.epochHigh) return false;
      const bool loFirst = lo->serial < hi->serial;
      const ColliderRec& first = loFirst ? *lo : *hi;
      const ColliderRec& second = loFirst ? *hi : *lo;
      auto push = [&](ContactKind kind) {
        events.push_back(ContactEvent{kind, Id(first), Id(second), first.epoch, second.epoch});
      };
      if (e.stamp == stamp) {
        if (e.fresh) {
          push(e.kind == detail::PairKind::Trigger ? ContactKind::TriggerEnter : ContactKind::CollisionEnter);
          e.fresh = false;
        }
        return true;
      }
      if (e.kind == detail::PairKind::Trigger && !e.fresh) push(ContactKind::TriggerExit);
      return false;
    });
    // Creation order of the pair (one event per pair and step): keys made once, no record chasing
    // in the sort.
    eventOrder.clear();
    for (size_t i = 0; i < events.size(); ++i) {
      const uint64_t a = colliders[events[i].a.index]->serial, b = colliders[events[i].b.index]->serial;
      eventOrder.push_back({(a << 32) | b, static_cast<uint32_t>(i)});
    }
    std::sort(eventOrder.begin(), eventOrder.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    sortedEvents.clear();
    for (const auto& [key, i] : eventOrder) sortedEvents.push_back(events[i]);
    events.swap(sortedEvents);
    stats.contacts = static_cast<int>(contacts.Size());
  }

  void Step(float dt) {
    ++stamp;
    for (uint32_t bi : worldBodies) PreStep(*bodies[bi], dt);
    for (uint32_t bi : freeBodies) PreStep(*bodies[bi], dt);
    for (uint32_t bi : freeBodies) IntegrateFree(*bodies[bi], dt);
    if (!worldBodies.empty()) {
      for (uint32_t bi : worldBodies) MarkSweepStart(*bodies[bi]);
      world->stepSimulation(dt, 0, dt);
      for (uint32_t bi : worldBodies) {
        BodyRec& b = *bodies[bi];
        b.pose = Glm(b.rb->getWorldTransform());
        FollowBody(b, true);
      }
    } else {
      // Nothing for Bullet to move: only let the broadphase tidy its pairs.
      broadphase->calculateOverlappingPairs(dispatcher.get());
    }
    moved.clear();
    for (uint32_t bi : freeBodies) moved.push_back(BodyId{bi, bodies[bi]->generation});
    for (uint32_t bi : worldBodies) moved.push_back(BodyId{bi, bodies[bi]->generation});
    DetectContacts();
    CollectEvents();
    stats.treeUpdates = treeUpdates;
    treeUpdates = 0;
  }

  // ---- queries

  bool SphereTouches(const ColliderRec& c, Vec3 centre, float radius) const {
    if (c.kind == ShapeKind::Sphere) {
      const Vec3 d = c.worldCentre - centre;
      const float r = radius + c.effRadius;
      return glm::dot(d, d) <= r * r;
    }
    detail::ShapeView s;
    s.kind = ShapeKind::Sphere;
    s.centre = s.from = centre;
    s.radius = radius;
    s.minExtent = 2.0f * radius;
    if (c.kind == ShapeKind::ConvexHull) {
      querySphere.setUnscaledRadius(std::max(radius, kMinSize));
      s.shape = &querySphere;
    }
    detail::ShapeView v = View(c);
    v.from = v.centre;
    return detail::OverlapsAtRest(s, v);
  }

  // ---- state

  Vec3 gravity;
  Tuning tuning;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<Broadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<World> world;
  PairFilter filter;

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
};

// ---------------------------------------------------------------------------------------------

Simulation::Simulation(Vec3 gravity) : impl_(std::make_unique<Impl>(gravity)) {}
Simulation::~Simulation() = default;

void Simulation::SetGravity(Vec3 g) { impl_->gravity = g; }
Vec3 Simulation::Gravity() const { return impl_->gravity; }
void Simulation::SetTuning(const Tuning& tuning) { impl_->tuning = tuning; }

void Simulation::SetLayersCollide(int layerA, int layerB, bool collide) {
  Impl& m = *impl_;
  const int a = layerA & 31, b = layerB & 31;
  const uint32_t before = m.layerMasks[a];
  if (collide) {
    m.layerMasks[a] |= Bit(b);
    m.layerMasks[b] |= Bit(a);
  } else {
    m.layerMasks[a] &= ~Bit(b);
    m.layerMasks[b] &= ~Bit(a);
  }
  if (m.layerMasks[a] == before) return;
  for (auto& c : m.colliders) {
    if (c && c->alive) {
      ++c->epoch;
      ++m.leaves;
    }
  }
  for (auto& b2 : m.bodies) {
    if (b2 && b2->alive) m.RebuildBody(*b2);
  }
  for (auto& c : m.colliders) {
    if (c && c->alive && c->body == kNone) m.ApplyStandalone(*c);
  }
}

// A free slot of a record table (reused first), or a new record at the end.
template <class Rec>
static uint32_t AcquireSlot(std::vector<uint32_t>& freeSlots, std::vector<std::unique_ptr<Rec>>& records) {
  if (!freeSlots.empty()) {
    const uint32_t index = freeSlots.back();
    freeSlots.pop_back();
    return index;
  }
  records.push_back(std::make_unique<Rec>());
  return static_cast<uint32_t>(records.size() - 1);
}

bool Simulation::LayersCollide(int layerA, int layerB) const { return impl_->LayersCollide(layerA, layerB); }

ColliderId Simulation::CreateCollider(const ShapeDesc& shape, void* user) {
  Impl& m = *impl_;
  const uint32_t index = AcquireSlot(m.freeColliderSlots, m.colliders);
  ColliderRec& c = *m.colliders[index];
  const uint32_t generation = c.generation;
  const uint32_t epoch = c.epoch;
  c = ColliderRec{};
  c.generation = generation;
  c.epoch = epoch + 1;
  c.index = index;
  c.alive = true;
  c.serial = m.nextSerial++;
  c.user = user;
  c.layerMasks = m.layerMasks;
  c.kind = shape.kind;
  c.axis = std::clamp(shape.axis, 0, 2);
  c.centre = shape.centre;
  c.radius = shape.radius;
  c.height = shape.height;
  c.size = shape.size;
  c.scale = shape.scale;
  m.BuildShape(c, shape.points, true);
  c.object = new btCollisionObject();
  c.object->setCollisionShape(c.shape);
  c.object->setUserPointer(static_cast<ObjInfo*>(&c));
  c.maskBits = m.layerMasks[0];
  m.UpdateCentre(c);
  return m.Id(c);
}

void Simulation::DestroyCollider(ColliderId id) {
  Impl& m = *impl_;
  ColliderRec* c = m.C(id);
  if (!c) return;
  if (c->body != kNone) Detach(id);
  c->active = false;
  m.FastRemove(*c);
  if (c->objectInWorld) m.world->removeCollisionObject(c->object);
  c->proxy = nullptr;
  delete c->object;
  delete c->shape;
  c->object = nullptr;
  c->shape = nullptr;
  c->objectInWorld = false;
  c->alive = false;
  ++c->generation;
  ++c->epoch;
  ++m.leaves;
  m.freeColliderSlots.push_back(id.index);
}

bool Simulation::IsAlive(ColliderId id) const { return impl_->C(id) != nullptr; }
void* Simulation::User(ColliderId id) const {
  ColliderRec* c = impl_->C(id);
  return c ? c->user : nullptr;
}

void Simulation::SetShape(ColliderId id, const ShapeDesc& shape) {
  Impl& m = *impl_;
  ColliderRec* c = m.C(id);
  if (!c) return;
  c->kind = shape.kind;
  c->axis = std::clamp(shape.axis, 0, 2);
  c->centre = shape.centre;
  c->radius = shape.radius;
  c->height = shape.height;
  c->size = shape.size;
  c->scale = shape.scale;
  const bool replaced = m.BuildShape(*c, shape.points, true);
  if (replaced) {
    if (c->objectInWorld && c->object->getBroadphaseHandle()) {
      // Cached collision algorithms belong to the old shape type.
      m.broadphase->getOverlappingPairCache()->cleanProxyFromPairs(c->object->getBroadphaseHandle(), m.dispatcher.get());
    }
    c->object->setCollisionShape(c->shape);
  }
  if (c->body != kNone) {
    m.RebuildBody(*m.bodies[c->body]);
  } else {
    m.UpdateCentre(*c);
    if (c->active) m.FeedAabb(*c, false, true);
  }
}

void Simulation::SetScale(ColliderId id, Vec3 scale) {
  Impl& m = *impl_;
  ColliderRec* c = m.C(id);
  if (!c || c->scale == scale) return;
  c->scale = scale;
  m.BuildShape(*c, {}, false);
  if (c->inCompound) {
    m.RebuildBody(*m.bodies[c->body]);
    return;
  }
  m.UpdateCentre(*c);
  if (c->active) m.FeedAabb(*c, false, true);
}

void Simulation::SetTrigger(ColliderId id, bool isTrigger) {
  Impl& m = *impl_;
  ColliderRec* c = m.C(id);
  if (!c || c->isTrigger == isTrigger) return;
  c->isTrigger = isTrigger;
  ++c->epoch;
  ++m.leaves;
  if (c->body != kNone) m.RebuildBody(*m.bodies[c->body]);
  else m.ApplyStandalone(*c);
}

bool Simulation::IsTrigger(ColliderId id) const {
  ColliderRec* c = impl_->C(id);
  return c && c->isTrigger;
}

void Simulation::SetLayer(ColliderId id, int layer) {
  Impl& m = *impl_;
  ColliderRec* c = m.C(id);
  layer &= 31;
  if (!c || c->layer == layer) return;
  c->layer = layer;
  ++c->epoch;
  ++m.leaves;
  if (c->body != kNone) m.RebuildBody(*m.bodies[c->body]);
  else m.ApplyStandalone(*c);
}

int Simulation::Layer(ColliderId id) const {
  ColliderRec* c = impl_->C(id);
  return c ? c->layer : 0;
}

void Simulation::SetGroup(ColliderId id, uint64_t group) {
  Impl& m = *impl_;
  ColliderRec* c = m.C(id);
  if (!c || c->userGroup == group) return;
  c->userGroup = group;
  if (c->body == kNone) {
    c->group = group;
    if (c->active) m.RefreshPairs(c->object);
  }
}

void Simulation::SetColliderEnabled(ColliderId id, bool enabled) {
  Impl& m = *impl_;
  ColliderRec* c = m.C(id);
  if (!c || c->enabled == enabled) return;
  c->enabled = enabled;
  if (!enabled) m.Deactivate(*c);
  if (c->body != kNone) m.RebuildBody(*m.bodies[c->body]);
  else m.ApplyStandalone(*c);
}

bool Simulation::IsEnabled(ColliderId id) const {
  ColliderRec* c = impl_->C(id);
  return c && c->enabled;
}

void Simulation::SetColliderPose(ColliderId id, const Pose& pose) {
  Impl& m = *impl_;
  ColliderRec* c = m.C(id);
  if (!c || c->body != kNone) return;
  c->objectPose = pose;
  m.UpdateCentre(*c);
  if (c->active) m.FeedAabb(*c, false);
}

Pose Simulation::ColliderPose(ColliderId id) const {
  ColliderRec* c = impl_->C(id);
  return c ? c->objectPose : Pose{};
}

Vec3 Simulation::ColliderCentre(ColliderId id) const {
  ColliderRec* c = impl_->C(id);
  return c ? c->worldCentre : Vec3(0.0f);
}

void Simulation::Attach(ColliderId id, BodyId body, const Pose& local) {
  Impl& m = *impl_;
  ColliderRec* c = m.C(id);
  BodyRec* b = m.B(body);
  if (!c || !b) return;
  if (c->body == body.index) {
    SetLocalPose(id, local);
    return;
  }
  if (c->body != kNone) Detach(id);
  c->body = body.index;
  c->local = local;
  c->localIsIdentity = IsIdentity(local);
  b->colliders.push_back(id.index);
  m.SetSolo(*b);
  m.RebuildBody(*b);
}

void Simulation::SetLocalPose(ColliderId id, const Pose& local) {
  Impl& m = *impl_;
  ColliderRec* c = m.C(id);
  if (!c || c->body == kNone) return;
  BodyRec& b = *m.bodies[c->body];
  c->local = local;
  c->localIsIdentity = IsIdentity(local);
  c->objectPose = Compose(b.pose, local);
  m.UpdateCentre(*c);
  if (c->inCompound) {
    const auto it = std::find(b.childColliders.begin(), b.childColliders.end(), id.index);
    b.compound->updateChildTransform(static_cast<int>(it - b.childColliders.begin()), m.ChildTransform(*c));
    if (b.inWorld) m.world->updateSingleAabb(b.rb);
  } else if (c->active) {
    m.FeedAabb(*c, false);
  }
}

void Simulation::Detach(ColliderId id) {
  Impl& m = *impl_;
  ColliderRec* c = m.C(id);
  if (!c || c->body == kNone) return;
  BodyRec& b = *m.bodies[c->body];
  std::erase(b.colliders, id.index);
  m.SetSolo(b);
  c->body = kNone;
  c->inCompound = false;
  m.RebuildBody(b);
  m.ApplyStandalone(*c);
}

BodyId Simulation::AttachedBody(ColliderId id) const {
  ColliderRec* c = impl_->C(id);
  if (!c || c->body == kNone) return {};
  return BodyId{c->body, impl_->bodies[c->body]->generation};
}

BodyId Simulation::CreateBody(const BodyDesc& desc, const Pose& pose, void* user) {
  Impl& m = *impl_;
  const uint32_t index = AcquireSlot(m.freeBodySlots, m.bodies);
  BodyRec& b = *m.bodies[index];
  const uint32_t generation = b.generation;
  b = BodyRec{};
  b.isBody = true;
  b.generation = generation;
  b.index = index;
  b.alive = true;
  b.desc = desc;
  b.pose = pose;
  b.user = user;
  b.key = (1ull << 63) | (static_cast<uint64_t>(index) << 32) | generation;
  b.compound = new btCompoundShape(false, 0);
  btRigidBody::btRigidBodyConstructionInfo info(std::max(desc.mass, 1e-6f), nullptr, b.compound, btVector3(1, 1, 1));
  info.m_startWorldTransform = Bt(pose);
  b.rb = new btRigidBody(info);
  b.rb->setUserPointer(static_cast<ObjInfo*>(&b));
  b.rb->setFlags(b.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  b.rb->setDamping(0.0f, 0.0f);
  b.rb->setSleepingThresholds(0.0f, 0.0f);
  return BodyId{index, generation};
}

void Simulation::DestroyBody(BodyId id) {
  Impl& m = *impl_;
  BodyRec* b = m.B(id);
  if (!b) return;
  while (!b->colliders.empty()) {
    const uint32_t ci = b->colliders.back();
    Detach(ColliderId{ci, m.colliders[ci]->generation});
  }
  b->enabled = false;
  m.RebuildBody(*b);
  delete b->rb;
  delete b->compound;
  b->rb = nullptr;
  b->compound = nullptr;
  b->alive = false;
  ++b->generation;
  m.freeBodySlots.push_back(id.index);
}

bool Simulation::IsAlive(BodyId id) const { return impl_->B(id) != nullptr; }

void* Simulation::User(BodyId id) const {
  BodyRec* b = impl_->B(id);
  return b ? b->user : nullptr;
}

std::span<const BodyId> Simulation::Moved() const { return impl_->moved; }

void Simulation::SetBodyEnabled(BodyId id, bool enabled) {
  Impl& m = *impl_;
  BodyRec* b = m.B(id);
  if (!b || b->enabled == enabled) return;
  b->enabled = enabled;
  m.RebuildBody(*b);
}

void Simulation::SetBodyPose(BodyId id, const Pose& pose) {
  Impl& m = *impl_;
  if (BodyRec* b = m.B(id)) m.PlaceBody(*b, pose);
}

void Simulation::SetBodyPoses(std::span<const BodyPlacement> placements) {
  Impl& m = *impl_;
  // The records are scattered: ask for the ones a few places ahead while placing this one.
  constexpr size_t kAhead = 6;
  const size_t n = placements.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + 2 * kAhead < n) {
      const uint32_t ahead = placements[i + 2 * kAhead].body.index;
      if (ahead < m.bodies.size()) __builtin_prefetch(m.bodies[ahead].get());
    }
    if (i + kAhead < n) {
      const uint32_t ahead = placements[i + kAhead].body.index;
      if (ahead < m.bodies.size()) {
        PrefetchBytes(m.bodies[ahead]->solo, 3 * kCacheLine);
      }
    }
    if (BodyRec* b = m.B(placements[i].body)) m.PlaceBody(*b, placements[i].pose);
  }
}

Pose Simulation::BodyPose(BodyId id) const {
  BodyRec* b = impl_->B(id);
  return b ? b->pose : Pose{};
}

void Simulation::SetKind(BodyId id, BodyKind kind) {
  Impl& m = *impl_;
  BodyRec* b = m.B(id);
  if (!b || b->desc.kind == kind) return;
  b->desc.kind = kind;
  m.RebuildBody(*b);
}

BodyKind Simulation::Kind(BodyId id) const {
  BodyRec* b = impl_->B(id);
  return b ? b->desc.kind : BodyKind::Kinematic;
}

void Simulation::SetCarried(BodyId id, bool carried) {
  Impl& m = *impl_;
  BodyRec* b = m.B(id);
  if (!b || b->carried == carried) return;
  b->carried = carried;
  m.RebuildBody(*b);
}

bool Simulation::IsCarried(BodyId id) const {
  BodyRec* b = impl_->B(id);
  return b && b->carried;
}

bool Simulation::IsSimulated(BodyId id) const {
  BodyRec* b = impl_->B(id);
  return b && b->Simulated();
}

void Simulation::SetMass(BodyId id, float mass) {
  Impl& m = *impl_;
  BodyRec* b = m.B(id);
  if (!b || b->desc.mass == mass) return;
  b->desc.mass = mass;
  if (b->Simulated()) m.RebuildBody(*b);
}

void Simulation::SetDrag(BodyId id, float drag) {
  if (BodyRec* b = impl_->B(id)) b->desc.drag = drag;
}

void Simulation::SetAngularDrag(BodyId id, float angularDrag) {
  if (BodyRec* b = impl_->B(id)) b->desc.angularDrag = angularDrag;
}

void Simulation::SetUseGravity(BodyId id, bool useGravity) {
  if (BodyRec* b = impl_->B(id)) b->desc.useGravity = useGravity;
}

void Simulation::SetFreeze(BodyId id, uint8_t position, uint8_t rotation) {
  BodyRec* b = impl_->B(id);
  if (!b) return;
  b->desc.freezePosition = position;
  b->desc.freezeRotation = rotation;
  b->rb->setLinearFactor(Bt(FreezeMask(position)));
  b->rb->setAngularFactor(Bt(FreezeMask(rotation)));
}

const BodyDesc& Simulation::Desc(BodyId id) const {
  static const BodyDesc kNoBody{};
  BodyRec* b = impl_->B(id);
  return b ? b->desc : kNoBody;
}

void Simulation::SetVelocity(BodyId id, Vec3 v) {
  if (BodyRec* b = impl_->B(id)) b->rb->setLinearVelocity(Bt(v));
}

Vec3 Simulation::Velocity(BodyId id) const {
  BodyRec* b = impl_->B(id);
  return b ? Glm(b->rb->getLinearVelocity()) : Vec3(0.0f);
}

void Simulation::SetAngularVelocity(BodyId id, Vec3 w) {
  if (BodyRec* b = impl_->B(id)) b->rb->setAngularVelocity(Bt(w));
}

Vec3 Simulation::AngularVelocity(BodyId id) const {
  BodyRec* b = impl_->B(id);
  return b ? Glm(b->rb->getAngularVelocity()) : Vec3(0.0f);
}

void Simulation::AddForce(BodyId id, Vec3 force, ForceMode mode) {
  BodyRec* b = impl_->B(id);
  if (!b || !b->Simulated()) return;
  const float invMass = 1.0f / std::max(b->desc.mass, 1e-6f);
  switch (mode) {
    case ForceMode::Force: b->linearAccel += force * invMass; break;
    case ForceMode::Acceleration: b->linearAccel += force; break;
    case ForceMode::Impulse: b->rb->setLinearVelocity(b->rb->getLinearVelocity() + Bt(force * invMass)); break;
    case ForceMode::VelocityChange: b->rb->setLinearVelocity(b->rb->getLinearVelocity() + Bt(force)); break;
  }
}

void Simulation::AddTorque(BodyId id, Vec3 torque, ForceMode mode) {
  BodyRec* b = impl_->B(id);
  if (!b || !b->Simulated()) return;
  b->rb->updateInertiaTensor();  // for the body's current rotation
  const Vec3 scaled = Glm(b->rb->getInvInertiaTensorWorld() * Bt(torque));
  switch (mode) {
    case ForceMode::Force: b->angularAccel += scaled; break;
    case ForceMode::Acceleration: b->angularAccel += torque; break;
    case ForceMode::Impulse: b->rb->setAngularVelocity(b->rb->getAngularVelocity() + Bt(scaled)); break;
    case ForceMode::VelocityChange: b->rb->setAngularVelocity(b->rb->getAngularVelocity() + Bt(torque)); break;
  }
}

void Simulation::AddForceAtPosition(BodyId id, Vec3 force, Vec3 position, ForceMode mode) {
  BodyRec* b = impl_->B(id);
  if (!b || !b->Simulated()) return;
  AddForce(id, force, mode);
  AddTorque(id, glm::cross(position - b->pose.position, force), mode);
}

void Simulation::AddExplosionForce(BodyId id, float force, Vec3 centre, float radius, float upwardsModifier,
                                   ForceMode mode) {
  BodyRec* b = impl_->B(id);
  if (!b || !b->Simulated()) return;
  const Vec3 d = b->pose.position - centre;
  const float dist = glm::length(d);
  if (radius > 0.0f && dist >= radius) return;
  const Vec3 from = centre - Vec3(0.0f, upwardsModifier, 0.0f);
  Vec3 dir = b->pose.position - from;
  const float len = glm::length(dir);
  dir = len > 1e-5f ? dir / len : Vec3(0.0f, 1.0f, 0.0f);
  const float magnitude = radius > 0.0f ? force * (1.0f - dist / radius) : force;
  AddForce(id, dir * magnitude, mode);
}

void Simulation::Step(float dt) {
  if (dt <= 0.0f) return;
  impl_->Step(dt);
}

std::span<const ContactEvent> Simulation::Events() const { return impl_->events; }

uint64_t Simulation::LeaveCount() const { return impl_->leaves; }

bool Simulation::IsCurrent(const ContactEvent& e) const {
  const ColliderRec* a = impl_->C(e.a);
  const ColliderRec* b = impl_->C(e.b);
  return a && b && a->epoch == e.epochA && b->epoch == e.epochB && a->enabled && b->enabled;
}

const StepStats& Simulation::Stats() const { return impl_->stats; }

void Simulation::OverlapSphere(Vec3 centre, float radius, uint32_t layerMask, std::vector<ColliderId>& out) const {
  Impl& m = *impl_;
  out.clear();
  if (!(radius >= 0.0f)) return;
  m.scratchObjects.clear();
  ProxyCollector collect;
  collect.out = &m.scratchObjects;
  const btVector3 r(radius, radius, radius);
  m.broadphase->aabbTest(Bt(centre) - r, Bt(centre) + r, collect);
  for (btCollisionObject* o : m.scratchObjects) {
    ObjInfo* info = Info(o);
    if (!info->active) continue;
    m.ForEachCollider(info, [&](ColliderRec& c) {
      if ((layerMask & Bit(c.layer)) == 0) return;
      if (m.SphereTouches(c, centre, radius)) out.push_back(m.Id(c));
    });
  }
  uint32_t fastMask = 0;
  for (int l = 0; l < 32; ++l) {
    if (m.fastPerLayer[l] > 0) fastMask |= Bit(l);
  }
  for (uint32_t ci : (layerMask & fastMask) ? m.fastColliders : m.noColliders) {
    const ColliderRec& c = *m.colliders[ci];
    if ((layerMask & Bit(c.layer)) == 0) continue;
    if (m.SphereTouches(c, centre, radius)) out.push_back(m.Id(c));
  }
  // Creation order; the serials are gathered first so the sort does not chase records.
  m.queryOrder.clear();
  for (ColliderId id : out) m.queryOrder.push_back((static_cast<uint64_t>(m.colliders[id.index]->serial) << 32) | id.index);
  std::sort(m.queryOrder.begin(), m.queryOrder.end());
  for (size_t i = 0; i < out.size(); ++i) {
    const uint32_t index = static_cast<uint32_t>(m.queryOrder[i]);
    out[i] = ColliderId{index, m.colliders[index]->generation};
  }
}

bool Simulation::Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, RayHit& hit) const {
  const float len = glm::length(direction);
  if (len <= 1e-6f || !(maxDistance > 0.0f)) return false;
  const Vec3 dir = direction / len;
  const btVector3 from = Bt(origin);
  const btVector3 to = Bt(origin + dir * maxDistance);
  // Triggers are never hit; compound children are filtered one by one.
  struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& f, const btVector3& t, uint32_t mask, Impl* sim)
        : ClosestRayResultCallback(f, t), layerMask(mask), impl(sim) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      ObjInfo* info = Info(proxy);
      if (!info->active || info->trigger || (info->groupBits & layerMask) == 0) return false;
      RefreshObject(info);
      return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      ObjInfo* info = Info(r.m_collisionObject);
      const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      const ColliderRec* c = impl->ColliderOf(info, child);
      if (!c || c->isTrigger || (layerMask & Bit(c->layer)) == 0) return m_closestHitFraction;
      hit = c;
      return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    uint32_t layerMask;
    Impl* impl;
    const ColliderRec* hit = nullptr;
  };
  RayCallback cb(from, to, layerMask, impl_.get());
  impl_->world->rayTest(from, to, cb);
  if (!cb.hasHit() || !cb.hit) return false;
  hit.collider = impl_->Id(*cb.hit);
  hit.point = Glm(cb.m_hitPointWorld);
  hit.normal = glm::normalize(Glm(cb.m_hitNormalWorld));
  hit.distance = cb.m_closestHitFraction * maxDistance;
  return true;
}

bool Simulation::Linecast(Vec3 start, Vec3 end, uint32_t layerMask, RayHit& hit) const {
  return Raycast(start, end - start, glm::length(end - start), layerMask, hit);
}

}  // namespace engine::physics
