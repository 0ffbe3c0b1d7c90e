/*
 * Rebuilds the crowd grid's lookup data from its dense member array. One pass finds the bounds and
 * largest reach, these set the cell size and counts, and a counting sort then copies the members
 * out cell by cell. ForEach runs this when a change has left the grid dirty.
 */
#include "engine/physics/simulation/CrowdGrid.h"

#include <algorithm>
#include <limits>

namespace engine::physics::detail {

void CrowdGrid::Sort() {
  dirty_ = false;
  const size_t n = members_.size();
  sorted_.resize(n);
  cellOf_.resize(n);
  float minX = std::numeric_limits<float>::infinity(), minZ = minX;
  float maxX = -minX, maxZ = -minX;
  maxReach_ = 0.0f;
  for (const Entry& e : members_) {
    // Written so that NaN coordinates take no part in the bounds.
    if (e.centre.x < minX) minX = e.centre.x;
    if (e.centre.x > maxX) maxX = e.centre.x;
    if (e.centre.z < minZ) minZ = e.centre.z;
    if (e.centre.z > maxZ) maxZ = e.centre.z;
    if (e.reach > maxReach_) maxReach_ = e.reach;
  }
  // With no members, or only NaN on an axis, the bounds are still inverted; zeros give that axis
  // one cell.
  if (!(minX <= maxX)) minX = maxX = 0.0f;
  if (!(minZ <= maxZ)) minZ = maxZ = 0.0f;
  float cell = kCell;
  // An extent of 1000 makes 500 cells at size 2, over the limit of 255, then 250 at size 4, which
  // is kept.
  const float extent = std::max(maxX - minX, maxZ - minZ);
  while (extent / cell >= static_cast<float>(kMaxCellsPerAxis - 1) && cell < 1e30f) cell *= 2.0f;
  invCell_ = 1.0f / cell;
  originX_ = minX;
  originZ_ = minZ;
  nx_ = std::clamp(static_cast<int>((maxX - minX) * invCell_) + 1, 1, kMaxCellsPerAxis);
  nz_ = std::clamp(static_cast<int>((maxZ - minZ) * invCell_) + 1, 1, kMaxCellsPerAxis);
  const size_t cells = static_cast<size_t>(nx_) * static_cast<size_t>(nz_);
  cellStart_.assign(cells + 1, 0);
  for (size_t i = 0; i < n; ++i) {
    const Vec3 c = members_[i].centre;
    const auto cellIndex = static_cast<uint32_t>(CellZ(c.z) * nx_ + CellX(c.x));
    cellOf_[i] = cellIndex;
    ++cellStart_[cellIndex + 1];
  }
  // Counts sit one place up, so summing yields starts: cells holding 2, 0 and 3 members turn
  // 0,2,0,3 into 0,2,2,5.
  for (size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
  // Placing advances each cell's start to its end; shifting them back by one cell restores them.
  for (size_t i = 0; i < n; ++i) sorted_[cellStart_[cellOf_[i]]++] = members_[i];
  for (size_t c = cells; c > 0; --c) cellStart_[c] = cellStart_[c - 1];
  cellStart_[0] = 0;
}

}  // namespace engine::physics::detail
