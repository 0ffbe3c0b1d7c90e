// Who goes on the crowd grid (CrowdGrid.h), and what the grid answers for its members: their pairs
// with sensors (standalone triggers) and projectiles after each step, the members a body Bullet
// moves may touch (mirrored into the passive tree for the step, so the solver sees real Bullet
// objects), sphere queries and rays. Whatever finds a member in the tree while it is mirrored
// leaves it to the grid, so each pair and each hit is found once.

#include <algorithm>

#include "engine/physics/simulation/Impl.h"

namespace engine::physics {

using namespace detail;

bool Simulation::Impl::CrowdEligible(const ColliderRec& c) const {
  return tuning.crowdGrid && c.active && !c.trigger && c.fastIndex < 0 && c.body != kNone &&
         (c.kind == ShapeKind::Sphere || c.kind == ShapeKind::Capsule) && Reach(c) <= CrowdGrid::kMaxReach;
}

void Simulation::Impl::GridSet(ColliderRec& c, bool on) {
  if (c.grid && (!on || c.gridLayer != c.layer)) {
    if (c.mirrored) {
      std::erase(mirrors, c.index);
      c.mirrored = false;
    }
    const uint32_t moved = crowd.Remove(c.gridSlot);
    if (moved != kNone) colliders[moved]->gridSlot = c.gridSlot;
    c.grid = false;
  }
  if (on && !c.grid) {
    c.gridSlot = crowd.Add(c.index, c.worldCentre, Reach(c), c.layer);
    c.gridLayer = c.layer;
    c.grid = true;
  }
}

void Simulation::Impl::SensorSet(ColliderRec& c, bool on) {
  if (on == (c.sensorIndex >= 0)) return;
  if (on) {
    c.sensorIndex = static_cast<int>(sensors.size());
    sensors.push_back(c.index);
    return;
  }
  const uint32_t last = sensors.back();
  sensors[static_cast<size_t>(c.sensorIndex)] = last;
  colliders[last]->sensorIndex = c.sensorIndex;
  sensors.pop_back();
  c.sensorIndex = -1;
}

void Simulation::Impl::UpdateMirrors(float dt) {
  if (crowd.Size() == 0 && mirrors.empty()) return;
  // Past the body's box by its motion this step and a margin: what the solver may push against
  // before the next step looks again.
  const Vec3 pad(tuning.margin + 0.25f);
  for (uint32_t bi : worldBodies) {
    BodyRec& b = *bodies[bi];
    if ((b.maskBits & crowd.LayerBits()) == 0) continue;
    btVector3 mn, mx;
    b.rb->getCollisionShape()->getAabb(b.rb->getWorldTransform(), mn, mx);
    const btVector3 motion = Bt(LinearOf(b) * dt);
    mn.setMin(mn + motion);
    mx.setMax(mx + motion);
    crowd.ForEach(Glm(mn) - pad, Glm(mx) + pad, b.maskBits, [&](uint32_t ci) {
      ColliderRec& c = *colliders[ci];
      c.mirrorStamp = stamp;
      if (c.mirrored) return;
      c.mirrored = true;
      mirrors.push_back(ci);
      broadphase->Unpark(c.proxy, true);
      FeedAabb(c, false, true);
      RefreshPairs(c.object);
    });
  }
  size_t kept = 0;
  for (uint32_t ci : mirrors) {
    ColliderRec& c = *colliders[ci];
    if (c.mirrorStamp == stamp) {
      mirrors[kept++] = ci;
      continue;
    }
    c.mirrored = false;
    Park(c);
  }
  mirrors.resize(kept);
}

void Simulation::Impl::DetectCrowd() {
  if (crowd.Size() == 0) return;
  const uint32_t members = crowd.LayerBits();
  auto pairsOf = [&](ColliderRec& s) {
    if ((s.maskBits & members) == 0) return;
    btVector3 mn, mx;
    SweptBox(s, mn, mx);
    crowd.ForEach(Glm(mn), Glm(mx), s.maskBits, [&](uint32_t ci) {
      ColliderRec& c = *colliders[ci];
      if (s.group != 0 && s.group == c.group) return;
      ++stats.pairs;
      if (Overlap(s, c)) Touch(s, c, detail::PairKind::Trigger);
    });
  };
  for (uint32_t si : sensors) pairsOf(*colliders[si]);
  for (uint32_t fi : fastColliders) pairsOf(*colliders[fi]);
}

// ---- the public side

void Simulation::ReserveCrowd(size_t members) {
  Impl& m = *impl_;
  m.crowd.Reserve(m.crowd.Size() + members);
  m.mirrors.reserve(std::min<size_t>(members, 256));
}

size_t Simulation::CrowdSize() const { return impl_->crowd.Size(); }
size_t Simulation::MirroredCount() const { return impl_->mirrors.size(); }

}  // namespace engine::physics
