// The rolling-sphere ultimate in the Level scene from the game's content: the slam's reach, the
// roll, the hero's shield and the button's calm-down after the click.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/ui/Image.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/enemies/Enemy.h"
#include "game/hud/UIManager.h"
#include "game/hud/UltiButtonController.h"
#include "game/player/PlayerController.h"
#include "game/player/SphereUlti.h"
#include "tests/support/GameWorld.h"

namespace ulti_test {
namespace {

using engine::Vec3;

constexpr float kFrame = 1.0f / 60.0f;
// An enemy's body; its distance is to the nearest point of it, as the physics measures it.
constexpr float kProbeRadius = 0.3f;

// Records every hit it takes.
class ProbeEnemy : public game::Enemy {
 public:
  std::vector<float> hits;
  void OnTakeDamage(float damageAmount, bool) override { hits.push_back(damageAmount); }
};

class UltiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    level_ = std::make_unique<testing_support::LevelWorld>([this](uint64_t, engine::InputFrame& f) {
      f.pointerPressed = pointerDown_;
      f.pointerPosition = engine::Vec2(540.0f, 1500.0f);
      f.screenSize = engine::Vec2(1080.0f, 1920.0f);
    });
    engine_ = &level_->engine();
    level_->StepSeconds(7.0f);  // the hero has landed
    ulti_ = engine_->scene().FindObjectOfType<game::SphereUlti>();
    hero_ = engine_->scene().FindObjectOfType<game::PlayerController>();
    ASSERT_NE(ulti_, nullptr);
    ASSERT_NE(hero_, nullptr);
    // No level-up window pauses the game in the middle of a run.
    hero_->atMaxLevel = true;
  }
  void TearDown() override { level_.reset(); }
  void Frames(int n) { level_->StepSeconds(n * kFrame); }

  ProbeEnemy* PlaceProbe(Vec3 at) {
    engine::GameObject* obj = engine_->scene().CreateObject("Probe");
    obj->tag = "Enemy";
    obj->layer = std::countr_zero(ulti_->enemyLayer);  // the content's enemy layer
    obj->transform().SetPosition(at);
    obj->AddComponent<engine::SphereCollider>()->SetRadius(kProbeRadius);
    return obj->AddComponent<ProbeEnemy>();
  }

  std::unique_ptr<testing_support::LevelWorld> level_;
  engine::Engine* engine_ = nullptr;
  game::SphereUlti* ulti_ = nullptr;
  game::PlayerController* hero_ = nullptr;
  bool pointerDown_ = false;
};

TEST_F(UltiTest, TheSlamAtAThirdOfASecondHitsEveryEnemyWithinFourUnitsOnce) {
  struct Case {
    float distance;
    bool hit;
  };
  const Case cases[] = {{3.9f, true}, {4.1f, false}, {2.5f, true}};
  const Vec3 centre = ulti_->transform().Position();
  std::vector<ProbeEnemy*> probes;
  // Behind the hero's back (-z) and beside it, clear of where the halves swing in (x = +-4, high up).
  for (const Case& c : cases) probes.push_back(PlaceProbe(centre + Vec3(0.0f, 0.0f, -(c.distance + kProbeRadius))));
  Frames(1);
  ulti_->InitiliazeUlti();
  Frames(20);  // 0.33 s: not yet
  for (ProbeEnemy* p : probes) EXPECT_TRUE(p->hits.empty());
  Frames(2);  // past 0.35 s
  for (size_t i = 0; i < probes.size(); ++i) {
    SCOPED_TRACE(cases[i].distance);
    if (cases[i].hit) {
      ASSERT_FALSE(probes[i]->hits.empty());
      EXPECT_FLOAT_EQ(probes[i]->hits.front(), 500.0f);
    } else {
      EXPECT_TRUE(probes[i]->hits.empty());
    }
  }
}

TEST_F(UltiTest, TheClosedBallRollsFiveHundredDegreesASecondOnlyWhileAFingerIsDown) {
  ulti_->InitiliazeUlti();
  Frames(90);  // closed from 1.2 s
  ASSERT_TRUE(ulti_->sphereClosed);
  engine::Transform& ball = ulti_->rotatingSphere.Get()->transform();
  const engine::Quat standing = ball.Rotation();
  Frames(30);
  EXPECT_LT(std::abs(glm::dot(standing, ball.Rotation())), 1.0f + 1e-5f);
  EXPECT_GT(std::abs(glm::dot(standing, ball.Rotation())), 1.0f - 1e-5f) << "rolled while the hero stood";

  pointerDown_ = true;
  Frames(3);  // the finger is down and the hero moves
  const engine::Quat before = ball.Rotation();
  Frames(6);
  const float degrees = glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(before, ball.Rotation())))));
  EXPECT_NEAR(degrees, 500.0f * 6.0f * kFrame, 1.0f);
}

TEST_F(UltiTest, TheHeroTakesNoDamageUntilTheRunEndsAndIsHurtAgainWhileTheHalvesFall) {
  const float health = hero_->Health();
  ulti_->InitiliazeUlti();
  Frames(1);
  hero_->OnTakeDamage(hero_->Defense() + 50.0f);
  EXPECT_FLOAT_EQ(hero_->Health(), health);
  // Just before the end.
  level_->StepSeconds(ulti_->ultiTime - 0.1f);
  ASSERT_TRUE(ulti_->ultiInitiated);
  hero_->OnTakeDamage(hero_->Defense() + 50.0f);
  EXPECT_FLOAT_EQ(hero_->Health(), health);
  // The frame the run ends.
  while (ulti_->ultiInitiated) Frames(1);
  hero_->OnTakeDamage(hero_->Defense() + 50.0f);
  EXPECT_FLOAT_EQ(hero_->Health(), health - 50.0f);
  EXPECT_FALSE(ulti_->rightRb.Get()->IsKinematic()) << "the halves should be falling";

  // The clean-up gathers the halves and readies the next run.
  level_->StepSeconds(ulti_->disableTime + 0.1f);
  EXPECT_FALSE(ulti_->rightHemiSphere.Get()->ActiveSelf());
  EXPECT_TRUE(ulti_->rightRb.Get()->IsKinematic());
  EXPECT_FLOAT_EQ(ulti_->CurrentUltiTimeToRemain(), ulti_->ultiTime);
  EXPECT_EQ(level_->logs().Count("Ulti disabled"), 1);
}

TEST_F(UltiTest, TheButtonsShakeStopsAtTheClickAndThePulseAfterItsWayBack) {
  game::UltiButtonController* button = game::UltiButtonController::Instance.Get();
  ASSERT_NE(button, nullptr);
  button->UltiButtonActivated();
  Frames(30);
  EXPECT_TRUE(button->seq.IsActive());
  EXPECT_TRUE(button->PulseRunning());
  EXPECT_TRUE(button->glow2.Get()->ActiveSelf());
  button->OnClickUltiButtonClick();
  EXPECT_FALSE(button->seq.IsActive());
  EXPECT_FALSE(button->glow1.Get()->ActiveSelf());
  level_->StepSeconds(1.5f);
  EXPECT_FALSE(button->PulseRunning());
  const engine::Color c = button->outlineImage.Get()->GetColor();
  EXPECT_NEAR(c.y, button->originalColor.y, 1e-4f);
  EXPECT_NEAR(c.z, button->originalColor.z, 1e-4f);
}

}  // namespace
}  // namespace ulti_test
