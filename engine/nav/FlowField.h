#pragma once
// Distance field over the walkable grid toward one target: the shortest walking distance from
// every cell to the target (8-neighbour Dijkstra, no cutting of blocked corners). With only two
// step costs, one FIFO queue per cost keeps keys in order, so there is no heap, and the queue
// pushes are branch-free. Any number of
// agents chasing that target steer on it by sampling their cell, so their cost does not grow with
// path length, and the field is refreshed only when the target enters another cell.
//
// Compute() reuses its buffers: after the first call on a grid it does not allocate.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavGrid.h"

namespace engine {

class FlowField {
 public:
  static constexpr uint32_t kUnreached = 0xffffffffu;
  static constexpr uint32_t kStraight = 10;  // distance units per cell, orthogonal step
  static constexpr uint32_t kDiagonal = 14;  // diagonal step
  // Followers this close (by the field) that see the target walk straight at it.
  static constexpr float kStraightRange = 8.0f;

  // Distances from `target` (a walkable ground point). Returns false when no walkable cell lies
  // under or right next to it; the field is then empty and every sample fails.
  // `needed` lists the cells the followers stand on: the walk stops a few cells beyond the
  // farthest of them instead of covering the whole grid (an empty list covers everything).
  bool Compute(const NavGrid& grid, Vec2 target, std::span<const int> needed = {});
  // False when the last Compute stopped early: a sample beyond its reach fails until the next.
  bool Complete() const { return complete_; }
  // The target moved a little: keep the field, steer the last stretch to the new point.
  void MoveTarget(const NavGrid& grid, Vec2 target);
  void Invalidate() { valid_ = false; }
  bool Valid() const { return valid_; }
  int SeedCell() const { return seedCell_; }
  Vec2 Target() const { return target_; }
  Vec2 Origin() const { return origin_; }  // where the target stood when the field was computed

  // Steering for a ground point p: unit direction toward the target along the shortest walk and
  // the walking distance left. False when p cannot reach the target on this field.
  bool Sample(const NavGrid& grid, Vec2 p, Vec2& direction, float& remaining) const;

  uint32_t CellDistance(int index) const { return dist_[index]; }

 private:
  bool BestNeighbour(const NavGrid& grid, int cell, int& best) const;
  bool SampleWalk(const NavGrid& grid, Vec2 p, Vec2& direction, float& remaining, bool& nearTarget) const;

  struct Entry {
    uint32_t cell;
    uint32_t key;
  };
  std::vector<uint32_t> dist_;
  std::vector<Entry> straightQueue_;  // entries reached by a side step, in key order
  std::vector<Entry> diagonalQueue_;  // entries reached by a diagonal step, in key order
  std::vector<uint32_t> neededStamp_;
  uint32_t stamp_ = 0;
  bool complete_ = false;
  Vec2 target_{0.0f};
  Vec2 origin_{0.0f};
  int targetX_ = 0;
  int targetZ_ = 0;
  int seedCell_ = -1;
  int seedX_ = 0;
  int seedZ_ = 0;
  bool valid_ = false;
};

}  // namespace engine
