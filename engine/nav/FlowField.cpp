#include "engine/nav/FlowField.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool FlowField::Compute(const NavGrid& grid, Vec2 target, std::span<const int> needed) {
  valid_ = false;
  complete_ = false;
  const int w = grid.Width();
  const int n = grid.CellCount();
  if (n == 0) return false;
  if (static_cast<int>(dist_.size()) != n) {
    dist_.resize(n);
    neededStamp_.assign(n, 0);
    stamp_ = 0;
    // Each cell enters a queue at most once per neighbour of that kind: four each.
    straightQueue_.resize(static_cast<size_t>(4) * n + 16);
    diagonalQueue_.resize(static_cast<size_t>(4) * n + 16);
  }
  std::fill(dist_.begin(), dist_.end(), kUnreached);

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
  origin_ = target;
  seedX_ = targetX_ = tx;
  seedZ_ = targetZ_ = tz;
  seedCell_ = grid.Index(tx, tz);

  // Cells still to settle before the walk may stop.
  if (++stamp_ == 0) {
    std::fill(neededStamp_.begin(), neededStamp_.end(), 0u);
    stamp_ = 1;
  }
  int neededLeft = 0;
  for (int c : needed) {
    if (c < 0 || c >= n || neededStamp_[c] == stamp_) continue;
    neededStamp_[c] = stamp_;
    ++neededLeft;
  }
  const bool partial = !needed.empty();
  uint32_t stopAfter = kUnreached;
  // Three cells of margin: followers pushed outward stay on the field until the next refresh.
  constexpr uint32_t kMargin = 3 * kStraight;

  // The walk starts from the target's cell at the target's straight distance to its centre.
  const float unitsPerWorld = static_cast<float>(kStraight) / grid.CellSize();
  const Vec2 toCentre = grid.CellCenter(tx, tz) - target;
  const uint32_t seedKey =
      static_cast<uint32_t>(std::lround(std::sqrt(toCentre.x * toCentre.x + toCentre.y * toCentre.y) * unitsPerWorld));
  dist_[seedCell_] = seedKey;

  const int offsets[8] = {1, -1, w, -w, w + 1, w - 1, -w + 1, -w - 1};
  Entry* __restrict sq = straightQueue_.data();
  Entry* __restrict dq = diagonalQueue_.data();
  uint32_t* __restrict dist = dist_.data();
  size_t sHead = 0, sTail = 0, dHead = 0, dTail = 0;
  sq[sTail++] = Entry{static_cast<uint32_t>(seedCell_), seedKey};
  while (true) {
    // Each queue is in key order: pop the smaller head.
    uint32_t c, key;
    const bool haveS = sHead < sTail, haveD = dHead < dTail;
    if (haveS && (!haveD || sq[sHead].key <= dq[dHead].key)) {
      c = sq[sHead].cell;
      key = sq[sHead].key;
      ++sHead;
    } else if (haveD) {
      c = dq[dHead].cell;
      key = dq[dHead].key;
      ++dHead;
    } else {
      break;
    }
    if (key > stopAfter) break;
    if (dist[c] != key) continue;  // improved after this entry was queued
    if (partial && neededStamp_[c] == stamp_ && --neededLeft == 0) stopAfter = key + kMargin;
    const uint32_t moves = grid.Moves(static_cast<int>(c));
    // The queue push is branch-free: an entry that is no improvement is overwritten.
    const uint32_t ns = key + kStraight;
    for (int o = 0; o < 4; ++o) {
      if (!(moves & (1u << o))) continue;
      const uint32_t nb = c + static_cast<uint32_t>(offsets[o]);
      const uint32_t old = dist[nb];
      const uint32_t better = static_cast<uint32_t>(ns < old);
      dist[nb] = better ? ns : old;
      sq[sTail] = Entry{nb, ns};
      sTail += better;
    }
    const uint32_t nd = key + kDiagonal;
    for (int o = 4; o < 8; ++o) {
      if (!(moves & (1u << o))) continue;
      const uint32_t nb = c + static_cast<uint32_t>(offsets[o]);
      const uint32_t old = dist[nb];
      const uint32_t better = static_cast<uint32_t>(nd < old);
      dist[nb] = better ? nd : old;
      dq[dTail] = Entry{nb, nd};
      dTail += better;
    }
  }
  complete_ = sHead >= sTail && dHead >= dTail;
  if (!complete_) {
    // Cells still queued only hold upper bounds: treat them as not reached.
    for (size_t i = sHead; i < sTail; ++i)
      if (dist_[sq[i].cell] > stopAfter) dist_[sq[i].cell] = kUnreached;
    for (size_t i = dHead; i < dTail; ++i)
      if (dist_[dq[i].cell] > stopAfter) dist_[dq[i].cell] = kUnreached;
  }
  valid_ = true;
  return true;
}

void FlowField::MoveTarget(const NavGrid& grid, Vec2 target) {
  target_ = target;
  int x = 0, z = 0;
  if (grid.CellAt(target, x, z)) targetX_ = x, targetZ_ = z;
}

bool FlowField::BestNeighbour(const NavGrid& grid, int cell, int& best) const {
  const int w = grid.Width();
  const int offsets[8] = {1, -1, w, -w, w + 1, w - 1, -w + 1, -w - 1};
  uint32_t bestD = dist_[cell];
  best = -1;
  uint32_t moves = grid.Moves(cell);
  while (moves) {
    const int o = __builtin_ctz(moves);
    moves &= moves - 1;
    const int nb = cell + offsets[o];
    if (dist_[nb] < bestD) bestD = dist_[nb], best = nb;
  }
  return best >= 0;
}

bool FlowField::Sample(const NavGrid& grid, Vec2 p, Vec2& direction, float& remaining) const {
  bool nearTarget = false;
  if (!SampleWalk(grid, p, direction, remaining, nearTarget)) return false;
  if (!nearTarget && remaining <= kStraightRange && grid.LineWalkable(p, target_)) {
    // In sight of the target: walk the straight line and measure it exactly (the field's
    // 8-way steps overestimate by up to 8%, which matters against a stopping distance).
    const Vec2 d = target_ - p;
    remaining = std::sqrt(d.x * d.x + d.y * d.y);
    direction = remaining > 1e-6f ? d / remaining : Vec2(0.0f);
    return true;
  }
  if (!nearTarget && origin_ != target_) {
    // The field was walked from where the target stood at the last refresh: correct the
    // distance for its move since (exact on a straight approach, never off by more than the move).
    const Vec2 a = target_ - p, b = origin_ - p;
    remaining = std::max(0.0f, remaining + std::sqrt(a.x * a.x + a.y * a.y) - std::sqrt(b.x * b.x + b.y * b.y));
  }
  return true;
}

bool FlowField::SampleWalk(const NavGrid& grid, Vec2 p, Vec2& direction, float& remaining, bool& nearTarget) const {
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
  if ((std::abs(cx - seedX_) <= 1 && std::abs(cz - seedZ_) <= 1) ||
      (std::abs(cx - targetX_) <= 1 && std::abs(cz - targetZ_) <= 1)) {
    nearTarget = true;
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

  if (d00 != kUnreached && d10 != kUnreached && d01 != kUnreached && d11 != kUnreached) {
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
