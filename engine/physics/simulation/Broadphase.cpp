/*
 * Adds to Bullet's dynamic tree broadphase a third tree for passive proxies and a parked state
 * outside all the trees. A proxy's stage says where its leaf is: parked, passive, in Bullet's
 * fixed set (STAGECOUNT) or in its moving set. Leaf, stage and stage list must therefore change
 * together. Queries run Bullet's version first and then walk the passive tree, so parked proxies
 * are not found. setAabb moves leaves and looks for new pairs through CollideLeaf, which does not
 * pair two passive proxies.
 */
#include "engine/physics/simulation/Broadphase.h"

#include <new>

namespace engine::physics::detail {

namespace {

// Passes the proxy stored in each leaf the tree reports on to Bullet's callback, as RayTester does
// for rays.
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

}  // namespace

Broadphase::~Broadphase() {
  // Spare nodes belong to no tree, so the trees' own cleanup would miss them.
  for (btDbvtNode* node : spare_) btAlignedFree(node);
}

// Moves a proxy between the passive tree and Bullet's moving set. A parked proxy is left alone;
// Unpark chooses its tree instead.
void Broadphase::SetPassive(btBroadphaseProxy* absproxy, bool passive) {
  auto* proxy = static_cast<btDbvtProxy*>(absproxy);
  if (proxy->stage == kParkedStage || (proxy->stage == kPassiveStage) == passive) return;
  // A copy, because remove frees the leaf that holds the volume; insert then makes a new leaf.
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
    // Only proxies in Bullet's own sets are on a stage list, so the proxy joins one here and left
    // it in the other branch.
    ListAppend(proxy, m_stageRoots[m_stageCurrent]);
  }
  // Makes Bullet's next pass look for pairs that no longer overlap.
  m_needcleanup = true;
}

// Unlike SetPassive, this keeps the leaf node and its volume, so Unpark can link the same leaf
// back without an allocation for it. Pairs already in the cache are not touched here.
void Broadphase::Park(btBroadphaseProxy* absproxy) {
  auto* proxy = static_cast<btDbvtProxy*>(absproxy);
  if (proxy->stage == kParkedStage) return;
  if (proxy->stage == kPassiveStage) {
    Unlink(passive_, proxy->leaf);
  } else {
    Unlink(proxy->stage == STAGECOUNT ? m_sets[1] : m_sets[0], proxy->leaf);
    ListRemove(proxy, m_stageRoots[proxy->stage]);
  }
  proxy->stage = kParkedStage;
}

// Links the leaf with the volume setAabb last stored in it. No pairs are searched here;
// ApplyStandalone feeds the box and refreshes the pairs afterwards.
void Broadphase::Unpark(btBroadphaseProxy* absproxy, bool passive) {
  auto* proxy = static_cast<btDbvtProxy*>(absproxy);
  if (proxy->stage != kParkedStage) return;
  if (passive) {
    Link(passive_, proxy->leaf);
    proxy->stage = kPassiveStage;
  } else {
    Link(m_sets[0], proxy->leaf);
    proxy->stage = m_stageCurrent;
    ListAppend(proxy, m_stageRoots[m_stageCurrent]);
  }
}

void Broadphase::Unlink(btDbvt& tree, btDbvtNode* leaf) {
  --tree.m_leaves;
  if (leaf == tree.m_root) {
    tree.m_root = nullptr;
    return;
  }
  btDbvtNode* parent = leaf->parent;
  btDbvtNode* prev = parent->parent;
  // The sibling takes the place of the parent, which would otherwise have a single child; the
  // parent node is kept in spare_ for a later Link.
  btDbvtNode* sibling = parent->childs[parent->childs[1] == leaf ? 0 : 1];
  spare_.push_back(parent);
  leaf->parent = nullptr;
  if (!prev) {
    tree.m_root = sibling;
    sibling->parent = nullptr;
    return;
  }
  prev->childs[prev->childs[1] == parent ? 1 : 0] = sibling;
  sibling->parent = prev;
  // Ancestors shrink to fit their children. The walk stops at the first unchanged volume, since
  // those above depend only on it.
  while (prev) {
    const btDbvtVolume before = prev->volume;
    Merge(prev->childs[0]->volume, prev->childs[1]->volume, prev->volume);
    if (!NotEqual(before, prev->volume)) break;
    prev = prev->parent;
  }
}

void Broadphase::Link(btDbvt& tree, btDbvtNode* leaf) {
  ++tree.m_leaves;
  if (!tree.m_root) {
    tree.m_root = leaf;
    leaf->parent = nullptr;
    return;
  }
  // Descends to a leaf by the child Select prefers; a new internal node then takes that leaf's
  // place and holds both leaves.
  btDbvtNode* root = tree.m_root;
  while (!root->isleaf()) root = root->childs[Select(leaf->volume, root->childs[0]->volume, root->childs[1]->volume)];
  btDbvtNode* prev = root->parent;
  btDbvtNode* node = nullptr;
  if (spare_.empty()) {
    node = new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode();
  } else {
    node = spare_.back();
    spare_.pop_back();
  }
  node->parent = prev;
  node->childs[0] = root;
  node->childs[1] = leaf;
  Merge(leaf->volume, root->volume, node->volume);
  root->parent = node;
  leaf->parent = node;
  if (!prev) {
    tree.m_root = node;
    return;
  }
  prev->childs[prev->childs[1] == root ? 1 : 0] = node;
  do {
    // An ancestor that already contains the new node needs no growth, and neither do those above
    // it.
    if (prev->volume.Contain(node->volume)) break;
    Merge(prev->childs[0]->volume, prev->childs[1]->volume, prev->volume);
    node = prev;
  } while ((prev = node->parent) != nullptr);
}

void Broadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  // Bullet's destroyProxy knows only its own two sets and stage lists, so the proxy has to be back
  // in one of them first. Unpark comes first because SetPassive ignores a parked proxy.
  Unpark(proxy, false);
  SetPassive(proxy, false);
  btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void Broadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
  btDbvtBroadphase::aabbTest(aabbMin, aabbMax, callback);
  if (!passive_.m_root) return;
  AabbTester tester{callback};
  passive_.collideTV(passive_.m_root, btDbvtVolume::FromMM(aabbMin, aabbMax), tester);
}

void Broadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& callback,
                         const btVector3& aabbMin, const btVector3& aabbMax) {
  btDbvtBroadphase::rayTest(rayFrom, rayTo, callback, aabbMin, aabbMax);
  if (!passive_.m_root) return;
  RayTester tester{callback};
  passive_.rayTestInternal(passive_.m_root, rayFrom, rayTo, callback.m_rayDirectionInverse, callback.m_signs,
                           callback.m_lambda_max, aabbMin, aabbMax, rayStack_, tester);
}

void Broadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  // The passive tree kept in shape the way Bullet keeps its moving set: a pass per step.
  passive_.optimizeIncremental(1);
  btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

void Broadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
  btDbvtBroadphase::getBroadphaseAabb(aabbMin, aabbMax);
  if (!passive_.m_root) return;
  // With both of Bullet's trees empty its box says nothing about the contents, and merging would
  // stretch the result to include it, so the passive box is used alone.
  if (!m_sets[0].m_root && !m_sets[1].m_root) {
    aabbMin = passive_.m_root->volume.Mins();
    aabbMax = passive_.m_root->volume.Maxs();
    return;
  }
  aabbMin.setMin(passive_.m_root->volume.Mins());
  aabbMax.setMax(passive_.m_root->volume.Maxs());
}

void Broadphase::setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin, const btVector3& aabbMax,
                         btDispatcher*) {
  auto* proxy = static_cast<btDbvtProxy*>(absproxy);
  btDbvtVolume aabb = btDbvtVolume::FromMM(aabbMin, aabbMax);
  bool docollide = false;
  if (proxy->stage == kParkedStage) {
    // Kept for when it comes back; nothing walks it meanwhile.
    proxy->leaf->volume = aabb;
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
    return;
  }
  if (proxy->stage == kPassiveStage) {
    // A small move returns false while the new box still fits inside the leaf's widened volume,
    // and then no pair search is needed. A jump clear of the old volume reinserts the leaf with
    // the exact box.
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
    // The passive tree is left out, because two passive proxies make no pair.
    CollideLeaf(m_sets[1].m_root, proxy->leaf);
    CollideLeaf(m_sets[0].m_root, proxy->leaf);
    return;
  }
  if (proxy->stage == STAGECOUNT) {
    // A proxy of the fixed set that moves goes back to the moving set.
    m_sets[1].remove(proxy->leaf);
    proxy->leaf = m_sets[0].insert(aabb, proxy);
    docollide = true;
  } else {
    ++m_updates_call;
    if (Intersect(proxy->leaf->volume, aabb)) {
      const btVector3 delta = aabbMin - proxy->m_aabbMin;
      // The leaf is widened ahead in the direction of travel by half the box's size times the
      // prediction. A box 2 wide moving towards negative x with a prediction of 0.5 gets -0.5 on
      // x.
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
  // Must run while stage still names the list the proxy is on. Joining the current stage again
  // restarts the count after which Bullet moves a still proxy to the fixed set.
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

// Walks the tree with an explicit stack, drops branches whose volume misses the leaf, and adds a
// pair for each leaf that passes the filters. The stack is a shared member, cleared at the start
// of each walk.
void Broadphase::CollideLeaf(const btDbvtNode* root, const btDbvtNode* leaf) {
  if (!root) return;
  stack_.clear();
  stack_.push_back(root);
  auto* self = static_cast<btBroadphaseProxy*>(leaf->data);
  const bool selfPassive = self->m_collisionFilterMask == kPassiveMask;
  do {
    const btDbvtNode* n = stack_.back();
    stack_.pop_back();
    // The leaf may be in the tree being walked, so it must not be paired with itself.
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
    // The cheap mask test comes before the filter's virtual call.
    if (selfPassive && other->m_collisionFilterMask == kPassiveMask) continue;
    if (!filter_->needBroadphaseCollision(other, self)) continue;
    m_paircache->addOverlappingPair(other, self);
  } while (!stack_.empty());
}

}  // namespace engine::physics::detail
