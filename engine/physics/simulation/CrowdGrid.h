#pragma once
// The crowd grid: where the simulation keeps the small solid colliders that kinematic bodies carry
// (the enemies an agent walks, by the thousand) instead of in Bullet's broadphase tree. Such a
// collider never pairs with another like it (two solids pair only when one sits on a body Bullet
// moves), so all it ever meets is a trigger, a projectile, a body Bullet moves, a query or a ray:
// few askers against many members. Moving a member writes one dense entry; the grid is sorted into
// cells (a counting sort by the cell of each member's centre) when it is next asked after a move,
// and an asker reads the members of the cells its box reaches, row by row, each row one contiguous
// run. The members' hot data is this dense array, apart from the collider records.
//
// Members are found by their bounding sphere (the shape's centre and its reach: radius plus half
// the capsule's segment); the caller tests the exact shapes. The order in which members are
// visited follows the cells and, inside a cell, the members' slots: it depends only on what was
// added, removed and placed before, never on addresses.

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/Simulation.h"

namespace engine::physics::detail {

class CrowdGrid {
 public:
  // The side of a cell, and the largest reach a member may have: a member is found from the cells
  // within the largest reach of the box, so a bounded reach keeps the cells asked few.
  static constexpr float kCell = 2.0f;
  static constexpr float kMaxReach = 2.0f;
  // Cells per axis at most: a crowd spread wider gets larger cells for that sort.
  static constexpr int kMaxCellsPerAxis = 256;

  CrowdGrid() {
    members_.reserve(256);
    sorted_.reserve(256);
    cellOf_.reserve(256);
    cellStart_.reserve(64 * 64 + 1);
  }

  // A new member; returns its slot.
  uint32_t Add(uint32_t collider, Vec3 centre, float reach, int layer) {
    const auto slot = static_cast<uint32_t>(members_.size());
    members_.push_back(Entry{centre, reach, collider, 1u << static_cast<uint32_t>(layer & 31)});
    ++perLayer_[layer & 31];
    layerBits_ |= 1u << static_cast<uint32_t>(layer & 31);
    dirty_ = true;
    return slot;
  }

  // Removes the member in `slot`; the last member takes its slot. Returns that member's collider
  // (whose slot is now `slot`), or UINT32_MAX when the removed one was the last.
  uint32_t Remove(uint32_t slot) {
    const int layer = std::countr_zero(members_[slot].layerBit);
    if (--perLayer_[layer] == 0) layerBits_ &= ~members_[slot].layerBit;
    const bool last = slot + 1 == members_.size();
    members_[slot] = members_.back();
    members_.pop_back();
    dirty_ = true;
    return last ? UINT32_MAX : members_[slot].collider;
  }

  void Place(uint32_t slot, Vec3 centre, float reach) {
    Entry& e = members_[slot];
    if (e.centre == centre && e.reach == reach) return;
    e.centre = centre;
    e.reach = reach;
    dirty_ = true;
  }

  size_t Size() const { return members_.size(); }
  // The layers that have members.
  uint32_t LayerBits() const { return layerBits_; }

  // Calls f(collider) for each member on `layerMask` whose bounding sphere reaches the box.
  template <class F>
  void ForEach(Vec3 mn, Vec3 mx, uint32_t layerMask, F&& f) {
    if ((layerMask & layerBits_) == 0) return;
    if (dirty_) Sort();
    if (sorted_.empty()) return;
    const int x0 = CellX(mn.x - maxReach_), x1 = CellX(mx.x + maxReach_);
    const int z0 = CellZ(mn.z - maxReach_), z1 = CellZ(mx.z + maxReach_);
    // A box wholly off one side of the grid: its clamped cells are the edge row or column, which
    // holds nothing that reaches it; the sphere test below rejects those members.
    for (int z = z0; z <= z1; ++z) {
      const size_t row = static_cast<size_t>(z) * static_cast<size_t>(nx_);
      const uint32_t end = cellStart_[row + static_cast<size_t>(x1) + 1];
      for (uint32_t k = cellStart_[row + static_cast<size_t>(x0)]; k < end; ++k) {
        const Entry& e = sorted_[k];
        if ((e.layerBit & layerMask) == 0) continue;
        const Vec3 d = glm::clamp(e.centre, mn, mx) - e.centre;
        if (glm::dot(d, d) <= e.reach * e.reach) f(e.collider);
      }
    }
  }

  // Grows the arrays for `members` (the crowd's peak) so that play does not grow them.
  void Reserve(size_t members) {
    members_.reserve(members);
    sorted_.reserve(members);
    cellOf_.reserve(members);
  }

 private:
  struct Entry {
    Vec3 centre;
    float reach;
    uint32_t collider;
    uint32_t layerBit;
  };

  int CellX(float x) const { return Cell(x - originX_, nx_); }
  int CellZ(float z) const { return Cell(z - originZ_, nz_); }
  // Clamped to the grid; NaN lands in cell 0 (comparisons with NaN are false).
  int Cell(float offset, int n) const {
    const float f = offset * invCell_;
    if (!(f >= 0.0f)) return 0;
    if (!(f < static_cast<float>(n))) return n - 1;
    return static_cast<int>(f);
  }

  void Sort();

  std::vector<Entry> members_;  // by slot
  std::vector<Entry> sorted_;   // by cell, then slot
  std::vector<uint32_t> cellOf_;
  std::vector<uint32_t> cellStart_;  // nx_ * nz_ + 1: cell c holds sorted_[cellStart_[c], cellStart_[c + 1])
  int perLayer_[32] = {};
  uint32_t layerBits_ = 0;
  bool dirty_ = false;
  float originX_ = 0.0f, originZ_ = 0.0f;
  float invCell_ = 1.0f / kCell;
  float maxReach_ = 0.0f;
  int nx_ = 1, nz_ = 1;
};

}  // namespace engine::physics::detail
