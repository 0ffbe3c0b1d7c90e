// The fog walls: where the controller sends them, how a wall splits its travel into steps, how a step
// runs (fast at first, never slower than the floor, ending just past its distance), the developer key,
// the walls that have nowhere to go, and the hero standing in a wall.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "game/arena/FogObjectsController.h"
#include "game/arena/FogSide.h"
#include "game/arena/ShrinkFog.h"
#include "game/flow/LevelManager.h"
#include "game/player/PlayerController.h"
#include "game/records/PlayerStatsScriptable.h"
#include "tests/support/LogCapture.h"

namespace fog_test {
namespace {

using engine::Vec3;
using game::FogSide;
using game::ShrinkFog;

// The four walls at the edges of a 100 x 100 floor, as the Level scene has them.
struct WallPlace {
  FogSide side;
  Vec3 position;
};
constexpr WallPlace kWalls[] = {{FogSide::Forward, {0.0f, 0.0f, 50.0f}},
                                {FogSide::Backward, {0.0f, 0.0f, -50.0f}},
                                {FogSide::Right, {50.0f, 0.0f, 0.0f}},
                                {FogSide::Left, {-50.0f, 0.0f, 0.0f}}};

// An engine with an optional level clock, a ground plane, walls and a developer keyboard.
struct Arena {
  explicit Arena(float levelTime = 0.0f, int stages = 0) {
    engine.input().SetBackend(std::make_unique<engine::ScriptedInput>([this](uint64_t, engine::InputFrame& f) {
      f.keysHeld.reset();
      if (holdF) f.keysHeld.set(static_cast<size_t>(engine::Key::F));
    }));
    if (levelTime > 0.0f) {
      engine::GameObject* clock = engine.scene().BeginBuild("LevelManager");
      level = clock->AddComponent<game::LevelManager>();
      level->levelTimeToEnd = levelTime;
      level->totalStepsInLevel = stages;
      engine.scene().EndBuild(*clock);
    }
  }

  // With `volume`, the trigger box of the Level scene's walls: 40 units deep outward from the inner
  // face (the wall faces +z).
  ShrinkFog* AddWall(FogSide side, Vec3 position, float timeToComplete = 4.0f, bool volume = false) {
    engine::GameObject* o = engine.scene().BeginBuild("Fog");
    o->tag = "Fog";
    o->transform().SetPosition(position);
    if (volume) {
      auto* box = o->AddComponent<engine::BoxCollider>();
      box->isTrigger = true;
      box->size = Vec3(200, 6, 40);
      box->center = Vec3(0, 3, 20);
    }
    auto* fog = o->AddComponent<ShrinkFog>();
    fog->fogSide = side;
    fog->timeToCompleteMovement = timeToComplete;
    engine.scene().EndBuild(*o);
    return fog;
  }

  game::FogObjectsController* AddController(Vec3 planePosition, Vec3 planeScale, float planeYaw, float distance,
                                            int steps) {
    engine::GameObject* plane = engine.scene().CreateObject("ArenaGround");
    plane->transform().SetPosition(planePosition);
    plane->transform().SetLocalScale(planeScale);
    plane->transform().SetEulerAngles(Vec3(0.0f, planeYaw, 0.0f));
    for (const WallPlace& w : kWalls) walls.push_back(AddWall(w.side, w.position));
    engine::GameObject* o = engine.scene().BeginBuild("FogObjectsController");
    auto* c = o->AddComponent<game::FogObjectsController>();
    c->planeTransform = plane;
    c->distance = distance;
    c->totalStepToFullyClose = steps;
    for (ShrinkFog* w : walls) c->shrinkFogs.emplace_back(w);
    engine.scene().EndBuild(*o);
    return c;
  }

  // Runs until the clock reads `seconds` (60 frames a second).
  void RunUntil(double seconds) {
    while (engine.time().Now() < seconds - 1e-6) engine.Step();
  }

  engine::Engine engine;
  testing_support::LogCapture logs{engine.log()};
  game::LevelManager* level = nullptr;
  std::vector<ShrinkFog*> walls;
  bool holdF = false;
};

float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

TEST(FogControllerTest, TheClosingPointLiesOnThePlaneAndTheSafeSquareSurroundsIt) {
  struct Case {
    const char* name;
    Vec3 planePosition;
    Vec3 planeScale;
    float planeYaw;
    float distance;
  };
  const Case cases[] = {
      {"the Level scene's plane with the default distance", {0, 0, 0}, {10, 1, 10}, 0.0f, 5.0f},
      {"a moved, unevenly scaled plane", {30, 0, -12}, {4, 1, 2}, 0.0f, 3.0f},
      {"a plane turned a quarter", {0, 0, 0}, {10, 1, 6}, 90.0f, 5.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float largestA = 0.0f, largestB = 0.0f;
    for (uint64_t seed = 1; seed <= 150; ++seed) {
      Arena arena;
      arena.engine.random().Seed(seed);
      game::FogObjectsController* controller =
          arena.AddController(c.planePosition, c.planeScale, c.planeYaw, c.distance, 4);
      arena.engine.Step();
      const engine::Transform& plane = controller->planeTransform.Get()->transform();
      const Vec3 p = (controller->forwardPoint + controller->backwardPoint) * 0.5f;
      EXPECT_EQ(controller->planeCenter, c.planePosition);
      // On the plane, within half its size (5 units at scale 1) on either side of its centre.
      const float a = Dot(p - c.planePosition, plane.Right());
      const float b = Dot(p - c.planePosition, plane.Forward());
      ASSERT_LE(std::abs(a), 2.5f * c.planeScale.x + 1e-3f) << "seed " << seed;
      ASSERT_LE(std::abs(b), 2.5f * c.planeScale.z + 1e-3f) << "seed " << seed;
      EXPECT_NEAR(p.y, c.planePosition.y, 1e-4f);
      largestA = std::max(largestA, std::abs(a));
      largestB = std::max(largestB, std::abs(b));
      // The four targets are `distance` away along the plane's own axes.
      for (const Vec3& offset : {controller->forwardPoint - p, p - controller->backwardPoint}) {
        EXPECT_NEAR(glm::length(offset - plane.Forward() * c.distance), 0.0f, 1e-4f);
      }
      for (const Vec3& offset : {controller->rightPoint - p, p - controller->leftPoint}) {
        EXPECT_NEAR(glm::length(offset - plane.Right() * c.distance), 0.0f, 1e-4f);
      }
      EXPECT_EQ(arena.logs.Count("Random point on plane: " + engine::FormatVec3(p)), 1);
    }
    // The draws cover the whole range, not a part of it.
    EXPECT_GT(largestA, 2.2f * c.planeScale.x);
    EXPECT_GT(largestB, 2.2f * c.planeScale.z);
  }
}

TEST(FogControllerTest, EachWallTakesTheTargetOfItsSideOnItsOwnAxis) {
  Arena arena;
  arena.engine.random().Seed(7);
  game::FogObjectsController* controller = arena.AddController({0, 0, 0}, {10, 1, 10}, 0.0f, 5.0f, 4);
  arena.engine.Step();
  const Vec3 p = (controller->forwardPoint + controller->backwardPoint) * 0.5f;
  ASSERT_LE(std::abs(p.x), 25.0f);
  ASSERT_LE(std::abs(p.z), 25.0f);
  // The closed safe zone: the 10 x 10 square centred on P.
  const Vec3 expected[] = {{0, 0, p.z + 5}, {0, 0, p.z - 5}, {p.x + 5, 0, 0}, {p.x - 5, 0, 0}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const ShrinkFog& w = *arena.walls[i];
    EXPECT_NEAR(glm::length(w.fogTargetPointToMove - expected[i]), 0.0f, 1e-4f);
    EXPECT_EQ(w.stepCountToCompleteMovement, 4);
    const float travel =
        i < 2 ? std::abs(expected[i].z - kWalls[i].position.z) : std::abs(expected[i].x - kWalls[i].position.x);
    EXPECT_FLOAT_EQ(w.totalDistanceTargetAccordingToFogSide, travel);
    ASSERT_EQ(w.distanceToTravelEachStep.size(), 4u);
    for (float step : w.distanceToTravelEachStep) EXPECT_FLOAT_EQ(step, travel / 4.0f);
  }
}

TEST(FogControllerTest, WithoutAPlaneTheWallsStayAndSaySo) {
  Arena arena;
  ShrinkFog* wall = arena.AddWall(FogSide::Forward, {0, 0, 50});
  engine::GameObject* o = arena.engine.scene().BeginBuild("FogObjectsController");
  o->AddComponent<game::FogObjectsController>()->shrinkFogs.emplace_back(wall);
  arena.engine.scene().EndBuild(*o);
  arena.engine.Step();
  arena.logs.ExpectContains("no ground plane");
  EXPECT_TRUE(wall->distanceToTravelEachStep.empty());
  arena.holdF = true;
  arena.engine.Step(10);
  EXPECT_EQ(wall->transform().Position(), Vec3(0, 0, 50));
}

TEST(ShrinkFogTest, FourStepsOverATravelOfFortyMoveAboutTenAtEachStage) {
  // Five stages of 20 s: boundaries at 20, 40, 60 and 80 s, then two more than the wall has steps.
  Arena arena(140.0f, 7);
  ShrinkFog* wall = arena.AddWall(FogSide::Forward, {3, 0, 50}, 4.0f);
  wall->SetFogSideTargetPoint({-8, 0, 10}, 4);
  EXPECT_EQ(wall->fogTargetPointToMove, Vec3(3, 0, 10));  // own x and y, the target's z
  EXPECT_FLOAT_EQ(wall->totalDistanceTargetAccordingToFogSide, 40.0f);
  ASSERT_EQ(wall->distanceToTravelEachStep, (std::vector<float>{10, 10, 10, 10}));

  arena.RunUntil(19.9);
  EXPECT_EQ(wall->transform().Position(), Vec3(3, 0, 50));
  EXPECT_FALSE(wall->moveTotarget);

  float z = wall->transform().Position().z;
  for (int stage = 1; stage <= 4; ++stage) {
    SCOPED_TRACE(stage);
    std::vector<float> speeds;
    double ended = 0.0;
    const double stageEnd = 20.0 * (stage + 1) - 0.1;
    while (arena.engine.time().Now() < stageEnd) {
      arena.engine.Step();
      const float now = wall->transform().Position().z;
      if (now != z) speeds.push_back((z - now) * 60.0f);
      if (!wall->moveTotarget && ended == 0.0 && !speeds.empty()) ended = arena.engine.time().Now();
      z = now;
    }
    ASSERT_FALSE(speeds.empty());
    // Starts at the step's distance over timeToCompleteMovement, slows, and ends at the floor.
    EXPECT_NEAR(speeds.front(), 10.0f / 4.0f, 0.02f);
    for (size_t i = 1; i < speeds.size(); ++i) ASSERT_LE(speeds[i], speeds[i - 1] + 1e-3f) << i;
    if (stage < 4) {
      EXPECT_NEAR(speeds.back(), ShrinkFog::kMinSpeed, 1e-3f);
    }
    const auto floorFrames =
        std::count_if(speeds.begin(), speeds.end(), [](float s) { return std::abs(s - 0.4f) < 1e-3f; });
    EXPECT_GT(floorFrames, 60);  // the last stretch at 0.4 u/s
    // About ten units per stage: a step ends a little past its distance, never short of it.
    const float moved = 50.0f - z;
    EXPECT_GE(moved, 10.0f * stage - 0.02f);
    EXPECT_LT(moved, 10.0f * stage + 0.05f);
    if (stage < 4) {
      EXPECT_EQ(wall->currentStep, stage);
      EXPECT_GT(ended, 0.0);
      EXPECT_LT(ended - 20.0 * stage, 12.5);  // 4 ln(10 / 1.6) + 1.6 / 0.4 = 11.3 s
    }
  }
  // The walls stay at their target after the last step, through the boundaries that follow.
  arena.RunUntil(139.0);
  EXPECT_NEAR(wall->transform().Position().z, 10.0f, 1e-4f);
  EXPECT_GE(wall->transform().Position().z, 10.0f);
  EXPECT_EQ(wall->transform().Position().x, 3.0f);
}

TEST(ShrinkFogTest, AWallWhoseTargetIsWhereItStandsNeverMoves) {
  struct Case {
    FogSide side;
    Vec3 position;
    Vec3 target;  // off the wall's own axis only
  };
  const Case cases[] = {{FogSide::Forward, {0, 0, 50}, {7, 0, 50}},
                        {FogSide::Backward, {4, 1, -20}, {-9, 5, -20}},
                        {FogSide::Right, {50, 0, 0}, {50, 0, 30}},
                        {FogSide::Left, {-12, 0, 3}, {-12, 0, -3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.side));
    Arena arena(30.0f, 6);
    ShrinkFog* wall = arena.AddWall(c.side, c.position);
    wall->SetFogSideTargetPoint(c.target, 3);
    EXPECT_EQ(wall->totalDistanceTargetAccordingToFogSide, 0.0f);
    // The stage boundaries and the developer key both try.
    for (int i = 0; i < 20; ++i) {
      arena.holdF = (i % 4 == 0);
      arena.engine.Step(90);
    }
    EXPECT_EQ(wall->transform().Position(), c.position);
  }
}

TEST(ShrinkFogTest, TheKeyFStartsAStepAtOnceWithOrWithoutAClock) {
  for (const bool withClock : {false, true}) {
    SCOPED_TRACE(withClock);
    auto made = withClock ? std::make_unique<Arena>(1000.0f, 2) : std::make_unique<Arena>();
    Arena& arena = *made;
    ShrinkFog* wall = arena.AddWall(FogSide::Right, {50, 0, 0});
    wall->SetFogSideTargetPoint({10, 0, 0}, 2);
    arena.engine.Step(30);
    EXPECT_EQ(wall->transform().Position(), Vec3(50, 0, 0));
    arena.holdF = true;
    arena.engine.Step();
    EXPECT_TRUE(wall->moveTotarget);
    EXPECT_FLOAT_EQ(wall->startPointValue, 50.0f);
    // The first frame already moves at 20 / 4 units per second.
    EXPECT_NEAR(wall->transform().Position().x, 50.0f - 5.0f / 60.0f, 1e-4f);
    // Held, the key counts once.
    arena.engine.Step(60 * 20);
    EXPECT_EQ(wall->currentStep, 1);
    EXPECT_NEAR(wall->transform().Position().x, 30.0f, 0.05f);
    arena.holdF = false;
    arena.engine.Step();
    arena.holdF = true;
    arena.engine.Step(60 * 20);
    EXPECT_NEAR(wall->transform().Position().x, 10.0f, 1e-4f);
  }
}

TEST(ShrinkFogTest, AWallSwitchedOffHearsNoStageAndAgainWhenBack) {
  Arena arena(40.0f, 4);  // boundaries at 10, 20 and 30 s
  ShrinkFog* wall = arena.AddWall(FogSide::Backward, {0, 0, -50});
  wall->SetFogSideTargetPoint({0, 0, 10}, 3);
  arena.engine.Step();
  wall->gameObject().SetActive(false);
  arena.RunUntil(15.0);
  EXPECT_EQ(wall->transform().Position(), Vec3(0, 0, -50));
  wall->gameObject().SetActive(true);
  arena.RunUntil(25.0);
  EXPECT_TRUE(wall->moveTotarget);
  EXPECT_GT(wall->transform().Position().z, -50.0f);
}

TEST(ShrinkFogTest, TheHeroInsideAClosingWallTakesTheFogDamage) {
  Arena arena(40.0f, 2);  // one boundary, at 20 s
  arena.level->experienceToLevelUp = {10, 20};
  arena.engine.AddSystem<engine::PhysicsWorld>(arena.engine);
  game::PlayerStatsScriptable stats;
  stats.health = 1000.0f;
  stats.defense = 5.0f;
  engine::GameObject* hero = arena.engine.scene().BeginBuild("Player");
  hero->tag = "Player";
  auto* volume = hero->AddComponent<engine::SphereCollider>();
  volume->isTrigger = true;
  volume->radius = 1.0f;
  auto* player = hero->AddComponent<game::PlayerController>();
  player->playerStatsPersistent = &stats;
  player->fogDamageToplayer = 25;
  player->timeStepToTakeDamageFromFog = 1.0f;
  arena.engine.scene().EndBuild(*hero);

  // A wall 10 units ahead of the hero.
  ShrinkFog* wall = arena.AddWall(FogSide::Forward, {0, 0, 10}, 2.0f, true);
  wall->SetFogSideTargetPoint({0, 0, -5}, 1);

  arena.RunUntil(19.9);
  EXPECT_FALSE(player->inFog);
  EXPECT_FLOAT_EQ(player->Health(), 1000.0f);
  // The wall's face reaches the hero's volume (z = 1) a few seconds after the boundary.
  double entered = 0.0;
  while (arena.engine.time().Now() < 30.0 && entered == 0.0) {
    arena.engine.Step();
    if (player->inFog) entered = arena.engine.time().Now();
  }
  ASSERT_GT(entered, 20.0);
  EXPECT_LE(wall->transform().Position().z, 1.0f + 0.1f);
  EXPECT_FLOAT_EQ(player->Health(), 1000.0f - 20.0f);  // 25 less the defense, at once
  // Then one tick a second, also once the wall has passed over the hero and stopped (z = -5).
  arena.RunUntil(entered + 7.3);
  EXPECT_EQ(wall->transform().Position().z, -5.0f);
  EXPECT_TRUE(player->inFog);
  EXPECT_FLOAT_EQ(player->Health(), 1000.0f - 8 * 20.0f);
}

}  // namespace
}  // namespace fog_test
