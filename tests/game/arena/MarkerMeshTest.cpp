// The ground markers built at run time: the circle's fan (its counts, its rim, that it fills the disc),
// its lifetime, a template-sized circle; the aim strip's rows and triangles by length, its width square
// to its direction, its growth toward the target, and when it is not rebuilt (frozen, standing still,
// paused right after its end was put back).

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/render/Material.h"
#include "engine/core/render/Mesh.h"
#include "engine/core/render/Renderers.h"
#include "game/arena/CircleMeshGenerator.h"
#include "game/arena/DynamicRectangleMeshGenerator.h"
#include "tests/support/LogCapture.h"

namespace marker_test {
namespace {

using engine::Vec3;
using game::CircleMeshGenerator;
using game::DynamicRectangleMeshGenerator;

const engine::Mesh& MeshOf(const engine::Component& c) {
  return c.gameObject().GetComponent<engine::MeshFilter>()->mesh;
}

float FilledArea(const engine::Mesh& m) {
  float area = 0.0f;
  const auto& v = m.Vertices();
  const auto& t = m.Triangles();
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    area += 0.5f * glm::length(glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]));
  }
  return area;
}

struct World {
  engine::Engine engine;
  testing_support::LogCapture logs{engine.log()};

  CircleMeshGenerator* AddCircle(int segments = 20, float lifetime = 0.0f) {
    engine::GameObject* o = engine.scene().BeginBuild("Marker");
    auto* c = o->AddComponent<CircleMeshGenerator>();
    c->segments = segments;
    c->destroyAfterXSec = lifetime;
    engine.scene().EndBuild(*o);
    return c;
  }
};

TEST(CircleMeshTest, SetCircleBuildsAFanThatFillsTheDisc) {
  struct Case {
    float radius;
    int segments;
    int vertices;
    int triangles;
  };
  const Case cases[] = {{3.0f, 20, 21, 20}, {1.2f, 32, 33, 32}, {0.5f, 3, 4, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.segments);
    World w;
    CircleMeshGenerator* circle = w.AddCircle(c.segments);
    circle->SetCircle(c.radius, false);
    EXPECT_EQ(circle->radius, c.radius);
    const engine::Mesh& m = MeshOf(*circle);
    ASSERT_EQ(m.VertexCount(), c.vertices);
    ASSERT_EQ(m.Triangles().size(), static_cast<size_t>(c.triangles) * 3);
    for (int i = 0; i < c.vertices; ++i) {
      const Vec3 v = m.Vertices()[static_cast<size_t>(i)];
      EXPECT_NEAR(glm::length(v), c.radius, 1e-5f) << i;
      EXPECT_EQ(v.z, 0.0f);
    }
    EXPECT_NEAR(glm::length(m.Vertices().back() - m.Vertices().front()), 0.0f, 1e-5f);
    EXPECT_EQ((std::vector<int>(m.Triangles().begin(), m.Triangles().begin() + 3)),
              (std::vector<int>{1, 0, c.segments}));
    // The fan from the last rim vertex covers the whole regular polygon.
    const float polygon = 0.5f * static_cast<float>(c.segments) * c.radius * c.radius *
                          std::sin(2.0f * std::numbers::pi_v<float> / static_cast<float>(c.segments));
    EXPECT_NEAR(FilledArea(m), polygon, 1e-3f * polygon);
    ASSERT_EQ(m.Normals().size(), m.Vertices().size());
    for (const Vec3& n : m.Normals()) EXPECT_NEAR(std::abs(n.z), 1.0f, 1e-4f);
  }
}

TEST(CircleMeshTest, ACircleStaysUntilItsOwnerRemovesItUnlessAskedToGo) {
  World w;
  CircleMeshGenerator* kept = w.AddCircle(20, 1.0f);
  kept->SetCircle(3.0f, false);
  CircleMeshGenerator* timed = w.AddCircle(20, 1.0f);
  timed->SetCircle(2.0f, true);
  engine::Ref<engine::GameObject> keptObject(&kept->gameObject());
  engine::Ref<engine::GameObject> timedObject(&timed->gameObject());
  w.engine.Step(54);  // 0.9 s
  EXPECT_TRUE(timedObject.Get());
  w.engine.Step(9);  // 1.05 s
  EXPECT_FALSE(timedObject.Get());
  w.engine.Step(60 * 60);
  EXPECT_TRUE(keptObject.Get());
}

TEST(CircleMeshTest, ACircleMadeWithoutSetCircleShowsItsOwnRadiusAndTakesItsMaterial) {
  World w;
  engine::Material red;
  red.color = engine::Color(1.0f, 0.1f, 0.1f, 0.4f);
  red.transparent = true;
  red.unlit = true;
  red.castShadows = false;
  engine::GameObject* o = w.engine.scene().BeginBuild("Marker");
  auto* own = o->AddComponent<CircleMeshGenerator>();
  own->radius = 1.2f;
  own->material = &red;
  w.engine.scene().EndBuild(*o);
  // Sized by its owner before it starts: the owner's radius stands.
  CircleMeshGenerator* sized = w.AddCircle();
  sized->SetCircle(2.5f, false);
  w.engine.Step();
  ASSERT_EQ(MeshOf(*own).VertexCount(), 21);
  EXPECT_NEAR(glm::length(MeshOf(*own).Vertices()[5]), 1.2f, 1e-5f);
  EXPECT_NEAR(glm::length(MeshOf(*sized).Vertices()[5]), 2.5f, 1e-5f);
  const auto* renderer = o->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->color, red.color);
  EXPECT_TRUE(renderer->transparent);
  EXPECT_TRUE(renderer->unlit);
  EXPECT_FALSE(renderer->castShadows);
}

// A strip on its own holder object, from a start point to an end point, growing toward a target.
struct Strip {
  explicit Strip(Vec3 holderPosition = Vec3(0.0f), Vec3 holderEuler = Vec3(0.0f), Vec3 holderScale = Vec3(1.0f)) {
    engine::Scene& scene = w.engine.scene();
    start = scene.CreateObject("AimStart");
    target = scene.CreateObject("Hero");
    holder = scene.BeginBuild("AimStrip");
    holder->transform().SetPosition(holderPosition);
    holder->transform().SetEulerAngles(holderEuler);
    holder->transform().SetLocalScale(holderScale);
    end = scene.CreateObject("AimEnd", &holder->transform());
    strip = holder->AddComponent<DynamicRectangleMeshGenerator>();
    strip->startPoint = start;
    strip->moveToTargetObjectMeshEndPoint = end;
    strip->targetObject = target;
    strip->width = 1.6f;
    strip->extendSpeed = 10.0f;
    scene.EndBuild(*holder);
  }
  const engine::Mesh& Mesh() const { return MeshOf(*strip); }
  Vec3 WorldVertex(size_t i) const { return holder->transform().TransformPoint(Mesh().Vertices()[i]); }

  World w;
  engine::GameObject* start = nullptr;
  engine::GameObject* end = nullptr;
  engine::GameObject* target = nullptr;
  engine::GameObject* holder = nullptr;
  DynamicRectangleMeshGenerator* strip = nullptr;
};

TEST(AimStripTest, RowsEveryHalfUnitAndTheTrianglesBetweenThem) {
  struct Case {
    float length;
    int vertices;  // 4 per row, n = ceil(2 x length) rows
    int triangles;
  };
  const Case cases[] = {{0.0f, 0, 0}, {0.3f, 4, 0}, {0.5f, 4, 0}, {0.6f, 8, 2}, {4.2f, 36, 16}, {10.0f, 80, 38}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    Strip s;
    s.strip->updateAimIndicator = false;
    s.w.engine.Step();
    s.end->transform().SetPosition(Vec3(0.0f, 0.0f, c.length));
    s.strip->GenerateMesh();
    EXPECT_EQ(s.Mesh().VertexCount(), c.vertices);
    EXPECT_EQ(s.Mesh().Triangles().size(), static_cast<size_t>(c.triangles) * 3);
  }
}

TEST(AimStripTest, AStripOf4Point2UnitsHasNineRowsSquareToItsDirection) {
  // Also on a turned holder (a boss's child): the strip keeps its world width and direction.
  for (const float yaw : {0.0f, 90.0f, 35.0f}) {
    SCOPED_TRACE(yaw);
    Strip s(Vec3(0.0f, 0.0f, 3.0f), Vec3(0.0f, yaw, 0.0f));
    s.strip->updateAimIndicator = false;
    s.w.engine.Step();
    // A diagonal strip 4.2 units long on the ground.
    const Vec3 dir = glm::normalize(Vec3(3.0f, 0.0f, 4.0f));
    s.start->transform().SetPosition(Vec3(1.0f, 0.0f, -2.0f));
    s.end->transform().SetPosition(Vec3(1.0f, 0.0f, -2.0f) + dir * 4.2f);
    s.strip->GenerateMesh();
    ASSERT_EQ(s.Mesh().VertexCount(), 36);
    ASSERT_EQ(s.Mesh().Triangles().size(), 48u);
    const Vec3 right(dir.z, 0.0f, -dir.x);  // the direction turned a quarter clockwise from above
    for (size_t k = 0; k < 9; ++k) {
      const Vec3 centre = Vec3(1.0f, 0.0f, -2.0f) + dir * (4.2f * static_cast<float>(k) / 9.0f);
      EXPECT_NEAR(glm::length(s.WorldVertex(4 * k) - (centre + right * 0.8f)), 0.0f, 1e-4f) << k;
      EXPECT_NEAR(glm::length(s.WorldVertex(4 * k + 1) - (centre - right * 0.8f)), 0.0f, 1e-4f) << k;
    }
    // It ends at its last row, less than half a unit short of the end point.
    const float shortOf = 4.2f - glm::dot(s.WorldVertex(32) - Vec3(1.0f, 0.0f, -2.0f), dir);
    EXPECT_GT(shortOf, 0.0f);
    EXPECT_LT(shortOf, 0.5f);
  }
}

TEST(AimStripTest, TheEndGrowsTowardTheTargetAtItsSpeedAndStopsRebuildingWhenStill) {
  Strip s(Vec3(0.0f, 0.05f, 0.0f));
  s.start->transform().SetPosition(Vec3(0.0f, 0.05f, 0.0f));
  s.target->transform().SetPosition(Vec3(0.0f, 1.0f, 20.0f));
  s.w.engine.Step();
  s.strip->ResetEnPointPosition();
  EXPECT_EQ(s.end->transform().Position(), s.start->transform().Position());
  s.w.engine.Step(60);
  // At the strip's own height, 10 units a second toward the hero.
  EXPECT_NEAR(s.end->transform().Position().z, 10.0f, 1e-3f);
  EXPECT_NEAR(s.end->transform().Position().y, 0.05f, 1e-6f);
  const float length = glm::length(s.end->transform().Position() - s.start->transform().Position());
  EXPECT_EQ(s.Mesh().VertexCount(), 4 * static_cast<int>(std::ceil(2.0f * length)));
  s.w.engine.Step(90);
  EXPECT_NEAR(s.end->transform().Position().z, 20.0f, 1e-4f);
  const int builds = s.strip->BuildCount();
  const uint32_t version = s.Mesh().Version();
  s.w.engine.Step(120);
  EXPECT_EQ(s.strip->BuildCount(), builds);
  EXPECT_EQ(s.Mesh().Version(), version);
  // Frozen for the shot: neither the end nor the mesh follows the hero.
  s.strip->updateAimIndicator = false;
  s.target->transform().SetPosition(Vec3(5.0f, 0.0f, 5.0f));
  s.w.engine.Step(30);
  EXPECT_NEAR(s.end->transform().Position().z, 20.0f, 1e-4f);
  EXPECT_EQ(s.strip->BuildCount(), builds);
  s.strip->updateAimIndicator = true;
  s.w.engine.Step();
  EXPECT_EQ(s.strip->BuildCount(), builds + 1);
}

TEST(AimStripTest, PausedRightAfterTheEndWasPutBackTheStripIsNotRebuilt) {
  Strip s;
  s.target->transform().SetPosition(Vec3(0.0f, 0.0f, 30.0f));
  s.w.engine.Step(60);
  const int vertices = s.Mesh().VertexCount();
  ASSERT_GE(vertices, 76);
  s.w.engine.time().SetTimeScale(0.0f);
  s.strip->ResetEnPointPosition();
  const int builds = s.strip->BuildCount();
  s.w.engine.Step(30);
  EXPECT_EQ(s.strip->BuildCount(), builds);
  EXPECT_EQ(s.Mesh().VertexCount(), vertices);
  EXPECT_EQ(s.end->transform().Position(), s.start->transform().Position());
  // Resumed: the strip starts again from its start point.
  s.w.engine.time().SetTimeScale(1.0f);
  s.w.engine.Step();
  EXPECT_EQ(s.strip->BuildCount(), builds + 1);
  EXPECT_EQ(s.Mesh().VertexCount(), 4);
  EXPECT_TRUE(s.Mesh().Triangles().empty());
}

TEST(AimStripTest, WithoutAStartOrAnEndNothingIsBuilt) {
  for (const bool dropStart : {true, false}) {
    Strip s;
    s.target->transform().SetPosition(Vec3(0.0f, 0.0f, 30.0f));
    if (dropStart) {
      s.strip->startPoint = {};
    } else {
      s.strip->moveToTargetObjectMeshEndPoint = {};
    }
    s.strip->ResetEnPointPosition();
    s.w.engine.Step(60);
    EXPECT_EQ(s.strip->BuildCount(), 0);
    EXPECT_EQ(s.Mesh().VertexCount(), 0);
  }
}

}  // namespace
}  // namespace marker_test
