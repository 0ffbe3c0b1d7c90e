// Projectiles: trigger colliders on free dynamic bodies (bullets, missiles). They keep no
// persistent broadphase pairs; each step they are grouped by 8 x 8 cells, and the groups' joint
// boxes walk the broadphase trees together, each node visited once for all the groups that reach
// it; at the leaves each projectile is tested on its own along its sweep. Projectiles meet each
// other only when the layer table lets some of their layers collide: then one sort along x finds
// their pairs.

#include <algorithm>
#include <cmath>

#include "engine/physics/simulation/Impl.h"

namespace engine::physics {

using namespace detail;

void Simulation::Impl::FastAdd(ColliderRec& c) {
  if (c.fastIndex >= 0 && c.fastLayer == c.layer) return;
  FastRemove(c);
  c.fastIndex = static_cast<int>(fastColliders.size());
  c.fastLayer = c.layer;
  ++fastPerLayer[c.layer & 31];
  fastColliders.push_back(c.index);
}

void Simulation::Impl::FastRemove(ColliderRec& c) {
  if (c.fastIndex < 0) return;
  --fastPerLayer[c.fastLayer & 31];
  const uint32_t last = fastColliders.back();
  fastColliders[static_cast<size_t>(c.fastIndex)] = last;
  colliders[last]->fastIndex = c.fastIndex;
  fastColliders.pop_back();
  c.fastIndex = -1;
}

// Straight from the index in the proxy, without a visit to the Bullet object.
inline ObjInfo* Simulation::Impl::InfoByIndex(const btBroadphaseProxy* proxy) const {
  const int i = proxy->m_collisionFilterGroup;
  return i >= 0 ? static_cast<ObjInfo*>(colliders[static_cast<size_t>(i)].get())
                : static_cast<ObjInfo*>(bodies[static_cast<size_t>(~i)].get());
}

inline void Simulation::Impl::Resolve(Candidate& cand) const {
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
inline bool Simulation::Impl::Reaches(const btVector3& bmin, const btVector3& bmax, const btDbvtVolume& v) {
  const btVector3& mn = v.Mins();
  const btVector3& mx = v.Maxs();
  return static_cast<bool>((mn.x() <= bmax.x()) & (mx.x() >= bmin.x()) & (mn.z() <= bmax.z()) & (mx.z() >= bmin.z()) &
                           (mn.y() <= bmax.y()) & (mx.y() >= bmin.y()));
}

// work[first, last) are the groups whose joint box reaches `node`; at a leaf each projectile of
// those groups is tested on its own.
void Simulation::Impl::Walk(const btDbvtNode* node, size_t first, size_t last) {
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
        if (!other->active || other->grid) return;  // a mirrored crowd member: DetectCrowd's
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

void Simulation::Impl::DetectFast() {
  uint32_t fastLayers = 0;
  fastOrder.clear();
  for (uint32_t ci : fastColliders) {
    const ColliderRec& c = *colliders[ci];
    const uint32_t cx =
        static_cast<uint32_t>(static_cast<int32_t>(std::floor(c.worldCentre.x * 0.125f)) + 32768) & 0xFFFF;
    const uint32_t cz =
        static_cast<uint32_t>(static_cast<int32_t>(std::floor(c.worldCentre.z * 0.125f)) + 32768) & 0xFFFF;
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
  std::sort(fastBoxes.begin(), fastBoxes.end(),
            [](const FastBox& x, const FastBox& y) { return x.min.x() < y.min.x(); });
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

}  // namespace engine::physics
