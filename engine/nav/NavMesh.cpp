/*
 * Turns ground triangles and obstacle volumes into a Detour navigation mesh by way of Recast, then
 * answers nearest-point and path queries on it. NavBuildInput gathers the geometry; Build checks
 * it, rasterises it, carves out the obstacles, shrinks the area by the agent radius, traces
 * polygons and hands them to Detour as a single tile. Build then samples those polygons into the
 * steering grid, so both describe the same ground. The Detour objects live in Impl and are
 * replaced together, and a failed Build leaves everything empty. Queries return default results
 * until a Build succeeds.
 */
#include "engine/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

// Longest polygon corridor a path query can return. A longer route is cut at its far end, and
// FindPath then reports it as not complete.
constexpr int kMaxPathPolys = 512;
// Size of the search node pool. A search that runs out of nodes ends with a partial path toward
// the goal.
constexpr int kQueryNodes = 4096;

template <class T, void (*Free)(T*)>
struct RecastDeleter {
  // The free function is part of the type, so the smart pointers store no extra pointer and each
  // early return in Build releases what was allocated so far.
  void operator()(T* p) const { Free(p); }
};
using HeightfieldPtr = std::unique_ptr<rcHeightfield, RecastDeleter<rcHeightfield, rcFreeHeightField>>;
using CompactPtr = std::unique_ptr<rcCompactHeightfield, RecastDeleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourPtr = std::unique_ptr<rcContourSet, RecastDeleter<rcContourSet, rcFreeContourSet>>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, RecastDeleter<rcPolyMesh, rcFreePolyMesh>>;
using DetailPtr = std::unique_ptr<rcPolyMeshDetail, RecastDeleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// Build messages stay quiet; failures are reported through the returned error text.
class QuietContext : public rcContext {
 public:
  QuietContext() : rcContext(false) {}
};

// Footprint of a set of points on the ground plane (convex hull, counter-clockwise seen from above).
int ConvexHullXZ(std::array<Vec2, 16>& pts, int n, std::array<Vec2, 17>& hull) {
  // Sorting by x and then z lets one pass forward build one side of the hull and one pass back
  // build the other.
  std::sort(pts.begin(), pts.begin() + n, [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  auto cross = [](Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
  int k = 0;
  for (int i = 0; i < n; ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f) --k;
    hull[k++] = pts[i];
  }
  // The bound t protects the finished first chain from being popped by the second.
  for (int i = n - 2, t = k + 1; i >= 0; --i) {
    while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f) --k;
    hull[k++] = pts[i];
  }
  // The second pass ends on the starting point again, so that duplicate is not counted. This is
  // also why the hull array has room for one point more than the input. Points on one line give
  // fewer than 3, which callers must check.
  return std::max(0, k - 1);
}

void BoxCorners(const NavBox& box, std::array<Vec3, 8>& corners) {
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of the index pick the + side on x, y and z, so corner 6 is (-, +, +).
    // kBoxTris depends on this numbering.
    const Vec3 s((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
    corners[i] = box.center + box.rotation * (s * box.halfExtents);
  }
}

// Triangles of a box in the index order used by AddGroundBox and the obstacle rasteriser.
constexpr int kBoxTris[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                                 {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};

bool PointInPolyXZ(const float* verts, int n, float x, float z) {
  bool inside = false;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    const float* vi = &verts[i * 3];
    const float* vj = &verts[j * 3];
    // Even-odd test: each edge crossed on the way toward +x flips the result. Comparing with > on
    // both ends counts a shared vertex once and skips edges of constant z, which would otherwise
    // divide by zero.
    if (((vi[2] > z) != (vj[2] > z)) && (x < (vj[0] - vi[0]) * (z - vi[2]) / (vj[2] - vi[2]) + vi[0])) inside = !inside;
  }
  return inside;
}

}  // namespace

struct NavMesh::Impl {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  // Scratch space that the const FindPath writes to, so path queries on one mesh must not run at
  // the same time.
  mutable std::array<dtPolyRef, kMaxPathPolys> pathPolys{};
  mutable std::array<float, 3 * 64> straight{};

  ~Impl() { Release(); }
  void Release() {
    // The query holds a pointer to the mesh, so it goes first. Nulling both makes a repeated
    // Release harmless.
    if (query) dtFreeNavMeshQuery(query);
    if (mesh) dtFreeNavMesh(mesh);
    query = nullptr;
    mesh = nullptr;
  }
};

void NavBuildInput::AddGroundQuad(Vec3 center, Vec2 size) {
  const uint32_t base = static_cast<uint32_t>(groundVertices.size());
  const Vec3 hx(size.x * 0.5f, 0.0f, 0.0f);
  const Vec3 hz(0.0f, 0.0f, size.y * 0.5f);
  groundVertices.push_back(center - hx - hz);
  groundVertices.push_back(center + hx - hz);
  groundVertices.push_back(center + hx + hz);
  groundVertices.push_back(center - hx + hz);
  // This winding makes the normals point up (+y). The other way round, the slope test in Build
  // would mark the quad as unwalkable.
  for (uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u}) groundIndices.push_back(base + i);
}

void NavBuildInput::AddGroundBox(const NavBox& box) {
  std::array<Vec3, 8> c;
  BoxCorners(box, c);
  const uint32_t base = static_cast<uint32_t>(groundVertices.size());
  groundVertices.insert(groundVertices.end(), c.begin(), c.end());
  // Steep sides and the bottom fall out of the walkable slope test; only the top stays.
  for (const auto& t : kBoxTris)
    for (int k = 0; k < 3; ++k) groundIndices.push_back(base + static_cast<uint32_t>(t[k]));
}

void NavBuildInput::AddGroundTriangles(std::span<const Vec3> vertices, std::span<const uint32_t> indices) {
  const uint32_t base = static_cast<uint32_t>(groundVertices.size());
  groundVertices.insert(groundVertices.end(), vertices.begin(), vertices.end());
  // Indices are relative to the caller's own vertices and are shifted past those already stored.
  // Their range is checked later, in Build.
  for (uint32_t i : indices) groundIndices.push_back(base + i);
}

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl type.
NavMesh::~NavMesh() = default;

void NavMesh::Clear() {
  impl_->Release();
  grid_.Reset(Vec2(0.0f), settings_.gridCellSize, 0, 0);
}

bool NavMesh::IsBuilt() const { return impl_->mesh != nullptr; }

// Borrowed pointer: the next Clear or Build frees the mesh behind it.
const void* NavMesh::DetourMesh() const { return impl_->mesh; }

int NavMesh::PolygonCount() const {
  if (!impl_->mesh) return 0;
  const dtNavMesh* m = impl_->mesh;
  int count = 0;
  for (int i = 0; i < m->getMaxTiles(); ++i) {
    // Tile slots that hold no data have a null header.
    const dtMeshTile* tile = m->getTile(i);
    if (tile && tile->header) count += tile->header->polyCount;
  }
  return count;
}

// Counts polygons that Detour's default filter would refuse, since it wants at least one matching
// flag. Build gives each polygon kWalkableFlag.
int NavMesh::PolygonsWithoutFlags() const {
  if (!impl_->mesh) return 0;
  const dtNavMesh* m = impl_->mesh;
  int count = 0;
  for (int i = 0; i < m->getMaxTiles(); ++i) {
    const dtMeshTile* tile = m->getTile(i);
    if (!tile || !tile->header) continue;
    for (int p = 0; p < tile->header->polyCount; ++p)
      if (tile->polys[p].flags == 0) ++count;
  }
  return count;
}

bool NavMesh::Build(const NavBuildInput& input, const NavBuildSettings& s, std::string* error) {
  // The old mesh goes first, so a Build that fails does not leave the earlier one in use.
  Clear();
  settings_ = s;
  auto fail = [&](const char* what) {
    if (error) *error = what;
    Clear();
    return false;
  };
  if (input.groundVertices.empty() || input.groundIndices.size() < 3 || input.groundIndices.size() % 3 != 0)
    return fail("navigation mesh: no walkable ground triangles (indices must come in threes)");
  for (uint32_t i : input.groundIndices)
    if (i >= input.groundVertices.size()) return fail("navigation mesh: a ground triangle index is out of range");
  // Written as !(x > 0) so that NaN sizes are refused as well as zero and negative ones.
  if (!(s.cellSize > 0.0f) || !(s.cellHeight > 0.0f) || !(s.gridCellSize > 0.0f) || s.agentRadius < 0.0f)
    return fail("navigation mesh: cell sizes must be > 0 and the agent radius >= 0");

  QuietContext ctx;
  const int nv = static_cast<int>(input.groundVertices.size());
  const int nt = static_cast<int>(input.groundIndices.size() / 3);
  std::vector<float> verts(static_cast<size_t>(nv) * 3);
  for (int i = 0; i < nv; ++i) std::memcpy(&verts[i * 3], &input.groundVertices[i].x, sizeof(float) * 3);
  std::vector<int> tris(input.groundIndices.begin(), input.groundIndices.end());

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlopeDegrees;
  // Recast takes these limits in whole cells. Height and radius round up and climb rounds down, so
  // rounding errs toward less walkable ground. A height of 2 with 0.3 cells needs 7 layers, while
  // a climb of 0.4 allows 1.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
  // The small offset absorbs float error: a ratio that lands just above 3 stays at 3 cells instead
  // of becoming 4.
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize - 1e-4f));
  cfg.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
  cfg.maxSimplificationError = 1.3f;
  // Converts square units to cells: an area of 4 with 0.5 unit cells becomes 16.
  cfg.minRegionArea = static_cast<int>(s.minIslandArea / (s.cellSize * s.cellSize));
  cfg.mergeRegionArea = 400;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = s.cellSize * 6.0f;
  cfg.detailSampleMaxError = s.cellHeight;
  rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
  // Room above the ground for obstacles and for the clearance test.
  float top = cfg.bmax[1];
  for (const NavBox& b : input.obstacleBoxes) {
    std::array<Vec3, 8> c;
    BoxCorners(b, c);
    for (const Vec3& p : c) top = std::max(top, p.y);
  }
  for (const NavCylinder& c : input.obstacleCylinders) top = std::max(top, c.center.y + c.halfHeight);
  // Recast clips to these bounds, so the top must cover the tallest obstacle and leave an agent's
  // height above the highest ground. Sideways the bounds come from the ground alone, and obstacle
  // parts beyond it are cut off.
  cfg.bmax[1] = std::max(top, cfg.bmax[1] + s.agentHeight) + s.cellHeight;
  cfg.bmin[1] -= s.cellHeight;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  if (cfg.width <= 0 || cfg.height <= 0) return fail("navigation mesh: the ground has no extent on the ground plane");
  // Widened before multiplying, since the product of two large int sizes could overflow before the
  // comparison.
  if (static_cast<long long>(cfg.width) * cfg.height > 16'000'000LL)
    return fail("navigation mesh: the ground is too large for the cell size (more than 16 million cells)");

  HeightfieldPtr hf(rcAllocHeightfield());
  if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail("navigation mesh: out of memory for the height field");
  std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
  // Areas start at 0, the null area, and only triangles within the slope limit are marked
  // walkable. The rest are still rasterised and act as solid matter.
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt, areas.data());
  if (!rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *hf, cfg.walkableClimb))
    return fail("navigation mesh: rasterising the ground failed");

  // Obstacles go in as solid, unwalkable volume (so their tops never become walkable) and their
  // footprints are cleared again after the filters below, which could otherwise re-admit low ones.
  struct Footprint {
    std::array<float, 17 * 3> verts;
    int count;
    float ymin, ymax;
  };
  std::vector<Footprint> footprints;
  footprints.reserve(input.obstacleBoxes.size() + input.obstacleCylinders.size());
  std::vector<float> obstacleVerts;
  std::vector<int> obstacleTris;
  // Rasterises one closed convex solid and records its outline for the later clearing. The fixed
  // arrays limit it to 16 points, which is what a cylinder prism uses.
  auto addSolid = [&](const Vec3* pts, int count, const int(*triangles)[3], int triCount) {
    obstacleVerts.clear();
    obstacleTris.clear();
    for (int i = 0; i < count; ++i) obstacleVerts.insert(obstacleVerts.end(), {pts[i].x, pts[i].y, pts[i].z});
    for (int t = 0; t < triCount; ++t)
      obstacleTris.insert(obstacleTris.end(), {triangles[t][0], triangles[t][1], triangles[t][2]});
    std::vector<unsigned char> nullAreas(static_cast<size_t>(triCount), RC_NULL_AREA);
    // Merge threshold 0: a low obstacle's top must not take over the walkable flag of the ground below.
    rcRasterizeTriangles(&ctx, obstacleVerts.data(), count, obstacleTris.data(), nullAreas.data(), triCount, *hf, 0);
    Footprint fp{};
    std::array<Vec2, 16> flat;
    std::array<Vec2, 17> hull;
    fp.ymin = pts[0].y;
    fp.ymax = pts[0].y;
    for (int i = 0; i < count; ++i) {
      flat[i] = Vec2(pts[i].x, pts[i].z);
      fp.ymin = std::min(fp.ymin, pts[i].y);
      fp.ymax = std::max(fp.ymax, pts[i].y);
    }
    fp.count = ConvexHullXZ(flat, count, hull);
    for (int i = 0; i < fp.count; ++i) {
      fp.verts[i * 3 + 0] = hull[i].x;
      fp.verts[i * 3 + 1] = fp.ymin;
      fp.verts[i * 3 + 2] = hull[i].y;
    }
    // A solid with no area seen from above has no outline to clear, so it only remains as
    // rasterised volume.
    if (fp.count >= 3) footprints.push_back(fp);
  };
  for (const NavBox& b : input.obstacleBoxes) {
    std::array<Vec3, 8> c;
    BoxCorners(b, c);
    addSolid(c.data(), 8, kBoxTris, 12);
  }
  for (const NavCylinder& cyl : input.obstacleCylinders) {
    // A prism with 8 sides that encloses the circle.
    constexpr int kSides = 8;
    // Dividing by the cosine of half a side's angle puts the middle of each side on the circle. A
    // radius of 1 gives corners at about 1.082.
    const float r = cyl.radius / std::cos(3.14159265f / kSides);
    std::array<Vec3, 16> p;
    for (int i = 0; i < kSides; ++i) {
      // The half step turns the prism so that flat sides, not corners, face the x and z axes.
      const float a = 6.2831853f * (static_cast<float>(i) + 0.5f) / kSides;
      const Vec3 off(std::cos(a) * r, 0.0f, std::sin(a) * r);
      p[i] = cyl.center + off - Vec3(0.0f, cyl.halfHeight, 0.0f);
      p[i + kSides] = cyl.center + off + Vec3(0.0f, cyl.halfHeight, 0.0f);
    }
    // Two triangles per side plus two fans of kSides - 2 for the caps: 16 + 12 = 28 = 4 * 8 - 4.
    int t[4 * kSides - 4][3];
    int n = 0;
    for (int i = 0; i < kSides; ++i) {
      const int j = (i + 1) % kSides;
      t[n][0] = i, t[n][1] = j, t[n][2] = j + kSides, ++n;
      t[n][0] = i, t[n][1] = j + kSides, t[n][2] = i + kSides, ++n;
    }
    for (int i = 1; i + 1 < kSides; ++i) {
      t[n][0] = 0, t[n][1] = i + 1, t[n][2] = i, ++n;
      t[n][0] = kSides, t[n][1] = kSides + i, t[n][2] = kSides + i + 1, ++n;
    }
    addSolid(p.data(), 2 * kSides, t, n);
  }

  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

  CompactPtr chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
    return fail("navigation mesh: building the compact height field failed");
  // The compact field has taken over, so the larger height field is freed before the remaining
  // stages allocate.
  hf.reset();
  // Must come before the erosion, so that the agent radius is also kept from obstacles. The height
  // range limits the clearing to nearby floors: a box from 0 to 1 with climb 0.4 and cell height
  // 0.2 clears ground between -0.4 and 1.2, and a storey above stays walkable.
  for (const Footprint& fp : footprints)
    rcMarkConvexPolyArea(&ctx, fp.verts.data(), fp.count, fp.ymin - s.agentMaxClimb, fp.ymax + s.cellHeight,
                         RC_NULL_AREA, *chf);
  // Shrinks the area by the agent radius, so the polygons describe where an agent's centre may
  // stand and paths can treat it as a point.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
    return fail("navigation mesh: eroding the walkable area failed");
  // rcBuildRegions grows its regions from this distance field, so it has to be built first.
  if (!rcBuildDistanceField(&ctx, *chf)) return fail("navigation mesh: building the distance field failed");
  if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
    return fail("navigation mesh: building regions failed");
  ContourPtr cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return fail("navigation mesh: building contours failed");
  PolyMeshPtr pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
    return fail("navigation mesh: building polygons failed");
  DetailPtr dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return fail("navigation mesh: building the detail mesh failed");
  if (pmesh->npolys == 0)
    return fail("navigation mesh: no walkable area is left once obstacles and clearance are taken out");
  // Polygons refer to vertices by 16-bit index and 0xffff marks an unused entry. Checking here
  // gives a clear message before Detour refuses the data.
  if (pmesh->nverts >= 0xffff) return fail("navigation mesh: too many vertices for one tile");

  // Detour's default filter only accepts polygons with a flag it includes: never leave one at 0.
  for (int i = 0; i < pmesh->npolys; ++i) {
    pmesh->flags[i] = kWalkableFlag;
    if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->areas[i] = 0;
  }

  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // Detour takes these three in world units, unlike the cell counts in cfg.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) return fail("navigation mesh: creating the Detour data failed");
  impl_->mesh = dtAllocNavMesh();
  // With DT_TILE_FREE_DATA the mesh owns the buffer once init succeeds. Until then it belongs to
  // this function, which is why the failure branch frees it.
  if (!impl_->mesh || dtStatusFailed(impl_->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);
    return fail("navigation mesh: initialising the Detour mesh failed");
  }
  impl_->query = dtAllocNavMeshQuery();
  if (!impl_->query || dtStatusFailed(impl_->query->init(impl_->mesh, kQueryNodes)))
    return fail("navigation mesh: initialising the Detour query failed");

  // The steering grid: a cell is walkable when its centre lies on a polygon.
  const float gcs = s.gridCellSize;
  // One extra cell on each side, because Finish blocks the outer ring and would otherwise eat into
  // walkable ground. An extent of 10 with 0.5 unit cells gives 20 + 2 = 22 cells.
  const Vec2 origin(pmesh->bmin[0] - gcs, pmesh->bmin[2] - gcs);
  const int gw = static_cast<int>(std::ceil((pmesh->bmax[0] - pmesh->bmin[0]) / gcs)) + 2;
  const int gd = static_cast<int>(std::ceil((pmesh->bmax[2] - pmesh->bmin[2]) / gcs)) + 2;
  grid_.Reset(origin, gcs, gw, gd);
  const dtNavMesh* m = impl_->mesh;
  const dtMeshTile* tile = m->getTile(0);
  const dtPolyRef base = m->getPolyRefBase(tile);
  std::array<float, 3 * DT_VERTS_PER_POLYGON> pv;
  for (int p = 0; p < tile->header->polyCount; ++p) {
    const dtPoly& poly = tile->polys[p];
    if (poly.getType() != DT_POLYTYPE_GROUND) continue;
    float minx = 1e30f, maxx = -1e30f, minz = 1e30f, maxz = -1e30f;
    for (int v = 0; v < poly.vertCount; ++v) {
      const float* src = &tile->verts[poly.verts[v] * 3];
      std::memcpy(&pv[v * 3], src, sizeof(float) * 3);
      minx = std::min(minx, src[0]), maxx = std::max(maxx, src[0]);
      minz = std::min(minz, src[2]), maxz = std::max(maxz, src[2]);
    }
    // Cell centres sit at x + 0.5, hence the shift. Rounding outward may take in a cell too many,
    // which the point test then rejects: an edge 1.0 from the origin with 0.5 cells starts at cell
    // 1, whose centre at 0.75 is outside.
    const int x0 = std::max(0, static_cast<int>(std::floor((minx - origin.x) / gcs - 0.5f)));
    const int x1 = std::min(gw - 1, static_cast<int>(std::ceil((maxx - origin.x) / gcs - 0.5f)));
    const int z0 = std::max(0, static_cast<int>(std::floor((minz - origin.y) / gcs - 0.5f)));
    const int z1 = std::min(gd - 1, static_cast<int>(std::ceil((maxz - origin.y) / gcs - 0.5f)));
    for (int z = z0; z <= z1; ++z) {
      for (int x = x0; x <= x1; ++x) {
        const Vec2 c = grid_.CellCenter(x, z);
        if (!PointInPolyXZ(pv.data(), poly.vertCount, c.x, c.y)) continue;
        float pos[3] = {c.x, pv[1], c.y};
        // Falls back to the first vertex's height if Detour finds no height at this point.
        float h = pv[1];
        // A polygon reference is the tile's base reference combined with the polygon's index.
        impl_->query->getPolyHeight(base | static_cast<dtPolyRef>(p), pos, &h);
        grid_.SetCell(x, z, h);
      }
    }
  }
  grid_.Finish();
  if (error) error->clear();
  return true;
}

NavPoint NavMesh::FindNearestPoint(Vec3 point, float maxDistance) const {
  NavPoint result;
  if (!impl_->query || !(maxDistance >= 0.0f)) return result;
  const float ext[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  float nearest[3];
  // Finding nothing in the box still counts as success in Detour and leaves ref at 0, so both are
  // tested.
  if (dtStatusFailed(impl_->query->findNearestPoly(&point.x, ext, &impl_->filter, &ref, nearest)) || ref == 0)
    return result;
  const Vec3 p(nearest[0], nearest[1], nearest[2]);
  // The search volume is a box, while the limit is a distance. A point offset by (3, 0, 3) lies
  // within a box of 4 but is about 4.24 away and is refused.
  if (glm::dot(p - point, p - point) > maxDistance * maxDistance) return result;
  result.found = true;
  result.position = p;
  return result;
}

NavPathResult NavMesh::FindPath(Vec3 start, Vec3 end, std::span<Vec3> corners, float snapDistance) const {
  NavPathResult result;
  Impl& im = *impl_;
  if (!im.query || corners.empty()) return result;
  const float ext[3] = {snapDistance, snapDistance, snapDistance};
  dtPolyRef startRef = 0, endRef = 0;
  float s[3], e[3];
  // Both ends are snapped to the mesh first; if either has no polygon within snapDistance, the
  // result stays empty.
  if (dtStatusFailed(im.query->findNearestPoly(&start.x, ext, &im.filter, &startRef, s)) || startRef == 0)
    return result;
  if (dtStatusFailed(im.query->findNearestPoly(&end.x, ext, &im.filter, &endRef, e)) || endRef == 0) return result;
  int npolys = 0;
  const dtStatus st =
      im.query->findPath(startRef, endRef, s, e, &im.filter, im.pathPolys.data(), &npolys, kMaxPathPolys);
  if (dtStatusFailed(st) || npolys == 0) return result;
  result.complete = im.pathPolys[npolys - 1] == endRef && !dtStatusDetail(st, DT_PARTIAL_RESULT);
  // The goal was not reached, so the end moves to the closest point on the last polygon that was.
  // The corners then lead as near to the goal as the corridor goes.
  if (!result.complete) im.query->closestPointOnPoly(im.pathPolys[npolys - 1], e, e, nullptr);
  // One more than the caller's room, because the start takes the first slot, and no more than the
  // 64 points the scratch buffer holds. A span of 32 asks for 33.
  const int maxCorners = std::min<int>(static_cast<int>(corners.size()) + 1, static_cast<int>(im.straight.size() / 3));
  int n = 0;
  if (dtStatusFailed(im.query->findStraightPath(s, e, im.pathPolys.data(), npolys, im.straight.data(), nullptr, nullptr,
                                                &n, maxCorners)))
    return NavPathResult{};
  // The first straight-path point is the start itself.
  int out = 0;
  for (int i = 1; i < n && out < static_cast<int>(corners.size()); ++i)
    corners[out++] = Vec3(im.straight[i * 3], im.straight[i * 3 + 1], im.straight[i * 3 + 2]);
  // When start and end coincide the straight path has only its start point. The end is then
  // returned, so a successful query has at least one corner.
  if (out == 0) corners[out++] = Vec3(e[0], e[1], e[2]);
  result.cornerCount = out;
  const Vec3 last = corners[out - 1];
  // Compares with the end actually aimed for, so this reports corners that did not fit and not an
  // unreachable goal, which shows in complete. Height is left out of the comparison.
  result.truncated = std::abs(last.x - e[0]) + std::abs(last.z - e[2]) > 1e-3f;
  return result;
}

}  // namespace engine
