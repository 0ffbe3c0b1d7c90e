#pragma once
// Navigation mesh: built once from the level's walkable ground and its obstacles, then queried.
//
// The build rasterises the walkable triangles, carves every obstacle out of them (an obstacle's
// top is never walkable, whatever its height), shrinks the walkable area by the agent radius from
// walls and obstacles, and keeps the result both as a Detour mesh (nearest points, paths) and as
// a uniform grid (NavGrid) that the crowd steers on. Every polygon carries the walkable flag, so
// the default query filter sees all of them.
//
// Recast and Detour stay inside NavMesh.cpp. A NavMesh is not copyable; it is not thread-safe
// (queries share one scratch buffer).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavGrid.h"

namespace engine {

struct NavBuildSettings {
  float cellSize = 0.2f;       // voxel size on the ground plane, units (0.05 .. 2)
  float cellHeight = 0.1f;     // voxel size in height, units
  float agentRadius = 0.4f;    // walkable area keeps this clearance from walls and obstacles
  float agentHeight = 2.0f;    // ground under a lower ceiling is not walkable
  float agentMaxClimb = 0.4f;  // steps up to this height are walkable
  float agentMaxSlopeDegrees = 45.0f;
  float minIslandArea = 1.0f;  // walkable islands smaller than this (square units) are dropped
  float gridCellSize = 0.5f;   // cell of the crowd's steering grid, units
};

// An obstacle block: a box with its centre, half sizes along its own axes, and rotation.
struct NavBox {
  Vec3 center{0.0f};
  Vec3 halfExtents{0.5f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// An upright cylinder obstacle (also the footprint used for spheres and capsules).
struct NavCylinder {
  Vec3 center{0.0f};
  float radius = 0.5f;
  float halfHeight = 0.5f;
};

// Everything a build needs. Ground is a triangle soup: indices in threes, counter-clockwise or
// clockwise (only the slope matters). Obstacles only carve; they never add walkable ground.
struct NavBuildInput {
  std::vector<Vec3> groundVertices;
  std::vector<uint32_t> groundIndices;
  std::vector<NavBox> obstacleBoxes;
  std::vector<NavCylinder> obstacleCylinders;

  // Adds a flat rectangle of walkable ground, centred at `center`, sized along X and Z.
  void AddGroundQuad(Vec3 center, Vec2 size);
  // Adds the upper face of a (rotated) box as walkable ground, e.g. a floor collider.
  void AddGroundBox(const NavBox& box);
  void AddGroundTriangles(std::span<const Vec3> vertices, std::span<const uint32_t> indices);
};

struct NavPoint {
  bool found = false;
  Vec3 position{0.0f};
};

struct NavPathResult {
  int cornerCount = 0;     // corners written, the first one after the start; 0 when no path
  bool complete = false;   // false when the destination is unreachable: the path ends as near as it gets
  bool truncated = false;  // more corners than fit: plan again from the last one
};

class NavMesh {
 public:
  static constexpr uint16_t kWalkableFlag = 1;

  NavMesh();
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // Replaces any previous mesh. Returns false with `error` set when the input holds no usable
  // ground or a build step fails; the mesh is then empty.
  bool Build(const NavBuildInput& input, const NavBuildSettings& settings, std::string* error);
  void Clear();
  bool IsBuilt() const;

  const NavBuildSettings& Settings() const { return settings_; }
  const NavGrid& Grid() const { return grid_; }
  int PolygonCount() const;
  // Polygons whose flags are 0 (the default filter skips them); always 0 after a build.
  int PolygonsWithoutFlags() const;

  // Nearest walkable point at most `maxDistance` from `point` (straight-line distance).
  NavPoint FindNearestPoint(Vec3 point, float maxDistance) const;

  // Path corners from `start` to `end` along the mesh (the start itself is not written; the last
  // corner is the end, or the reachable point nearest to it). Both ends snap to the mesh within
  // `snapDistance`. Allocation-free.
  NavPathResult FindPath(Vec3 start, Vec3 end, std::span<Vec3> corners, float snapDistance = 5.0f) const;

  // Opaque access for the comparison benchmark (Detour's own crowd); a dtNavMesh*.
  const void* DetourMesh() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  NavBuildSettings settings_;
  NavGrid grid_;
};

}  // namespace engine
