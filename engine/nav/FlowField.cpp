#include "engine/nav/FlowField.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool FlowField::Compute(const NavGrid& grid, Vec2 target) {
  valid_ = false;
  const int w = grid.Width();
  const int n = grid.CellCount();
  if (n == 0) return false;
  if (static_cast<int>(dist_.size()) != n) dist_.resize(n);
  std::fill(dist_.begin(), dist_.end(), kUnreached);
  for (auto& b : buckets_) b.clear();

  int tx = 0, tz = 0;
  if (!grid.CellAt(target, tx, tz)) return false;
  if (!grid.IsWalkableCell(tx, tz)) {
    // A target standing on the rim of the walkable area: take the nearest walkable neighbour.
    int best = -1;
    float bestD = 1e30f;
    for (int dz = -1; dz <= 1; ++dz)
      for (int dx = -1; dx <= 1; ++dx)
        if (grid.IsWalkableCell(tx + dx, tz + dz)) {
          const Vec2 c = grid.CellCenter(tx + dx, tz + dz) - target;
          const float d = c.x * c.x + c.y * c.y;
          if (d < bestD) bestD = d, best = grid.Index(tx + dx, tz + dz);
        }
    if (best < 0) return false;
    tx = best % w;
    tz = best / w;
  }
  target_ = target;
  seedX_ = tx;
  seedZ_ = tz;
  seedCell_ = grid.Index(tx, tz);

  // Seeds: the target's cell and its walkable neighbours, at their straight distance.
  const float unitsPerWorld = static_cast<float>(kStraight) / grid.CellSize();
  int pending = 0;
  for (int dz = -1; dz <= 1; ++dz) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int x = tx + dx, z = tz + dz;
      if (!grid.IsWalkableCell(x, z)) continue;
      if (dx != 0 && dz != 0 && (!grid.IsWalkableCell(tx + dx, tz) || !grid.IsWalkableCell(tx, tz + dz))) continue;
      const Vec2 c = grid.CellCenter(x, z) - target;
      const uint32_t d = static_cast<uint32_t>(std::lround(std::sqrt(c.x * c.x + c.y * c.y) * unitsPerWorld));
      const int i = grid.Index(x, z);
      dist_[i] = std::min<uint32_t>(d, 31);
      buckets_[dist_[i] & 31].push_back(i);
      ++pending;
    }
  }

  // Dial's algorithm: integer step costs, so a ring of buckets replaces the heap.
  const int offsets[8] = {1, -1, w, -w, w + 1, w - 1, -w + 1, -w - 1};
  for (uint32_t d = 0; pending > 0; ++d) {
    std::vector<int>& bucket = buckets_[d & 31];
    for (size_t k = 0; k < bucket.size(); ++k) {
      const int c = bucket[k];
      --pending;
      if (dist_[c] != d) continue;
      // The grid's outer ring is always blocked, so neighbours of a walkable cell are in range.
      const bool open[4] = {grid.IsWalkableIndex(c + 1), grid.IsWalkableIndex(c - 1), grid.IsWalkableIndex(c + w),
                            grid.IsWalkableIndex(c - w)};
      for (int o = 0; o < 4; ++o) {
        if (!open[o]) continue;
        const int nb = c + offsets[o];
        if (d + kStraight < dist_[nb]) {
          dist_[nb] = d + kStraight;
          buckets_[(d + kStraight) & 31].push_back(nb);
          ++pending;
        }
      }
      const bool diag[4] = {open[2] && open[0], open[2] && open[1], open[3] && open[0], open[3] && open[1]};
      for (int o = 0; o < 4; ++o) {
        if (!diag[o]) continue;
        const int nb = c + offsets[4 + o];
        if (!grid.IsWalkableIndex(nb)) continue;
        if (d + kDiagonal < dist_[nb]) {
          dist_[nb] = d + kDiagonal;
          buckets_[(d + kDiagonal) & 31].push_back(nb);
          ++pending;
        }
      }
    }
    bucket.clear();
  }
  valid_ = true;
  return true;
}

bool FlowField::BestNeighbour(const NavGrid& grid, int cell, int& best) const {
  const int w = grid.Width();
  uint32_t bestD = dist_[cell];
  best = -1;
  const bool open[4] = {grid.IsWalkableIndex(cell + 1), grid.IsWalkableIndex(cell - 1), grid.IsWalkableIndex(cell + w),
                        grid.IsWalkableIndex(cell - w)};
  const int offsets[8] = {1, -1, w, -w, w + 1, w - 1, -w + 1, -w - 1};
  const bool allowed[8] = {open[0], open[1], open[2], open[3], open[2] && open[0], open[2] && open[1], open[3] && open[0],
                           open[3] && open[1]};
  for (int o = 0; o < 8; ++o) {
    if (!allowed[o]) continue;
    const int nb = cell + offsets[o];
    if (dist_[nb] < bestD) bestD = dist_[nb], best = nb;
  }
  return best >= 0;
}

bool FlowField::Sample(const NavGrid& grid, Vec2 p, Vec2& direction, float& remaining) const {
  if (!valid_) return false;
  const float cs = grid.CellSize();
  const Vec2 o = grid.Origin();
  const float worldPerUnit = cs / static_cast<float>(kStraight);
  const int w = grid.Width();
  const float fx = (p.x - o.x) / cs;
  const float fz = (p.y - o.y) / cs;
  const int cx = static_cast<int>(std::floor(fx));
  const int cz = static_cast<int>(std::floor(fz));

  // Next to the target the walk is a straight line.
  if (std::abs(cx - seedX_) <= 1 && std::abs(cz - seedZ_) <= 1) {
    const Vec2 d = target_ - p;
    remaining = std::sqrt(d.x * d.x + d.y * d.y);
    direction = remaining > 1e-6f ? d / remaining : Vec2(0.0f);
    return true;
  }

  const int x0 = static_cast<int>(std::floor(fx - 0.5f));
  const int z0 = static_cast<int>(std::floor(fz - 0.5f));
  if (x0 < 0 || z0 < 0 || x0 + 1 >= w || z0 + 1 >= grid.Depth()) return false;
  const float tx = fx - 0.5f - static_cast<float>(x0);
  const float tz = fz - 0.5f - static_cast<float>(z0);
  const int i00 = grid.Index(x0, z0);
  const uint32_t d00 = dist_[i00], d10 = dist_[i00 + 1], d01 = dist_[i00 + w], d11 = dist_[i00 + w + 1];

  if (d00 != kUnreached && d10 != kUnreached && d01 != kUnreached &&
      d11 != kUnreached) {
    // Open ground: follow the gradient of the interpolated distance.
    const float a00 = static_cast<float>(d00), a10 = static_cast<float>(d10);
    const float a01 = static_cast<float>(d01), a11 = static_cast<float>(d11);
    const float gx = (a10 - a00) * (1.0f - tz) + (a11 - a01) * tz;
    const float gz = (a01 - a00) * (1.0f - tx) + (a11 - a10) * tx;
    const float len = std::sqrt(gx * gx + gz * gz);
    const float a = a00 + (a10 - a00) * tx;
    const float b = a01 + (a11 - a01) * tx;
    remaining = (a + (b - a) * tz) * worldPerUnit;
    if (len > 2.0f) {
      direction = Vec2(-gx / len, -gz / len);
      return true;
    }
  } else {
    // Beside a wall: walk toward the centre of the best neighbour of the nearest reached cell.
    const float wts[4] = {(1 - tx) * (1 - tz), tx * (1 - tz), (1 - tx) * tz, tx * tz};
    const uint32_t ds[4] = {d00, d10, d01, d11};
    float sum = 0.0f, wsum = 0.0f;
    for (int k = 0; k < 4; ++k)
      if (ds[k] != kUnreached) sum += wts[k] * static_cast<float>(ds[k]), wsum += wts[k];
    if (wsum <= 0.0f) return false;
    remaining = sum / wsum * worldPerUnit;
  }
  int cell = (cx >= 0 && cz >= 0 && cx < w && cz < grid.Depth()) ? grid.Index(cx, cz) : -1;
  if (cell < 0 || dist_[cell] == kUnreached) {
    const int cand[4] = {i00, i00 + 1, i00 + w, i00 + w + 1};
    const float wts[4] = {(1 - tx) * (1 - tz), tx * (1 - tz), (1 - tx) * tz, tx * tz};
    float bw = -1.0f;
    cell = -1;
    for (int k = 0; k < 4; ++k)
      if (dist_[cand[k]] != kUnreached && wts[k] > bw) bw = wts[k], cell = cand[k];
    if (cell < 0) return false;
  }
  int best = -1;
  if (!BestNeighbour(grid, cell, best)) {
    const Vec2 d = target_ - p;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    direction = len > 1e-6f ? d / len : Vec2(0.0f);
    return true;
  }
  const Vec2 c = grid.CellCenter(best % w, best / w) - p;
  const float len = std::sqrt(c.x * c.x + c.y * c.y);
  direction = len > 1e-6f ? c / len : Vec2(0.0f);
  return true;
}

}  // namespace engine
