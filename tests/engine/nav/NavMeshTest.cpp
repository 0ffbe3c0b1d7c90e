#include <cmath>

#include <gtest/gtest.h>

#include "NavTestScenes.h"
#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"

namespace {

using namespace navtest;
using engine::NavCylinder;
using engine::NavMesh;

TEST(NavMesh, EveryPolygonIsFlaggedAndTheGroundIsFoundThroughTheDefaultFilter) {
  NavMesh mesh;
  Build(mesh, WallScene());
  EXPECT_GT(mesh.PolygonCount(), 0);
  EXPECT_EQ(mesh.PolygonsWithoutFlags(), 0);
  // Points all over the floor snap to themselves (the query uses Detour's default filter).
  for (float x = -18.0f; x <= 18.0f; x += 6.0f) {
    for (float z : {-18.0f, -6.0f, 6.0f, 18.0f}) {
      const engine::NavPoint p = mesh.FindNearestPoint(Vec3(x, 0.0f, z), 0.5f);
      ASSERT_TRUE(p.found) << x << "," << z;
      EXPECT_NEAR(p.position.x, x, 1e-3f);
      EXPECT_NEAR(p.position.z, z, 1e-3f);
      EXPECT_NEAR(p.position.y, 0.0f, 0.15f);
    }
  }
}

TEST(NavMesh, ObstacleTopsAreNotWalkable) {
  engine::NavBuildInput in;
  in.AddGroundQuad(Vec3(0.0f), Vec2(30.0f, 30.0f));
  // A tall block, a low crate (below the climb height) and a wide slab: none may carry ground.
  in.obstacleBoxes.push_back(NavBox{Vec3(-8.0f, 2.0f, 0.0f), Vec3(2.0f, 2.0f, 2.0f)});
  in.obstacleBoxes.push_back(NavBox{Vec3(0.0f, 0.15f, 0.0f), Vec3(2.0f, 0.15f, 2.0f)});
  in.obstacleBoxes.push_back(NavBox{Vec3(8.0f, 0.5f, 0.0f), Vec3(3.0f, 0.5f, 3.0f)});
  NavMesh mesh;
  Build(mesh, in);
  for (const NavBox& b : in.obstacleBoxes) {
    const Vec3 top = b.center + Vec3(0.0f, b.halfExtents.y + 0.05f, 0.0f);
    const engine::NavPoint p = mesh.FindNearestPoint(top, 10.0f);
    ASSERT_TRUE(p.found);
    EXPECT_NEAR(p.position.y, 0.0f, 0.15f) << "snapped onto the top of the box at x " << b.center.x;
    EXPECT_FALSE(InsideBox(b, p.position, 0.25f)) << p.position.x << "," << p.position.z;
  }
}

struct CarveCase {
  const char* name;
  engine::NavBuildInput input;
  Vec3 inside;   // under the obstacle
  Vec3 outside;  // clear ground beside it, beyond the agent radius
};

TEST(NavMesh, ObstaclesOfEveryShapeCarveTheirFootprintPlusTheAgentRadius) {
  std::vector<CarveCase> cases;
  {
    CarveCase c{"box", {}, Vec3(0.0f), Vec3(0.0f, 0.0f, 1.8f)};
    c.input.obstacleBoxes.push_back(NavBox{Vec3(0.0f, 1.0f, 0.0f), Vec3(3.0f, 1.0f, 1.0f)});
    cases.push_back(c);
  }
  {
    // Turned 45 degrees: the corner of the unturned box at (2.5, 2.5) is clear ground.
    CarveCase c{"turned box", {}, Vec3(1.5f, 0.0f, 0.0f), Vec3(2.5f, 0.0f, 2.5f)};
    c.input.obstacleBoxes.push_back(
        NavBox{Vec3(0.0f, 1.0f, 0.0f), Vec3(2.0f, 1.0f, 2.0f), engine::AngleAxis(45.0f, engine::kUp)});
    cases.push_back(c);
  }
  {
    CarveCase c{"cylinder", {}, Vec3(1.2f, 0.0f, 1.2f), Vec3(2.0f, 0.0f, 2.0f)};
    c.input.obstacleCylinders.push_back(NavCylinder{Vec3(0.0f, 1.0f, 0.0f), 2.0f, 1.0f});
    cases.push_back(c);
  }
  for (CarveCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.input.AddGroundQuad(Vec3(0.0f), Vec2(20.0f, 20.0f));
    NavMesh mesh;
    Build(mesh, c.input);
    EXPECT_FALSE(mesh.FindNearestPoint(c.inside, 0.3f).found);
    EXPECT_FALSE(mesh.Grid().IsWalkable(Vec2(c.inside.x, c.inside.z)));
    const engine::NavPoint p = mesh.FindNearestPoint(c.outside, 0.1f);
    EXPECT_TRUE(p.found);
    EXPECT_TRUE(mesh.Grid().IsWalkable(Vec2(c.outside.x, c.outside.z)));
  }
}

TEST(NavMesh, NearestWalkablePointIsFoundWithinTheDistanceOnly) {
  NavMesh mesh;
  Build(mesh, WallScene());
  // From the middle of the wall the nearest ground is 0.5 + 0.4 (agent radius) away.
  EXPECT_FALSE(mesh.FindNearestPoint(Vec3(0.0f, 0.0f, 0.0f), 0.7f).found);
  const engine::NavPoint near = mesh.FindNearestPoint(Vec3(0.0f, 0.0f, 0.2f), 2.0f);
  ASSERT_TRUE(near.found);
  EXPECT_NEAR(near.position.z, 0.9f, 0.15f);
  EXPECT_NEAR(near.position.x, 0.0f, 0.05f);
  // Beyond the floor's edge.
  EXPECT_FALSE(mesh.FindNearestPoint(Vec3(30.0f, 0.0f, 0.0f), 5.0f).found);
  EXPECT_TRUE(mesh.FindNearestPoint(Vec3(30.0f, 0.0f, 0.0f), 12.0f).found);
  // A negative distance finds nothing, and neither does an empty mesh.
  EXPECT_FALSE(mesh.FindNearestPoint(Vec3(5.0f, 0.0f, 5.0f), -1.0f).found);
  EXPECT_FALSE(NavMesh().FindNearestPoint(Vec3(0.0f), 100.0f).found);
}

TEST(NavMesh, PathGoesAroundTheWall) {
  NavMesh mesh;
  Build(mesh, WallScene());
  Vec3 corners[16];
  const engine::NavPathResult r = mesh.FindPath(Vec3(0.0f, 0.0f, -6.0f), Vec3(0.0f, 0.0f, 6.0f), corners);
  ASSERT_TRUE(r.complete);
  ASSERT_GE(r.cornerCount, 3);
  EXPECT_NEAR(corners[r.cornerCount - 1].z, 6.0f, 1e-3f);
  float length = glm::length(corners[0] - Vec3(0.0f, 0.0f, -6.0f));
  for (int i = 1; i < r.cornerCount; ++i) length += glm::length(corners[i] - corners[i - 1]);
  EXPECT_GT(length, 2.0f * std::sqrt(16.0f + 36.0f) - 0.1f);
  // Every corner on the way keeps out of the wall.
  for (int i = 0; i + 1 < r.cornerCount; ++i) EXPECT_GE(std::abs(corners[i].x), 4.0f) << i;
}

TEST(NavMesh, BadInputIsReported) {
  NavMesh mesh;
  std::string error;
  EXPECT_FALSE(mesh.Build(engine::NavBuildInput{}, {}, &error));
  EXPECT_EQ(error, "navigation mesh: no walkable ground triangles (indices must come in threes)");
  engine::NavBuildInput bad;
  bad.groundVertices = {Vec3(0.0f), Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f)};
  bad.groundIndices = {0, 1, 7};
  EXPECT_FALSE(mesh.Build(bad, {}, &error));
  EXPECT_EQ(error, "navigation mesh: a ground triangle index is out of range");
  // Ground entirely covered by an obstacle leaves nothing to walk on.
  engine::NavBuildInput covered;
  covered.AddGroundQuad(Vec3(0.0f), Vec2(4.0f, 4.0f));
  covered.obstacleBoxes.push_back(NavBox{Vec3(0.0f, 1.0f, 0.0f), Vec3(3.0f, 1.0f, 3.0f)});
  EXPECT_FALSE(mesh.Build(covered, {}, &error));
  EXPECT_EQ(error, "navigation mesh: no walkable area is left once obstacles and clearance are taken out");
  EXPECT_FALSE(mesh.IsBuilt());
}

}  // namespace
