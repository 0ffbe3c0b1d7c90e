#pragma once
// The broadphase: Bullet's tree broadphase with a third tree for passive proxies, and the pair
// rule it applies.
//
// Passive proxies are standalone solid colliders (static, body-less or on kinematic and carried
// bodies). Two of them never pair (a pair needs a trigger or a body Bullet moves, see PairFilter),
// so a passive leaf that moves looks for pairs in the other two trees only, never in its own: a
// dense crowd of kinematic colliders does not walk its neighbours whenever one of them leaves its
// box. Passive leaves stay in their tree (no migration between Bullet's moving and resting sets).
// Queries, the pair search of the other proxies and the projectile walk see all three trees,
// Bullet's two sets first. That order decides the order in which pairs, and so the solver's
// contacts, are made (a seeded game changed when the third tree came in), not what is found:
// sphere queries and contact events are sorted by creation order, and rays keep the nearest hit.
// Inactive proxies (disabled colliders, pooled objects waiting in their pool) are parked: in no
// tree and on no stage list, so nothing walks them, however many wait at the same spot. Their
// leaf is kept aside with its last box (pairs left in the cache still read it) and comes back
// when the collider does; the internal nodes the trees lose and need are kept for reuse, so
// coming and going allocates nothing once the trees have been as large.
// Besides, a proxy is kept in the moving set without touching its tree leaf, and the pair search
// of a leaf that moved is done here, asking for tree nodes before they are needed and dropping
// the pairs the filter refuses before they reach the pair cache.

#include <array>
#include <climits>
#include <memory>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletCollisionCommon.h>

#include "engine/physics/simulation/Records.h"

namespace engine::physics::detail {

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

class Broadphase : public btDbvtBroadphase {
 public:
  // The stage of a passive proxy: on none of Bullet's stage lists.
  static constexpr int kPassiveStage = STAGECOUNT + 1;
  // The stage of a parked proxy: in no tree either.
  static constexpr int kParkedStage = STAGECOUNT + 2;

  // The filter mask of a passive proxy: a standalone solid collider, which pairs only with
  // triggers and simulated bodies, so two of them are refused without a look at their records.
  // Our filter decides pairs, so the mask is free; the top bit stays set because Bullet's sweeps
  // for CCD test it against a body's (negative) filter group.
  static constexpr int kPassiveMask = INT_MIN;
  static constexpr int kOtherMask = -1;

  explicit Broadphase(const PairFilter* filter) : filter_(filter) { stack_.reserve(128); }
  ~Broadphase() override;

  // Takes an inactive proxy out of its tree, keeping its box and its pairs.
  void Park(btBroadphaseProxy* absproxy);
  // Puts a parked proxy back, into the passive tree or Bullet's moving set (no-op when it is not
  // parked). The caller refreshes its box and looks for its pairs.
  void Unpark(btBroadphaseProxy* absproxy, bool passive);
  static bool IsParked(const btBroadphaseProxy* proxy) {
    return static_cast<const btDbvtProxy*>(proxy)->stage == kParkedStage;
  }

  // Moves a proxy between the passive tree and Bullet's moving set, keeping its box and its
  // pairs. The caller looks for the pairs the move may have made possible (Impl::RefreshPairs).
  void SetPassive(btBroadphaseProxy* absproxy, bool passive);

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

  // The trees in the order queries and the projectile walk visit them.
  std::array<const btDbvt*, 3> Trees() const { return {&m_sets[0], &m_sets[1], &passive_}; }

  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
  void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& callback,
               const btVector3& aabbMin, const btVector3& aabbMax) override;
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;
  void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
  // Bullet's rule: a box inside the leaf's volume leaves the tree alone, a box that grew out of it
  // is widened by gDbvtMargin, a jump off it re-inserts the leaf; a changed leaf looks for pairs.
  void setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin, const btVector3& aabbMax, btDispatcher*) override;

 private:
  // btDbvt::collideTTpersistentStack(root, leaf) with Bullet's tree collider: the same nodes in
  // the same order (last child first), so pairs enter the cache in Bullet's order.
  void CollideLeaf(const btDbvtNode* root, const btDbvtNode* leaf);
  // btDbvt's own leaf removal and insertion (the same tree shapes), keeping the leaf and recycling
  // the internal node through spare_.
  void Unlink(btDbvt& tree, btDbvtNode* leaf);
  void Link(btDbvt& tree, btDbvtNode* leaf);

  static void ListAppend(btDbvtProxy* item, btDbvtProxy*& list) {
    item->links[0] = nullptr;
    item->links[1] = list;
    if (list) list->links[0] = item;
    list = item;
  }
  static void ListRemove(btDbvtProxy* item, btDbvtProxy*& list) {
    if (item->links[0])
      item->links[0]->links[1] = item->links[1];
    else
      list = item->links[1];
    if (item->links[1]) item->links[1]->links[0] = item->links[0];
  }

  const PairFilter* filter_;
  std::vector<const btDbvtNode*> stack_;
  btDbvt passive_;
  btAlignedObjectArray<const btDbvtNode*> rayStack_;
  std::vector<btDbvtNode*> spare_;  // internal nodes for Link, from btAlignedAlloc as Bullet's own
};

// Collects the Bullet objects of the proxies a box test reaches.
struct ProxyCollector : btBroadphaseAabbCallback {
  std::vector<btCollisionObject*>* out = nullptr;
  bool process(const btBroadphaseProxy* proxy) override {
    out->push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
};

}  // namespace engine::physics::detail
