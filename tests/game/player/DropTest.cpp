// The drop-in and the extraction: the level drone's approach, the 2-second fall and its single
// landing event, the climb and switch-off, the pick-up and the fly-away that ends the level; the
// level clock calling the drone; the menu's transport drone and the propellers.

#include <gtest/gtest.h>

#include <cmath>

#include "PlayerWorld.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/fx/CameraShake.h"
#include "game/flow/EventManager.h"
#include "game/flow/LevelManager.h"
#include "game/player/Drone.h"
#include "game/player/DronePropellar.h"
#include "game/player/LevelStartDrone.h"
#include "game/player/PlayerDropFromDrone.h"
#include "game/player/PlayerMovement.h"

namespace player_test {
namespace {

using engine::Vec3;

constexpr float kDt = 1.0f / 60.0f;

// Counts the hub's landing and level-end events, with the frame of the first one.
class EventProbe : public engine::Component {
 public:
  void OnEnable() override {
    game::EventManager::OnCharacterLanded.Subscribe(engine::Handler<>::Of<&EventProbe::Landed>(this));
    game::EventManager::OnWinEnd.Subscribe(engine::Handler<>::Of<&EventProbe::WinEnd>(this));
  }
  void OnDisable() override {
    game::EventManager::OnCharacterLanded.Unsubscribe(engine::Handler<>::Of<&EventProbe::Landed>(this));
    game::EventManager::OnWinEnd.Unsubscribe(engine::Handler<>::Of<&EventProbe::WinEnd>(this));
  }
  void Landed() {
    if (landed++ == 0) landedFrame = engine().time().FrameCount();
  }
  void WinEnd() {
    if (winEnds++ == 0) winEndFrame = engine().time().FrameCount();
  }
  int landed = 0;
  int winEnds = 0;
  uint64_t landedFrame = 0;
  uint64_t winEndFrame = 0;
};

class DropInTest : public ::testing::Test {
 protected:
  // The level drone at `start` with the character hanging 3 units below it.
  void Build(Vec3 start, Vec3 dropPoint, float speed = 12.0f) {
    probe = w.engine.scene().CreateObject("Probe")->AddComponent<EventProbe>();
    droneObject = w.engine.scene().BeginBuild("LevelDrone");
    droneObject->transform().SetPosition(start);
    drone = droneObject->AddComponent<game::LevelStartDrone>();
    drone->moveSpeed = speed;
    drone->targetPosition = dropPoint;
    w.engine.scene().EndBuild(*droneObject);
    w.AddCharacter({.canMove = false});
    w.player->transform().SetParent(&droneObject->transform(), false);
    w.player->transform().SetLocalPosition(Vec3(0.0f, -3.0f, 0.0f));
    drop = w.player->AddComponent<game::PlayerDropFromDrone>();
    landingVFX = w.engine.scene().CreateObject("LandingVFX", &w.player->transform(), false);
    drop->landingVFX = landingVFX;
    shake = w.player->AddComponent<engine::ImpulseSource>();
    drop->impulseSource = shake;
    listener = w.engine.scene().CreateObject("Camera")->AddComponent<engine::ImpulseListener>();
    drone->playerTransform = w.player;
  }
  // Steps until the drone has dropped the character; returns the frame it happened in.
  uint64_t StepToDrop() {
    for (int i = 0; i < 2000 && !drone->playerDropped; ++i) w.engine.Step();
    EXPECT_TRUE(drone->playerDropped);
    return w.engine.time().FrameCount();
  }

  World w;
  EventProbe* probe = nullptr;
  engine::GameObject* droneObject = nullptr;
  game::LevelStartDrone* drone = nullptr;
  game::PlayerDropFromDrone* drop = nullptr;
  engine::GameObject* landingVFX = nullptr;
  engine::ImpulseSource* shake = nullptr;
  engine::ImpulseListener* listener = nullptr;
};

TEST_F(DropInTest, LandingIsRaisedOnceTwoSecondsAfterTheDropPoint) {
  // The drop point's x differs from the drone's: only y and z are matched.
  Build(Vec3(4.0f, 6.0f, -20.0f), Vec3(-7.0f, 6.0f, 0.0f));
  const uint64_t dropFrame = StepToDrop();
  const Vec3 droneAt = droneObject->transform().Position();
  EXPECT_EQ(droneAt.x, 4.0f);
  EXPECT_NEAR(droneAt.z, 0.0f, 0.1f);
  EXPECT_EQ(w.player->transform().Parent(), nullptr);
  EXPECT_EQ(probe->landed, 0);

  // The fall lasts 2 seconds of frames counted from the drop frame's own (120 frames at 60 Hz).
  const int fallFrames = static_cast<int>(std::lround(game::PlayerDropFromDrone::kFallSeconds / kDt));
  w.engine.Step(fallFrames - 2);
  EXPECT_EQ(probe->landed, 0);
  EXPECT_FALSE(w.movement->CanMove());
  EXPECT_GT(w.player->transform().Position().y, 0.0f);
  EXPECT_FALSE(landingVFX->ActiveSelf());
  w.engine.Step();
  EXPECT_EQ(probe->landed, 1);
  EXPECT_EQ(probe->landedFrame, dropFrame + static_cast<uint64_t>(fallFrames) - 1);
  EXPECT_NEAR(w.player->transform().Position().y, 0.0f, 1e-5f);
  EXPECT_TRUE(w.movement->CanMove());
  EXPECT_TRUE(landingVFX->ActiveSelf());
  // Straight down below where the drone let go.
  EXPECT_NEAR(w.player->transform().Position().x, 4.0f, 1e-4f);
  EXPECT_NEAR(w.player->transform().Position().z, droneAt.z, 1e-4f);
  w.engine.Step();
  EXPECT_GT(glm::length(listener->Offset()), 0.0f);  // the landing's camera shake

  w.StepSeconds(6.0f);
  EXPECT_EQ(probe->landed, 1);
}

TEST_F(DropInTest, FallFollowsAnEaseInQuint) {
  Build(Vec3(0.0f, 6.0f, -0.05f), Vec3(0.0f, 6.0f, 0.0f));
  StepToDrop();
  const float startY = w.player->transform().Position().y;
  ASSERT_NEAR(startY, 3.0f, 1e-4f);
  w.engine.Step(59);  // one second of the fall, counting the drop frame
  const float t = 0.5f;
  EXPECT_NEAR(w.player->transform().Position().y, startY * (1.0f - t * t * t * t * t), 1e-3f);
}

TEST_F(DropInTest, DroneClimbsAwayAndSwitchesOffAboveForty) {
  Build(Vec3(0.0f, 6.0f, -10.0f), Vec3(0.0f, 6.0f, 0.0f));
  const uint64_t dropFrame = StepToDrop();
  EXPECT_FALSE(drone->moveAway);
  // The climb begins half a second after the drop.
  while (!drone->moveAway) w.engine.Step();
  EXPECT_NEAR(static_cast<float>(w.engine.time().FrameCount() - dropFrame) * kDt, 0.5f, kDt + 1e-4f);
  float lastY = droneObject->transform().Position().y;
  while (droneObject->ActiveSelf()) {
    ASSERT_LE(lastY, game::LevelStartDrone::kSwitchOffHeight);
    w.engine.Step();
    const float y = droneObject->transform().Position().y;
    EXPECT_NEAR(y - lastY, 1.5f * 12.0f * kDt, 1e-3f);  // straight up at one and a half times its speed
    lastY = y;
  }
  EXPECT_GT(lastY, game::LevelStartDrone::kSwitchOffHeight);
  EXPECT_FALSE(drone->moveAway);
  const Vec3 off = droneObject->transform().Position();
  w.StepSeconds(2.0f);
  EXPECT_EQ(droneObject->transform().Position(), off);
}

TEST_F(DropInTest, GroundStartLandsAtOnceWithoutAFall) {
  probe = w.engine.scene().CreateObject("Probe")->AddComponent<EventProbe>();
  w.AddCharacter({.canMove = false});
  drop = w.player->AddComponent<game::PlayerDropFromDrone>();
  drop->onGroundStart = true;
  landingVFX = w.engine.scene().CreateObject("LandingVFX", &w.player->transform(), false);
  drop->landingVFX = landingVFX;
  w.engine.Step();
  EXPECT_EQ(probe->landed, 1);
  EXPECT_EQ(probe->landedFrame, w.engine.time().FrameCount());
  EXPECT_TRUE(w.movement->CanMove());  // the movement subscribed before the landing was raised
  EXPECT_FALSE(landingVFX->ActiveSelf());
  w.StepSeconds(3.0f);
  EXPECT_EQ(probe->landed, 1);
  EXPECT_EQ(w.player->transform().Position(), Vec3(0.0f));
}

TEST_F(DropInTest, DroneTakesTheMovingCharacterAndEndsTheLevelOnce) {
  Build(Vec3(0.0f, 6.0f, -1.0f), Vec3(0.0f, 6.0f, 0.0f));
  StepToDrop();
  w.StepSeconds(6.0f);
  ASSERT_FALSE(droneObject->ActiveSelf());
  ASSERT_EQ(probe->landed, 1);

  // The character walks on (moved by hand here); the drone is switched on and sent for it.
  droneObject->SetActive(true);
  drone->EnableDroneToTakePlayer();
  Vec3 walk = w.player->transform().Position();
  uint64_t pickUpFrame = 0;
  for (int i = 0; i < 1200 && !drone->flyAway; ++i) {
    walk += Vec3(2.0f * kDt, 0.0f, 0.0f);
    w.player->transform().SetPosition(walk);
    w.engine.Step();
    const float gap = engine::Distance(droneObject->transform().Position(), walk + Vec3(0.0f, 3.0f, 0.0f));
    if (drone->flyAway) {
      // Within 0.1 when it took the character, then the first fly-away move of this same frame.
      EXPECT_LT(gap, 0.1f + 10.0f * kDt);
      pickUpFrame = w.engine.time().FrameCount();
    } else {
      ASSERT_GE(gap, 0.1f);
      ASSERT_EQ(probe->winEnds, 0);
    }
  }
  ASSERT_TRUE(drone->flyAway);
  EXPECT_FALSE(drone->goToPlayer);
  EXPECT_EQ(w.player->transform().Parent(), &droneObject->transform());
  EXPECT_NEAR(engine::Distance(w.player->transform().Position(), walk), 0.0f, 0.2f);  // kept its place
  // The first fly-away frame is the pick-up frame: the level ends there, once.
  EXPECT_EQ(probe->winEnds, 1);
  EXPECT_EQ(probe->winEndFrame, pickUpFrame);

  const Vec3 before = droneObject->transform().Position();
  w.engine.Step();
  EXPECT_NEAR(engine::Distance(droneObject->transform().Position(), before), 10.0f * kDt, 1e-4f);
  w.StepSeconds(5.0f);
  EXPECT_EQ(probe->winEnds, 1);
  // Forward at 10 units per second, levelling out at 10 units, carrying the character.
  EXPECT_NEAR(droneObject->transform().Position().y, 10.0f, 0.05f);
  EXPECT_NEAR(w.player->transform().Position().y, droneObject->transform().Position().y - 3.0f, 0.1f);
}

TEST_F(DropInTest, LevelClockStopsTheCharacterAndSendsTheDroneAfterTheLootTime) {
  Build(Vec3(0.0f, 6.0f, -1.0f), Vec3(0.0f, 6.0f, 0.0f));
  engine::GameObject* managerObject = w.engine.scene().BeginBuild("LevelManager");
  auto* level = managerObject->AddComponent<game::LevelManager>();
  level->levelTimeToEnd = 1000.0f;
  level->levelEndLootTime = 1.0f;
  level->levelDrone = drone;
  w.engine.scene().EndBuild(*managerObject);
  StepToDrop();
  w.StepSeconds(6.0f);
  ASSERT_FALSE(droneObject->ActiveSelf());
  ASSERT_TRUE(w.movement->CanMove());

  game::EventManager::WinEvent();
  w.StepSeconds(0.9f);
  EXPECT_TRUE(w.movement->CanMove());
  EXPECT_FALSE(droneObject->ActiveSelf());
  w.StepSeconds(0.2f);
  EXPECT_FALSE(w.movement->CanMove());
  EXPECT_TRUE(droneObject->ActiveSelf());
  EXPECT_TRUE(drone->goToPlayer);
  w.StepSeconds(10.0f);
  EXPECT_TRUE(drone->flyAway);
  EXPECT_EQ(probe->winEnds, 1);
}

TEST(MenuDroneTest, HoversThenCarriesTheHolderUpAndAhead) {
  World w;
  engine::Scene& scene = w.engine.scene();
  engine::GameObject* holder = scene.CreateObject("CharacterHolder");
  engine::GameObject* player = scene.CreateObject("MenuPlayer", &holder->transform());
  player->transform().SetPosition(Vec3(0.0f, 0.0f, 8.0f));
  engine::GameObject* o = scene.BeginBuild("TransportDrone");
  o->transform().SetPosition(Vec3(0.0f, 4.0f, 5.0f));
  auto* drone = o->AddComponent<game::Drone>();
  drone->playerTransform = player;
  drone->minYaxis = 3.5f;
  drone->maxYaxis = 4.5f;
  drone->dir = true;
  drone->animSpeed = 0.5f;
  drone->moveSpeed = 6.0f;
  scene.EndBuild(*o);
  w.engine.Step();
  EXPECT_FLOAT_EQ(drone->upValue, 9.0f);

  // Hovering: up to within 0.2 of the top, then down.
  float top = 0.0f;
  float bottom = 10.0f;
  for (int i = 0; i < 600; ++i) {
    w.engine.Step();
    top = std::max(top, o->transform().Position().y);
    bottom = std::min(bottom, o->transform().Position().y);
  }
  // It turns once within 0.2 of a bound, after one more step toward that bound.
  const float step = 0.5f * kDt;
  EXPECT_GE(top, 4.3f);
  EXPECT_LE(top, 4.3f + 2.0f * step);
  EXPECT_LE(bottom, 3.7f);
  EXPECT_GE(bottom, 3.7f - 2.0f * step);

  drone->goToPlayerHead = true;
  for (int i = 0; i < 600 && !drone->goNewLevel; ++i) w.engine.Step();
  ASSERT_TRUE(drone->goNewLevel);
  EXPECT_EQ(holder->transform().Parent(), &o->transform());
  EXPECT_LT(engine::Distance(o->transform().Position(), Vec3(0.0f, 3.0f, 8.0f)), 0.1f + 6.0f * kDt);

  // Up to 5 units above its start at half speed, then straight ahead with the character.
  w.StepSeconds(3.0f);
  EXPECT_NEAR(o->transform().Position().y, 9.0f, 1e-3f);
  const Vec3 at = o->transform().Position();
  w.StepSeconds(1.0f);
  const Vec3 moved = o->transform().Position() - at;
  EXPECT_NEAR(glm::length(moved), 6.0f, 0.01f);
  EXPECT_NEAR(glm::dot(engine::Normalized(moved), o->transform().Forward()), 1.0f, 1e-4f);
  EXPECT_NEAR(player->transform().Position().y, 9.0f - 3.0f, 0.1f);
}

TEST(DronePropellarTest, TurnsAFixedAnglePerFrameEvenWhilePaused) {
  World w;
  engine::GameObject* o = w.engine.scene().CreateObject("Propeller");
  o->AddComponent<game::DronePropellar>()->rotateSpeed = 30.0f;
  w.engine.Step(3);
  EXPECT_NEAR(o->transform().EulerAngles().y, 90.0f, 1e-3f);
  w.engine.time().SetTimeScale(0.0f);
  w.engine.Step();
  EXPECT_NEAR(o->transform().EulerAngles().y, 120.0f, 1e-3f);
}

}  // namespace
}  // namespace player_test
