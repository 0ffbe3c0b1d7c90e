// Crowd steering on its own (no engine): walking around walls, the move switch, top speed,
// off-mesh starts, a big chase that must never end inside an obstacle, and straight walking
// without a mesh.

#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "NavTestScenes.h"
#include "engine/nav/NavCrowd.h"

namespace {

using namespace navtest;
using engine::NavAgentId;
using engine::NavAgentParams;
using engine::NavCrowd;

constexpr float kDt = 1.0f / 60.0f;

NavAgentParams Walker(float speed = 4.0f, float stop = 0.5f) {
  NavAgentParams p;
  p.radius = 0.4f;
  p.speed = speed;
  p.acceleration = 25.0f;
  p.stoppingDistance = stop;
  return p;
}

float FlatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

class WallCrowd : public ::testing::Test {
 protected:
  void SetUp() override { Build(mesh, WallScene()); }
  engine::NavMesh mesh;
  const NavBox wall = WallScene().obstacleBoxes[0];
};

// Own path (patrols, circling) and shared field (chasing one target) must both go round.
TEST_F(WallCrowd, AgentWalksAroundTheWallAndReportsReachedRemainingAndStopDistanceConsistently) {
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared field" : "own path");
    NavCrowd crowd(&mesh);
    const Vec3 start(0.5f, 0.0f, -6.0f), goal(0.0f, 0.0f, 6.0f);
    const NavAgentId id = crowd.AddAgent(start, Walker(4.0f, 0.5f));
    // Without a destination it has not reached anything (waiting enemies must not attack).
    crowd.Update(kDt);
    EXPECT_FALSE(crowd.ReachedDestination(id));
    EXPECT_EQ(crowd.RemainingDistance(id), 0.0f);
    if (shared)
      crowd.SetSharedDestination(id, 42, goal);
    else
      crowd.SetDestination(id, goal);

    float walked = 0.0f, firstRemaining = -1.0f, maxAbsX = 0.0f;
    Vec3 last = crowd.Position(id);
    int reachedAt = -1;
    for (int frame = 0; frame < 60 * 15 && reachedAt < 0; ++frame) {
      crowd.Update(kDt);
      const Vec3 p = crowd.Position(id);
      walked += FlatDistance(p, last);
      last = p;
      maxAbsX = std::max(maxAbsX, std::abs(p.x));
      ASSERT_FALSE(InsideBox(wall, p)) << "frame " << frame << " at " << p.x << "," << p.z;
      const float remaining = crowd.RemainingDistance(id);
      if (firstRemaining < 0.0f) firstRemaining = remaining;
      ASSERT_EQ(crowd.ReachedDestination(id), remaining <= 0.5f) << "frame " << frame << " remaining " << remaining;
      if (crowd.ReachedDestination(id)) reachedAt = frame;
    }
    ASSERT_GE(reachedAt, 0) << "never reached; ended at " << last.x << "," << last.z;
    EXPECT_GT(maxAbsX, 4.0f);  // went round the end of the wall
    // The first remaining distance is the walk around the wall, not the straight 12.
    EXPECT_GT(firstRemaining, 13.0f);
    EXPECT_NEAR(firstRemaining, walked + crowd.RemainingDistance(id), 1.5f);
    EXPECT_LE(FlatDistance(crowd.Position(id), goal), 0.5f + 0.1f);
    // Standing there, it stays reached and stops moving.
    for (int i = 0; i < 30; ++i) crowd.Update(kDt);
    EXPECT_TRUE(crowd.ReachedDestination(id));
    EXPECT_LT(glm::length(crowd.Velocity(id)), 0.05f);
  }
}

TEST_F(WallCrowd, StoppedAgentStandsAndKeepsItsDestinationUntilResumed) {
  NavCrowd crowd(&mesh);
  const Vec3 goal(-10.0f, 0.0f, -10.0f);
  const NavAgentId id = crowd.AddAgent(Vec3(10.0f, 0.0f, -10.0f), Walker());
  crowd.SetDestination(id, goal);
  for (int i = 0; i < 30; ++i) crowd.Update(kDt);
  crowd.SetStopped(id, true);
  const Vec3 held = crowd.Position(id);
  for (int i = 0; i < 60; ++i) crowd.Update(kDt);
  EXPECT_EQ(crowd.Position(id), held);
  EXPECT_TRUE(crowd.IsStopped(id));
  EXPECT_TRUE(crowd.HasDestination(id));
  EXPECT_FALSE(crowd.ReachedDestination(id));
  EXPECT_GT(crowd.RemainingDistance(id), 15.0f);
  crowd.SetStopped(id, false);
  for (int i = 0; i < 60 * 8; ++i) crowd.Update(kDt);
  EXPECT_TRUE(crowd.ReachedDestination(id));
  EXPECT_LE(FlatDistance(crowd.Position(id), goal), 0.6f);
}

TEST_F(WallCrowd, TopSpeedHalvedThenDoubled) {
  NavCrowd crowd(&mesh);
  const NavAgentId id = crowd.AddAgent(Vec3(-18.0f, 0.0f, -15.0f), Walker(4.0f, 0.0f));
  crowd.SetDestination(id, Vec3(18.0f, 0.0f, -15.0f));
  for (int i = 0; i < 30; ++i) crowd.Update(kDt);  // up to speed
  auto distanceInOneSecond = [&] {
    const Vec3 before = crowd.Position(id);
    for (int i = 0; i < 60; ++i) crowd.Update(kDt);
    return FlatDistance(crowd.Position(id), before);
  };
  EXPECT_NEAR(distanceInOneSecond(), 4.0f, 0.05f);
  NavAgentParams p = crowd.Params(id);
  p.speed *= 0.5f;
  crowd.SetParams(id, p);
  EXPECT_NEAR(distanceInOneSecond(), 2.0f, 0.1f);  // includes the braking at 25 u/s²
  p.speed *= 2.0f;
  crowd.SetParams(id, p);
  EXPECT_NEAR(distanceInOneSecond(), 4.0f, 0.1f);
}

TEST_F(WallCrowd, OffMeshStartIsPlacedOnTheNearestWalkablePoint) {
  NavCrowd crowd(&mesh);
  // Inside the wall: placed just beside it.
  const NavAgentId inWall = crowd.AddAgent(Vec3(1.0f, 0.0f, 0.2f), Walker());
  EXPECT_TRUE(crowd.IsOnNavMesh(inWall));
  const Vec3 p = crowd.Position(inWall);
  EXPECT_FALSE(InsideBox(wall, p, 0.3f));
  EXPECT_NEAR(p.x, 1.0f, 0.2f);
  EXPECT_GT(p.z, 0.8f);
  // Above the floor (spawned in the air): dropped onto it.
  const NavAgentId high = crowd.AddAgent(Vec3(5.0f, 3.0f, 5.0f), Walker());
  EXPECT_NEAR(crowd.Position(high).y, 0.0f, 0.15f);
  // Far off the floor: not placed, stands where it is even with a destination.
  const NavAgentId far = crowd.AddAgent(Vec3(80.0f, 0.0f, 0.0f), Walker());
  EXPECT_FALSE(crowd.IsOnNavMesh(far));
  crowd.SetDestination(far, Vec3(0.0f, 0.0f, -5.0f));
  for (int i = 0; i < 30; ++i) crowd.Update(kDt);
  EXPECT_EQ(crowd.Position(far), Vec3(80.0f, 0.0f, 0.0f));
  // Warped near the floor, it walks again.
  EXPECT_TRUE(crowd.Warp(far, Vec3(22.0f, 0.0f, 0.0f)));
  EXPECT_NEAR(crowd.Position(far).x, 19.6f, 0.3f);
  for (int i = 0; i < 60 * 8; ++i) crowd.Update(kDt);
  EXPECT_TRUE(crowd.ReachedDestination(far));
}

TEST_F(WallCrowd, SharedFieldIsWalkedAgainOnlyWhenTheTargetEntersAnotherCell) {
  NavCrowd crowd(&mesh);
  std::vector<NavAgentId> ids;
  for (int i = 0; i < 10; ++i) ids.push_back(crowd.AddAgent(Vec3(-10.0f + 2.0f * i, 0.0f, -12.0f), Walker()));
  auto chase = [&](Vec3 target) {
    for (NavAgentId id : ids) crowd.SetSharedDestination(id, 7, target);
    crowd.Update(kDt);
  };
  chase(Vec3(0.2f, 0.0f, 10.2f));
  EXPECT_EQ(crowd.Stats().fieldRefreshes, 1);
  ASSERT_EQ(crowd.Settings().fieldRefreshCell, 2.0f);
  chase(Vec3(1.7f, 0.0f, 11.8f));  // same 2 x 2 square
  EXPECT_EQ(crowd.Stats().fieldRefreshes, 1);
  chase(Vec3(2.3f, 0.0f, 11.8f));  // the next one
  EXPECT_EQ(crowd.Stats().fieldRefreshes, 2);
  EXPECT_EQ(crowd.Stats().pathPlans, 0);
}

// The arena the chase tests run in: 60 x 60 with a ring of boxes and pillars.
engine::NavBuildInput ObstacleArena(std::vector<NavBox>& boxes) {
  engine::NavBuildInput in;
  in.AddGroundQuad(Vec3(0.0f), Vec2(60.0f, 60.0f));
  for (int i = 0; i < 10; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / 10.0f;
    const Vec3 c(std::cos(a) * 14.0f, 1.0f, std::sin(a) * 14.0f);
    in.obstacleBoxes.push_back(
        NavBox{c, Vec3(2.5f, 1.0f, 0.75f), engine::AngleAxis(static_cast<float>(i) * 37.0f, engine::kUp)});
  }
  in.obstacleCylinders.push_back(engine::NavCylinder{Vec3(0.0f, 1.0f, 0.0f), 2.0f, 1.0f});
  boxes = in.obstacleBoxes;
  return in;
}

TEST(NavCrowdChase, FiveHundredAgentsChasingForTwentySecondsNeverEndInsideAnObstacleOrOnTopOfEachOther) {
  std::vector<NavBox> boxes;
  engine::NavMesh mesh;
  Build(mesh, ObstacleArena(boxes));
  NavCrowd crowd(&mesh);
  std::mt19937 rng(99);
  std::uniform_real_distribution<float> u(-28.0f, 28.0f);
  std::vector<NavAgentId> ids;
  for (int i = 0; i < 500; ++i)
    ids.push_back(crowd.AddAgent(Vec3(u(rng), 0.0f, u(rng)), Walker(3.5f + 0.003f * i, 1.3f)));
  auto insideObstacle = [&](Vec3 p) {
    for (const NavBox& b : boxes)
      if (InsideBox(b, p)) return true;
    return std::hypot(p.x, p.z) < 2.0f;
  };
  int stacked = 0;
  for (int frame = 0; frame < 60 * 20; ++frame) {
    // The target runs a figure of eight through the ring.
    const float t = static_cast<float>(frame) * kDt;
    const Vec3 target(std::sin(t * 0.3f) * 20.0f, 0.0f, std::sin(t * 0.6f) * 10.0f);
    for (NavAgentId id : ids) crowd.SetSharedDestination(id, 1, target);
    crowd.Update(kDt);
    if (frame % 60 != 59) continue;
    for (NavAgentId id : ids) {
      const Vec3 p = crowd.Position(id);
      ASSERT_FALSE(insideObstacle(p)) << "frame " << frame << " at " << p.x << "," << p.z;
      ASSERT_LE(std::max(std::abs(p.x), std::abs(p.z)), 30.0f - 0.3f) << "left the floor at frame " << frame;
    }
  }
  // Pushed apart: hardly any pair ends up closer than half their radii summed.
  for (size_t i = 0; i < ids.size(); ++i)
    for (size_t j = i + 1; j < ids.size(); ++j)
      if (FlatDistance(crowd.Position(ids[i]), crowd.Position(ids[j])) < 0.4f) ++stacked;
  EXPECT_LT(stacked, 5);
}

TEST(NavCrowdWithoutMesh, AgentsWalkStraightOnTheGroundPlane) {
  NavCrowd crowd(nullptr);
  const NavAgentId a = crowd.AddAgent(Vec3(0.0f, 1.5f, 0.0f), Walker(3.0f, 1.0f));
  const NavAgentId b = crowd.AddAgent(Vec3(0.0f, 0.0f, 0.0f), Walker(3.0f, 0.0f));
  EXPECT_TRUE(crowd.IsOnNavMesh(a));
  crowd.SetDestination(a, Vec3(6.0f, 0.0f, 8.0f));
  crowd.SetSharedDestination(b, 5, Vec3(-3.0f, 0.0f, 0.0f));
  crowd.Update(0.5f);
  EXPECT_NEAR(crowd.Position(a).x, 0.9f, 1e-4f);  // 1.5 units along (0.6, 0.8)
  EXPECT_NEAR(crowd.Position(a).z, 1.2f, 1e-4f);
  EXPECT_EQ(crowd.Position(a).y, 1.5f);  // height is left alone
  EXPECT_NEAR(crowd.RemainingDistance(a), 10.0f, 1e-4f);
  for (int i = 0; i < 10; ++i) crowd.Update(0.5f);
  EXPECT_TRUE(crowd.ReachedDestination(a));
  EXPECT_NEAR(crowd.RemainingDistance(a), 1.0f, 1e-3f);  // stops at its stopping distance
  EXPECT_TRUE(crowd.ReachedDestination(b));
  EXPECT_NEAR(crowd.Position(b).x, -3.0f, 1e-4f);
  // At dt 0 nothing moves.
  crowd.SetDestination(b, Vec3(5.0f, 0.0f, 0.0f));
  crowd.Update(0.0f);
  EXPECT_NEAR(crowd.Position(b).x, -3.0f, 1e-4f);
}

TEST(NavCrowdHandles, RemovedAgentsReadAsGoneAndTheirSlotsAreReused) {
  NavCrowd crowd(nullptr);
  const NavAgentId a = crowd.AddAgent(Vec3(1.0f), Walker());
  crowd.RemoveAgent(a);
  EXPECT_FALSE(crowd.Contains(a));
  const NavAgentId b = crowd.AddAgent(Vec3(2.0f), Walker());
  EXPECT_EQ(b.slot, a.slot);
  EXPECT_NE(b.generation, a.generation);
  crowd.SetDestination(a, Vec3(9.0f));  // stale: ignored
  EXPECT_FALSE(crowd.HasDestination(b));
  EXPECT_EQ(crowd.AgentCount(), 1);
}

}  // namespace
