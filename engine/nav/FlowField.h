#pragma once
// Distance field over the walkable grid toward one target: the shortest walking distance from
// every cell to the target (8-neighbour Dijkstra, no cutting of blocked corners). Any number of
// agents chasing that target steer on it by sampling their cell, so their cost does not grow with
// path length, and the field is refreshed only when the target enters another cell.
//
// Compute() reuses its buffers: after the first call on a grid it does not allocate.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavGrid.h"

namespace engine {

class FlowField {
 public:
  static constexpr uint32_t kUnreached = 0xffffffffu;
  static constexpr uint32_t kStraight = 10;  // distance units per cell, orthogonal step
  static constexpr uint32_t kDiagonal = 14;  // diagonal step

  // Distances from `target` (a walkable ground point). Returns false when no walkable cell lies
  // under or right next to it; the field is then empty and every sample fails.
  bool Compute(const NavGrid& grid, Vec2 target);
  // The target moved within its cell: steer the last stretch to the new point, keep the field.
  void MoveTarget(Vec2 target) { target_ = target; }
  void Invalidate() { valid_ = false; }
  bool Valid() const { return valid_; }
  int SeedCell() const { return seedCell_; }
  Vec2 Target() const { return target_; }

  // Steering for a ground point p: unit direction toward the target along the shortest walk and
  // the walking distance left. False when p cannot reach the target on this field.
  bool Sample(const NavGrid& grid, Vec2 p, Vec2& direction, float& remaining) const;

  uint32_t CellDistance(int index) const { return dist_[index]; }

 private:
  bool BestNeighbour(const NavGrid& grid, int cell, int& best) const;

  std::vector<uint32_t> dist_;
  std::vector<int> buckets_[32];
  Vec2 target_{0.0f};
  int seedCell_ = -1;
  int seedX_ = 0;
  int seedZ_ = 0;
  bool valid_ = false;
};

}  // namespace engine
