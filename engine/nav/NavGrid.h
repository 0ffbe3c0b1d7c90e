#pragma once
// The walkable area as a uniform grid on the ground plane, made from the navigation mesh.
//
// A cell is walkable when its centre lies on a mesh polygon. Each cell also keeps the ground
// height there and its signed clearance: the distance from the cell centre to the edge of the
// walkable area (positive inside, negative outside). Sampled bilinearly, the clearance is a
// smooth field whose zero line is the edge; the crowd uses it to keep agents inside and to slide
// them along walls, with no mesh query per agent. Cells outside the grid count as blocked.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class NavGrid {
 public:
  // Sets the size and clears every cell to blocked.
  void Reset(Vec2 origin, float cellSize, int width, int depth);
  void SetCell(int x, int z, float groundY);
  // Computes the clearance field; call once after the last SetCell.
  void Finish();

  bool Empty() const { return width_ == 0; }
  Vec2 Origin() const { return origin_; }
  float CellSize() const { return cellSize_; }
  int Width() const { return width_; }
  int Depth() const { return depth_; }
  int CellCount() const { return width_ * depth_; }
  int WalkableCount() const { return walkableCount_; }

  int Index(int x, int z) const { return z * width_ + x; }
  bool IsWalkableCell(int x, int z) const {
    return x >= 0 && z >= 0 && x < width_ && z < depth_ && walkable_[Index(x, z)] != 0;
  }
  bool IsWalkableIndex(int index) const { return walkable_[index] != 0; }
  // Moves allowed out of a cell, one bit per neighbour in the order of kNeighbourDx/Dz: the four
  // sides, then the four diagonals (only when both sides next to the diagonal are walkable).
  uint8_t Moves(int index) const { return moves_[index]; }
  static constexpr int kNeighbourDx[8] = {1, -1, 0, 0, 1, -1, 1, -1};
  static constexpr int kNeighbourDz[8] = {0, 0, 1, -1, 1, 1, -1, -1};
  float CellGroundY(int index) const { return groundY_[index]; }
  Vec2 CellCenter(int x, int z) const {
    return {origin_.x + (static_cast<float>(x) + 0.5f) * cellSize_,
            origin_.y + (static_cast<float>(z) + 0.5f) * cellSize_};
  }
  // Cell holding the ground point (x, z); false when it is outside the grid.
  bool CellAt(Vec2 p, int& x, int& z) const;
  bool IsWalkable(Vec2 p) const;

  // True when every cell the segment crosses is walkable.
  bool LineWalkable(Vec2 a, Vec2 b) const;

  // Bilinear signed clearance at p; `gradient` (optional) gets its gradient, pointing inward.
  float Clearance(Vec2 p, Vec2* gradient) const;
  // Ground height at p: the nearest walkable cell's height, `fallback` when none is near.
  float GroundY(Vec2 p, float fallback) const;

  // Moves p back inside the walkable area when it is outside (clearance < 0). Returns true when
  // it did, with the inward wall normal in `normal`.
  bool Constrain(Vec2& p, Vec2& normal) const;

 private:
  float Value(int x, int z) const;  // clearance with blocked cells beyond the border

  Vec2 origin_{0.0f};
  float cellSize_ = 0.5f;
  int width_ = 0;
  int depth_ = 0;
  int walkableCount_ = 0;
  std::vector<uint8_t> walkable_;
  std::vector<float> groundY_;
  std::vector<float> clearance_;
  std::vector<uint8_t> moves_;
};

}  // namespace engine
