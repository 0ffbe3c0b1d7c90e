// The arena of the game's Level scene: four fog walls around the floor that close on a random safe
// square at the stage boundaries, and the ground-marker templates the bosses create.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/render/Mesh.h"
#include "engine/core/render/Renderers.h"
#include "engine/physics/BoxCollider.h"
#include "game/GameSetup.h"
#include "game/arena/CircleMeshGenerator.h"
#include "game/arena/DynamicRectangleMeshGenerator.h"
#include "game/arena/FogObjectsController.h"
#include "game/arena/ShrinkFog.h"
#include "game/flow/LevelManager.h"
#include "game/player/PlayerController.h"
#include "tests/support/GameWorld.h"

namespace arena_content_test {
namespace {

using engine::Vec3;

class ArenaContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world_ = std::make_unique<testing_support::GameWorld>();
    engine_ = &world_->engine();
    logs_ = &world_->logs();
    content_ = testing_support::GameContent();
  }
  void TearDown() override { world_.reset(); }

  std::unique_ptr<testing_support::GameWorld> world_;
  engine::Engine* engine_ = nullptr;
  testing_support::LogCapture* logs_ = nullptr;
  const engine::Content* content_ = nullptr;
};

TEST_F(ArenaContentTest, TheFogWallsCloseOnASafeSquareAtTheStageBoundaries) {
  engine_->scenes().LoadImmediately(engine_->scenes().IndexOf("Level"));
  engine_->Step();
  engine::Scene& scene = engine_->scene();
  auto* controller = scene.FindObjectOfType<game::FogObjectsController>();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->planeTransform.Get(), scene.Find("ArenaGround"));
  ASSERT_EQ(controller->shrinkFogs.size(), 4u);
  const Vec3 p = (controller->forwardPoint + controller->backwardPoint) * 0.5f;
  EXPECT_LE(std::abs(p.x), 25.0f);
  EXPECT_LE(std::abs(p.z), 25.0f);

  const char* names[] = {"FogForward", "FogBackward", "FogRight", "FogLeft"};
  const float targets[] = {p.z + 15.0f, p.z - 15.0f, p.x + 15.0f, p.x - 15.0f};
  game::ShrinkFog* walls[4] = {};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(names[i]);
    engine::GameObject* o = scene.Find(names[i]);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->tag, "Fog");
    walls[i] = o->GetComponent<game::ShrinkFog>();
    ASSERT_NE(walls[i], nullptr);
    EXPECT_EQ(controller->shrinkFogs[static_cast<size_t>(i)].Get(), walls[i]);
    const auto* box = o->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    // The box reaches outward from the inner face, beyond the floor's edge.
    const Vec3 inner = o->transform().Position();
    const Vec3 deep = o->transform().TransformPoint(box->center);
    EXPECT_GT(glm::length(deep), glm::length(inner) + 10.0f);
    const float axisTarget = i < 2 ? walls[i]->fogTargetPointToMove.z : walls[i]->fogTargetPointToMove.x;
    EXPECT_NEAR(axisTarget, targets[i], 1e-4f);
    ASSERT_EQ(walls[i]->distanceToTravelEachStep.size(), 4u);
  }

  // Just before the first boundary (96 s) nothing has moved; a quarter of the way 13 s after it.
  game::LevelManager* level = game::LevelManager::Instance.Get();
  ASSERT_NE(level, nullptr);
  level->levelTimer = 95.9f;
  engine_->Step(3);
  engine_->Step(60 * 14);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(names[i]);
    const float start = i % 2 == 0 ? 50.0f : -50.0f;
    const Vec3 at = walls[i]->transform().Position();
    const float moved = std::abs((i < 2 ? at.z : at.x) - start);
    EXPECT_NEAR(moved, walls[i]->totalDistanceTargetAccordingToFogSide / 4.0f, 0.05f);
    EXPECT_EQ(walls[i]->currentStep, 1);
  }
}

TEST_F(ArenaContentTest, TheLandedHeroStandingInAWallTakesTheFogDamage) {
  engine_->scenes().LoadImmediately(engine_->scenes().IndexOf("Level"));
  engine_->Step(60 * 7);  // flown in, dropped, landed
  engine::Scene& scene = engine_->scene();
  game::PlayerController* hero = game::PlayerController::Instance.Get();
  ASSERT_NE(hero, nullptr);
  ASSERT_FALSE(hero->inFog);
  const float health = hero->Health();
  // The wall ahead of the hero closes over it: its inner face a little behind the hero.
  engine::GameObject* wall = scene.Find("FogForward");
  ASSERT_NE(wall, nullptr);
  const Vec3 at = hero->transform().Position();
  wall->transform().SetPosition(Vec3(wall->transform().Position().x, 0.0f, at.z - 2.0f));
  engine_->Step(2);
  EXPECT_TRUE(hero->inFog);
  EXPECT_LE(hero->Health(), health - static_cast<float>(hero->fogDamageToplayer) + 1e-3f);
}

TEST_F(ArenaContentTest, TheMarkerTemplatesBuildRedDiscsAndStrips) {
  engine_->scenes().LoadImmediately(engine_->scenes().IndexOf("Level"));
  engine::Scene& scene = engine_->scene();
  const engine::Template* circle = content_->FindTemplate("Marker_BossCircle");
  const engine::Template* aim = content_->FindTemplate("AimIndicator");
  ASSERT_NE(circle, nullptr);
  ASSERT_NE(aim, nullptr);

  // Made the way a boss makes a summon marker: lying flat, a little above the floor.
  engine::GameObject* own = circle->Instantiate(scene, Vec3(4.0f, 0.1f, 4.0f), engine::Euler(Vec3(90.0f, 0.0f, 0.0f)));
  engine::GameObject* sized =
      circle->Instantiate(scene, Vec3(-4.0f, 0.1f, 4.0f), engine::Euler(Vec3(90.0f, 0.0f, 0.0f)));
  sized->GetComponent<game::CircleMeshGenerator>()->SetCircle(2.0f, false);
  engine::GameObject* indicator = aim->Instantiate(scene, Vec3(0.0f, 0.05f, 0.0f), engine::Quat(1, 0, 0, 0));
  engine::GameObject* start = scene.CreateObject("AimStart");
  start->transform().SetPosition(Vec3(0.0f, 0.05f, 1.5f));
  auto* strip =
      indicator->transform().Find("AimStrip")->gameObject().GetComponent<game::DynamicRectangleMeshGenerator>();
  ASSERT_NE(strip, nullptr);
  strip->startPoint = start;
  engine_->Step();
  strip->ResetEnPointPosition();
  engine_->Step(30);

  const engine::Mesh& disc = own->GetComponent<engine::MeshFilter>()->mesh;
  EXPECT_EQ(disc.VertexCount(), 33);
  EXPECT_NEAR(glm::length(disc.Vertices()[3]), 1.2f, 1e-5f);
  // The disc lies on the ground: its rim points are level with the object.
  EXPECT_NEAR(own->transform().TransformPoint(disc.Vertices()[7]).y, 0.1f, 1e-5f);
  EXPECT_NEAR(glm::length(sized->GetComponent<engine::MeshFilter>()->mesh.Vertices()[3]), 2.0f, 1e-5f);
  const auto* discLook = own->GetComponent<engine::MeshRenderer>();
  EXPECT_TRUE(discLook->transparent);
  EXPECT_GT(discLook->color.x, 0.8f);
  EXPECT_LT(discLook->color.y, 0.3f);

  // The strip's end is its own child and grows toward the hero (still hanging under the drone).
  EXPECT_EQ(strip->moveToTargetObjectMeshEndPoint.Get(), &indicator->transform().Find("AimStrip/AimEnd")->gameObject());
  ASSERT_NE(strip->targetObject.Get(), nullptr);
  EXPECT_EQ(strip->targetObject.Get()->tag, "Player");
  EXPECT_GT(strip->BuildCount(), 0);
  EXPECT_FALSE(strip->meshFilter.Get()->mesh.Triangles().empty());
  EXPECT_TRUE(strip->gameObject().GetComponent<engine::MeshRenderer>()->transparent);
}

}  // namespace
}  // namespace arena_content_test
