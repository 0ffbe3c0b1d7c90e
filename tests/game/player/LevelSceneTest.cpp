// The Level scene from the game's content: the drone brings the hero in from the arena's edge, drops
// it at the centre, the landing starts the spawner, and the keys steer the hero.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/render/Camera.h"
#include "engine/core/render/Model.h"
#include "engine/core/render/Renderers.h"
#include "game/GameSetup.h"
#include "game/enemies/EnemyPool.h"
#include "game/flow/EventManager.h"
#include "game/player/LevelStartDrone.h"
#include "game/player/PlayerMovement.h"
#include "tests/support/GameWorld.h"

namespace player_test {
namespace {

using engine::Vec3;

class LandingCounter : public engine::Component {
 public:
  void OnEnable() override {
    game::EventManager::OnCharacterLanded.Subscribe(engine::Handler<>::Of<&LandingCounter::Landed>(this));
  }
  void OnDisable() override {
    game::EventManager::OnCharacterLanded.Unsubscribe(engine::Handler<>::Of<&LandingCounter::Landed>(this));
  }
  void Landed() {
    if (count++ == 0) seconds = engine().time().Now();
  }
  int count = 0;
  double seconds = 0.0;
};

class LevelSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    level_ = std::make_unique<testing_support::LevelWorld>([this](uint64_t, engine::InputFrame& f) {
      f.moveAxis = keys_;
      f.pointerPressed = pointerDown_;
      f.pointerPosition = pointer_;
      f.screenSize = screen_;
    });
    engine_ = &level_->engine();
  }
  void TearDown() override { level_.reset(); }
  void StepSeconds(float s) { level_->StepSeconds(s); }

  std::unique_ptr<testing_support::LevelWorld> level_;
  engine::Engine* engine_ = nullptr;
  engine::Vec2 keys_{0.0f};
  bool pointerDown_ = false;
  engine::Vec2 pointer_{540.0f, 1200.0f};  // pixels from the top-left of a 1080 x 1920 screen
  engine::Vec2 screen_{1080.0f, 1920.0f};
};

TEST_F(LevelSceneTest, TheDroneDropsTheHeroAtTheCentreAndTheLandingStartsTheLevel) {
  engine::Scene& scene = engine_->scene();
  engine::GameObject* drone = scene.Find("LevelDrone");
  engine::GameObject* hero = scene.Find("LevelDrone/Player");
  ASSERT_NE(drone, nullptr);
  ASSERT_NE(hero, nullptr);
  auto* movement = hero->GetComponent<game::PlayerMovement>();
  ASSERT_NE(movement, nullptr);
  auto* counter = scene.CreateObject("LandingCounter")->AddComponent<LandingCounter>();
  const Vec3 hanging = hero->transform().Position();
  EXPECT_NEAR(hanging.y, 3.0f, 1e-4f);
  EXPECT_NEAR(hanging.z, -45.0f, 1e-4f);

  // Steering before the landing does nothing.
  keys_ = engine::Vec2(1.0f, 0.0f);
  StepSeconds(3.0f);
  EXPECT_EQ(counter->count, 0);
  EXPECT_NEAR(hero->transform().Position().x, 0.0f, 1e-4f);
  keys_ = engine::Vec2(0.0f);

  // 45 units at 12 per second, then the 2-second fall.
  StepSeconds(4.0f);
  ASSERT_EQ(counter->count, 1);
  EXPECT_NEAR(counter->seconds, 45.0f / 12.0f + 2.0f, 0.05);
  EXPECT_EQ(hero->transform().Parent(), nullptr);
  EXPECT_NEAR(hero->transform().Position().y, 0.0f, 1e-4f);
  EXPECT_NEAR(hero->transform().Position().z, 0.0f, 0.11f);
  EXPECT_TRUE(movement->CanMove());
  EXPECT_TRUE(hero->transform().Find("LandingVFX")->gameObject().ActiveSelf());
  // The detection ring shows the range.
  EXPECT_EQ(hero->transform().Find("DetectionRing")->LocalScale(), Vec3(10.0f));

  // The drone climbs away and switches itself off; the spawner has started.
  StepSeconds(3.0f);
  EXPECT_FALSE(drone->ActiveSelf());
  EXPECT_GT(drone->transform().Position().y, 40.0f);
  const game::EnemyPool* pool = scene.FindObjectOfType<game::EnemyPool>();
  ASSERT_NE(pool, nullptr);
  EXPECT_GT(pool->ActiveEnemies().size(), 0u);
  EXPECT_EQ(counter->count, 1);
}

TEST_F(LevelSceneTest, TheKeysSteerTheLandedHeroThroughTheJoystick) {
  engine::Scene& scene = engine_->scene();
  engine::GameObject* hero = scene.Find("LevelDrone/Player");
  ASSERT_NE(hero, nullptr);
  auto* movement = hero->GetComponent<game::PlayerMovement>();
  StepSeconds(6.0f);
  ASSERT_TRUE(movement->CanMove());
  const Vec3 landed = hero->transform().Position();

  keys_ = engine::Vec2(1.0f, 0.0f);
  StepSeconds(1.0f);
  EXPECT_TRUE(movement->Moving());
  const Vec3 moved = hero->transform().Position() - landed;
  EXPECT_NEAR(moved.x, 6.0f, 0.3f);  // the template's 6 units per second
  EXPECT_NEAR(moved.z, 0.0f, 0.05f);
  EXPECT_NEAR(hero->transform().Position().y, 0.0f, 1e-4f);
  EXPECT_NEAR(movement->DirectionKeeper()->Forward().x, 1.0f, 1e-3f);

  keys_ = engine::Vec2(0.0f);
  engine_->Step();
  EXPECT_FALSE(movement->Moving());
  const Vec3 stopped = hero->transform().Position();
  StepSeconds(0.5f);
  EXPECT_NEAR(engine::Distance(hero->transform().Position(), stopped), 0.0f, 0.11f);
}

TEST_F(LevelSceneTest, ADragOnTheScreenSteersTheHero) {
  engine::GameObject* hero = engine_->scene().Find("LevelDrone/Player");
  ASSERT_NE(hero, nullptr);
  auto* movement = hero->GetComponent<game::PlayerMovement>();
  StepSeconds(6.0f);
  ASSERT_TRUE(movement->CanMove());
  const Vec3 landed = hero->transform().Position();

  // Touch down, then drag 200 pixels up the screen: the joystick's full deflection forward.
  pointerDown_ = true;
  engine_->Step(2);
  EXPECT_TRUE(movement->Moving());
  pointer_ = engine::Vec2(540.0f, 1000.0f);
  StepSeconds(1.0f);
  const Vec3 moved = hero->transform().Position() - landed;
  EXPECT_NEAR(moved.z, 6.0f, 0.3f);
  EXPECT_NEAR(moved.x, 0.0f, 0.05f);

  pointerDown_ = false;
  engine_->Step();
  EXPECT_FALSE(movement->Moving());
}

// Where the rays through the screen's edges and corners meet the floor's plane (y = 0), for the
// main camera as it is now; rays that never come down are left out.
std::vector<engine::Vec3> GroundUnderScreenEdges(const engine::Camera& camera) {
  const engine::Mat4 toWorld = glm::inverse(camera.ViewProjection());
  std::vector<engine::Vec3> hits;
  for (float x : {-1.0f, 0.0f, 1.0f}) {
    for (float y : {-1.0f, 0.0f, 1.0f}) {
      if (x == 0.0f && y == 0.0f) continue;
      const engine::Vec4 n = toWorld * engine::Vec4(x, y, -1.0f, 1.0f);
      const engine::Vec4 f = toWorld * engine::Vec4(x, y, 1.0f, 1.0f);
      const engine::Vec3 from = engine::Vec3(n) / n.w;
      const engine::Vec3 along = engine::Vec3(f) / f.w - from;
      if (along.y >= 0.0f) continue;
      hits.push_back(from + along * (-from.y / along.y));
    }
  }
  return hits;
}

// The camera follows the hero from the drop to the arena's corners on any screen: the drawn
// ground reaches every edge of the picture (no background colour below the horizon).
TEST_F(LevelSceneTest, TheGroundReachesEveryEdgeTheCameraSees) {
  engine::Scene& scene = engine_->scene();
  engine::GameObject* hero = scene.Find("LevelDrone/Player");
  ASSERT_NE(hero, nullptr);
  // The drawn floor: the flat planes of the ground objects' models, as world rectangles.
  std::vector<std::pair<Vec3, Vec3>> ground;
  for (const char* name : {"ArenaGround", "ArenaSurround"}) {
    const engine::GameObject* o = scene.Find(name);
    const engine::MeshRenderer* r = o ? o->GetComponent<engine::MeshRenderer>() : nullptr;
    if (!r || !r->model || !r->IsActiveAndEnabled()) continue;
    const engine::Transform& t = o->transform();
    ASSERT_EQ(t.Rotation(), engine::kIdentity) << name;
    for (const engine::ModelPart& part : r->model->parts) {
      if (part.primitive != engine::Primitive::Plane || part.parent >= 0) continue;
      ASSERT_EQ(part.rotation, engine::Quat(1, 0, 0, 0)) << name << "/" << part.name;
      const Vec3 centre = t.Position() + t.LocalScale() * (part.position + part.offset);
      const Vec3 half = t.LocalScale() * part.scale * 0.5f;
      EXPECT_LE(centre.y, 0.0f) << name << "/" << part.name << " stands above the floor";
      ground.emplace_back(centre - half, centre + half);
    }
  }
  ASSERT_FALSE(ground.empty());
  const auto onGround = [&](Vec3 p) {
    for (const auto& [mn, mx] : ground) {
      if (p.x >= mn.x && p.x <= mx.x && p.z >= mn.z && p.z <= mx.z) return true;
    }
    return false;
  };
  const engine::Vec2 screens[] = {{1080, 1920}, {1080, 2340}, {1920, 1080}, {1280, 720}, {2340, 1080}};
  const auto checkAll = [&](const char* when) {
    for (const engine::Vec2 screen : screens) {
      screen_ = screen;
      engine_->Step();
      const engine::Camera* camera = engine::Camera::Main(*engine_);
      ASSERT_NE(camera, nullptr);
      for (const Vec3 p : GroundUnderScreenEdges(*camera)) {
        EXPECT_TRUE(onGround(p)) << when << ", screen " << screen.x << "x" << screen.y << ": the picture shows "
                                 << "no ground at (" << p.x << ", " << p.z << ")";
      }
    }
  };
  checkAll("the drone coming in");
  StepSeconds(6.0f);
  ASSERT_EQ(hero->transform().Parent(), nullptr);
  for (const Vec3 corner :
       {Vec3(-49.5f, 0, -49.5f), Vec3(49.5f, 0, -49.5f), Vec3(-49.5f, 0, 49.5f), Vec3(49.5f, 0, 49.5f)}) {
    hero->transform().SetPosition(corner);
    checkAll(corner.z < 0.0f ? "the hero in a near corner" : "the hero in a far corner");
  }
}

}  // namespace
}  // namespace player_test
