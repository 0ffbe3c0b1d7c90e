/*
 * Keeps a mask of walkable cells on the ground plane and derives from it a signed clearance field
 * that answers point queries without a mesh lookup. The order is Reset, then SetCell for the
 * walkable cells, then Finish, which blocks the outer ring and fills in move bits and clearances.
 * Finish measures distances twice, toward blocked and toward walkable cells, and joins them into
 * one signed value. Clearance blends that field between cell centres, and Constrain follows its
 * gradient back inside. World points enter through the same origin and cell size, with Vec2.y
 * carrying world z.
 */
#include "engine/nav/NavGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// Marks a cell with no source. It is finite, so subtracting two of them gives 0 rather than NaN.
constexpr float kInf = 1e20f;

// Exact 1D squared distance transform: lower envelope of the parabolas rooted at every cell.
void Transform1D(const float* f, int n, float* d, int* v, double* z) {
  // Where the parabola rooted at q starts to lie below the one at p, for q > p. With f = 0 at p =
  // 2 and q = 6 this is (36 - 4) / 8 = 4, the midpoint.
  auto meet = [f](int q, int p) {
    return ((static_cast<double>(f[q]) + double(q) * q) - (static_cast<double>(f[p]) + double(p) * p)) /
           (2.0 * (q - p));
  };
  int k = 0;
  v[0] = 0;
  z[0] = -1e30;
  z[1] = 1e30;
  for (int q = 1; q < n; ++q) {
    double s = meet(q, v[k]);
    // The new parabola wins before the top one's own stretch begins, so the top one is lowest
    // nowhere and is dropped.
    while (k > 0 && s <= z[k]) {
      --k;
      s = meet(q, v[k]);
    }
    ++k;
    v[k] = q;
    z[k] = s;
    z[k + 1] = 1e30;
  }
  // The bounds in z rise with k, so one forward sweep finds the lowest parabola for each cell and
  // the whole transform stays linear in n.
  k = 0;
  for (int q = 0; q < n; ++q) {
    while (z[k + 1] < q) ++k;
    const float dq = static_cast<float>(q - v[k]);
    d[q] = dq * dq + f[v[k]];
  }
}

// Squared distance, in cells, from every cell to the nearest cell where `source` is true.
void SquaredDistance(const std::vector<uint8_t>& mask, uint8_t source, int w, int h, std::vector<float>& out) {
  const int n = std::max(w, h);
  std::vector<float> f(n), d(n);
  std::vector<double> z(n + 1);
  std::vector<int> v(n);
  out.assign(static_cast<size_t>(w) * h, 0.0f);
  for (int i = 0; i < w * h; ++i) out[i] = mask[i] == source ? 0.0f : kInf;
  // Squared distances add per axis, so columns and then rows give the exact 2D result. A single
  // source 3 columns and 4 rows away leaves 16 after the column pass and 9 + 16 = 25 after the row
  // pass.
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) f[y] = out[y * w + x];
    Transform1D(f.data(), h, d.data(), v.data(), z.data());
    for (int y = 0; y < h; ++y) out[y * w + x] = d[y];
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) f[x] = out[y * w + x];
    Transform1D(f.data(), w, d.data(), v.data(), z.data());
    for (int x = 0; x < w; ++x) out[y * w + x] = d[x];
  }
}

}  // namespace

void NavGrid::Reset(Vec2 origin, float cellSize, int width, int depth) {
  origin_ = origin;
  cellSize_ = cellSize;
  width_ = std::max(0, width);
  depth_ = std::max(0, depth);
  walkableCount_ = 0;
  const size_t n = static_cast<size_t>(width_) * depth_;
  walkable_.assign(n, 0);
  groundY_.assign(n, 0.0f);
  clearance_.assign(n, -cellSize_);
  moves_.assign(n, 0);
}

void NavGrid::SetCell(int x, int z, float groundY) {
  if (x < 0 || z < 0 || x >= width_ || z >= depth_) return;
  const int i = Index(x, z);
  if (walkable_[i] == 0) {
    walkable_[i] = 1;
    ++walkableCount_;
    groundY_[i] = groundY;
  } else {
    // Where polygons overlap in plan, the lowest ground height is kept and the cell is counted
    // once.
    groundY_[i] = std::min(groundY_[i], groundY);
  }
}

void NavGrid::Finish() {
  if (width_ == 0 || depth_ == 0) return;
  // The outer ring stays blocked: neighbour walks never need a bounds check.
  for (int x = 0; x < width_; ++x) {
    for (int z : {0, depth_ - 1}) {
      // Subtracting the flag before clearing it keeps the count right when a cell comes up twice,
      // as in a grid one cell deep.
      walkableCount_ -= walkable_[Index(x, z)];
      walkable_[Index(x, z)] = 0;
    }
  }
  for (int z = 1; z + 1 < depth_; ++z) {
    for (int x : {0, width_ - 1}) {
      walkableCount_ -= walkable_[Index(x, z)];
      walkable_[Index(x, z)] = 0;
    }
  }
  // Pad by one blocked ring so the edge of the grid reads as a wall.
  const int w = width_ + 2;
  const int h = depth_ + 2;
  std::vector<uint8_t> mask(static_cast<size_t>(w) * h, 0);
  for (int z = 0; z < depth_; ++z)
    for (int x = 0; x < width_; ++x) mask[(z + 1) * w + (x + 1)] = walkable_[Index(x, z)];
  for (int z = 1; z + 1 < depth_; ++z) {
    for (int x = 1; x + 1 < width_; ++x) {
      const int i = Index(x, z);
      if (!walkable_[i]) continue;
      const bool px = walkable_[i + 1], nx = walkable_[i - 1], pz = walkable_[i + width_], nz = walkable_[i - width_];
      // Bit n must stand for entry n of kNeighbourDx/Dz. A cell open only toward +x and +z gets 1
      // + 4 = 5, plus 16 if the diagonal between them is open too.
      uint8_t m = static_cast<uint8_t>(px | (nx << 1) | (pz << 2) | (nz << 3));
      if (px && pz && walkable_[i + width_ + 1]) m |= 16;
      if (nx && pz && walkable_[i + width_ - 1]) m |= 32;
      if (px && nz && walkable_[i - width_ + 1]) m |= 64;
      if (nx && nz && walkable_[i - width_ - 1]) m |= 128;
      moves_[i] = m;
    }
  }
  std::vector<float> toBlocked, toWalkable;
  SquaredDistance(mask, 0, w, h, toBlocked);
  SquaredDistance(mask, 1, w, h, toWalkable);
  // Distances run between cell centres, while the edge lies halfway between a walkable and a
  // blocked cell. With 0.5 unit cells, the two sides of an edge get 0.25 and -0.25, so blending
  // them crosses zero on the edge.
  const float half = 0.5f * cellSize_;
  for (int z = 0; z < depth_; ++z) {
    for (int x = 0; x < width_; ++x) {
      const int pi = (z + 1) * w + (x + 1);
      const int i = Index(x, z);
      if (walkable_[i] != 0) {
        clearance_[i] = std::sqrt(toBlocked[pi]) * cellSize_ - half;
      } else {
        // With no walkable cell at all the distance is still near kInf; the padded width plus
        // depth replaces it as a finite stand for "far outside".
        const float d = toWalkable[pi] >= kInf * 0.5f ? static_cast<float>(w + h) : std::sqrt(toWalkable[pi]);
        clearance_[i] = -(d * cellSize_ - half);
      }
    }
  }
}

bool NavGrid::CellAt(Vec2 p, int& x, int& z) const {
  if (width_ == 0) return false;
  const float fx = (p.x - origin_.x) / cellSize_;
  const float fz = (p.y - origin_.y) / cellSize_;
  // Tested before the casts, because truncation would turn -0.3 into cell 0. The negated form also
  // turns away NaN.
  if (!(fx >= 0.0f && fz >= 0.0f)) return false;
  x = static_cast<int>(fx);
  z = static_cast<int>(fz);
  return x < width_ && z < depth_;
}

bool NavGrid::IsWalkable(Vec2 p) const {
  int x = 0, z = 0;
  return CellAt(p, x, z) && walkable_[Index(x, z)] != 0;
}

bool NavGrid::LineWalkable(Vec2 a, Vec2 b) const {
  // Walk the cells the segment crosses, in order (grid traversal, no sampling gaps).
  int x = 0, z = 0, ex = 0, ez = 0;
  if (!CellAt(a, x, z) || !CellAt(b, ex, ez)) return false;
  const float fx = (a.x - origin_.x) / cellSize_, fz = (a.y - origin_.y) / cellSize_;
  const float dx = (b.x - a.x) / cellSize_, dz = (b.y - a.y) / cellSize_;
  const int sx = dx > 0.0f ? 1 : -1, sz = dz > 0.0f ? 1 : -1;
  const float inf = 1e30f;
  // Steps are measured as shares of the segment: crossing one cell along x uses up 1 / |dx| of it.
  // An axis without movement gets a huge value and is not chosen while the other axis moves.
  const float stepX = dx != 0.0f ? std::abs(1.0f / dx) : inf;
  const float stepZ = dz != 0.0f ? std::abs(1.0f / dz) : inf;
  float nextX = dx != 0.0f ? (sx > 0 ? (std::floor(fx) + 1.0f - fx) : (fx - std::floor(fx))) * stepX : inf;
  float nextZ = dz != 0.0f ? (sz > 0 ? (std::floor(fz) + 1.0f - fz) : (fz - std::floor(fz))) * stepZ : inf;
  // The walk needs one step per column and row between the end cells; the bound stops it if
  // rounding makes it miss the end cell.
  for (int guard = std::abs(ex - x) + std::abs(ez - z) + 2; guard > 0; --guard) {
    if (walkable_[Index(x, z)] == 0) return false;
    if (x == ex && z == ez) return true;
    if (nextX < nextZ) {
      x += sx;
      nextX += stepX;
    } else {
      z += sz;
      nextZ += stepZ;
    }
    if (x < 0 || z < 0 || x >= width_ || z >= depth_) return false;
  }
  return walkable_[Index(ex, ez)] != 0;
}

float NavGrid::Value(int x, int z) const {
  if (x >= 0 && z >= 0 && x < width_ && z < depth_) return clearance_[Index(x, z)];
  // Beyond the border: one cell further out per cell away from the edge.
  const int cx = std::clamp(x, 0, width_ - 1);
  const int cz = std::clamp(z, 0, depth_ - 1);
  // The edge value is at most minus half a cell, so outside points read as blocked even if the
  // border cell were walkable.
  const float edge = std::min(clearance_[Index(cx, cz)], -0.5f * cellSize_);
  return edge - static_cast<float>(std::abs(x - cx) + std::abs(z - cz)) * cellSize_;
}

float NavGrid::Clearance(Vec2 p, Vec2* gradient) const {
  if (width_ == 0) {
    if (gradient) *gradient = Vec2(0.0f);
    return -kInf;
  }
  const float fx = (p.x - origin_.x) / cellSize_ - 0.5f;
  const float fz = (p.y - origin_.y) / cellSize_ - 0.5f;
  const float flx = std::floor(fx);
  const float flz = std::floor(fz);
  // Clamping before the cast keeps far points within int range. The fractions below may then leave
  // 0..1, which extends the border slope outward so distant points still get a gradient toward the
  // grid.
  const int x0 = static_cast<int>(std::clamp(flx, -2.0f, static_cast<float>(width_ + 1)));
  const int z0 = static_cast<int>(std::clamp(flz, -2.0f, static_cast<float>(depth_ + 1)));
  const float tx = fx - static_cast<float>(x0);
  const float tz = fz - static_cast<float>(z0);
  float v00, v10, v01, v11;
  if (x0 >= 0 && z0 >= 0 && x0 + 1 < width_ && z0 + 1 < depth_) {
    const float* row = &clearance_[Index(x0, z0)];
    v00 = row[0];
    v10 = row[1];
    v01 = row[width_];
    v11 = row[width_ + 1];
  } else {
    v00 = Value(x0, z0);
    v10 = Value(x0 + 1, z0);
    v01 = Value(x0, z0 + 1);
    v11 = Value(x0 + 1, z0 + 1);
  }
  const float a = v00 + (v10 - v00) * tx;
  const float b = v01 + (v11 - v01) * tx;
  if (gradient) {
    gradient->x = ((v10 - v00) + ((v11 - v01) - (v10 - v00)) * tz) / cellSize_;
    gradient->y = (b - a) / cellSize_;
  }
  return a + (b - a) * tz;
}

float NavGrid::GroundY(Vec2 p, float fallback) const {
  int x = 0, z = 0;
  if (!CellAt(p, x, z)) return fallback;
  const int i = Index(x, z);
  // A blocked cell borrows the height of the first walkable neighbour in scan order, starting at
  // the lower z and x.
  if (walkable_[i] != 0) return groundY_[i];
  // Standing on the rim between cells: take a walkable neighbour.
  for (int dz = -1; dz <= 1; ++dz)
    for (int dx = -1; dx <= 1; ++dx)
      if (IsWalkableCell(x + dx, z + dz)) return groundY_[Index(x + dx, z + dz)];
  return fallback;
}

bool NavGrid::Constrain(Vec2& p, Vec2& normal) const {
  if (width_ == 0) return false;
  {
    // Clearance changes by at most one cell per cell, so a cell this clear has no wall in reach
    // of the bilinear samples around p.
    int x = 0, z = 0;
    if (CellAt(p, x, z) && clearance_[Index(x, z)] > 1.5f * cellSize_) return false;
  }
  bool moved = false;
  // The field is only piecewise linear, so a couple of projections settle it.
  for (int i = 0; i < 3; ++i) {
    Vec2 g;
    const float c = Clearance(p, &g);
    if (c >= 0.0f) break;
    const float len = std::sqrt(g.x * g.x + g.y * g.y);
    // On a flat spot there is no direction to follow, so p stays where the last projection left
    // it.
    if (len < 1e-6f) break;
    // The step is depth divided by slope: 0.2 outside at slope 1 moves 0.201. The slope is held to
    // at least 0.5, so a flattened stretch of the field cannot throw the point further than about
    // twice its depth.
    const Vec2 n = g / len;
    // a small overshoot keeps the point inside after float rounding
    p += n * (-c / std::max(len, 0.5f) + 1e-3f);
    normal = n;
    moved = true;
  }
  return moved;
}

}  // namespace engine
