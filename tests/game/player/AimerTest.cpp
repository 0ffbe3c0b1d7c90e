// The arms' aimers: each arm picks the nearest enemy in its own sector, tracks it with its aim
// point, never keeps one whose centre lies beyond the range, and rests five times faster.

#include <gtest/gtest.h>

#include "PlayerWorld.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/anim/AimSolver.h"
#include "game/flow/EventManager.h"
#include "game/player/Aimer.h"
#include "game/player/PlayerEnemyDetection.h"
#include "game/weapons/Pistol.h"

namespace player_test {
namespace {

using engine::Vec3;

constexpr float kDt = 1.0f / 60.0f;

std::string Selected(const game::Aimer& a) {
  const engine::Transform* t = a.SelectedEnemy();
  return t ? t->gameObject().name : "";
}

TEST(AimerTest, EachArmHoldsTheNearestEnemyOfItsOwnSector) {
  World w;
  w.AddCharacter({.canMove = true, .withArms = true});
  w.AddEnemy("RightSide", Vec3(6.0f, 0.0f, 1.0f));
  w.AddEnemy("LeftSide", Vec3(-5.0f, 0.0f, 2.0f));
  w.AddEnemy("AheadFar", Vec3(0.0f, 0.0f, 8.0f));
  w.engine.Step();
  EXPECT_EQ(Selected(*w.right.aimer), "RightSide");
  EXPECT_EQ(Selected(*w.left.aimer), "LeftSide");
  EXPECT_TRUE(w.right.solver->Enabled());
  EXPECT_TRUE(w.left.solver->Enabled());

  // Only the one ahead is left: it lies in both sectors (their 40-degree overlap).
  w.engine.scene().Find("RightSide")->SetActive(false);
  w.engine.scene().Find("LeftSide")->SetActive(false);
  w.engine.Step();
  EXPECT_EQ(Selected(*w.right.aimer), "AheadFar");
  EXPECT_EQ(Selected(*w.left.aimer), "AheadFar");
}

TEST(AimerTest, AimPointTracksAtItsSpeedAndRestsFiveTimesFaster) {
  World w;
  w.AddCharacter({.canMove = true, .withArms = true});
  engine::GameObject* enemy = w.AddEnemy("Enemy", Vec3(6.0f, 0.0f, 4.0f));
  const Vec3 rest = w.right.rest->transform().Position();
  w.engine.Step();
  const Vec3 goal(6.0f, rest.y, 4.0f);  // the enemy at the aim point's own height
  const Vec3 p1 = w.right.aimPoint->transform().Position();
  EXPECT_NEAR(engine::Distance(p1, rest), 30.0f * kDt, 1e-4f);
  EXPECT_NEAR(glm::dot(engine::Normalized(p1 - rest), engine::Normalized(goal - rest)), 1.0f, 1e-5f);
  w.StepSeconds(1.0f);
  EXPECT_NEAR(engine::Distance(w.right.aimPoint->transform().Position(), goal), 0.0f, 1e-5f);

  enemy->SetActive(false);
  w.engine.Step();
  EXPECT_EQ(w.right.aimer->SelectedEnemy(), nullptr);
  EXPECT_NEAR(engine::Distance(w.right.aimPoint->transform().Position(), goal), 5.0f * 30.0f * kDt, 1e-3f);
  w.engine.Step(2);
  EXPECT_NEAR(engine::Distance(w.right.aimPoint->transform().Position(), rest), 0.0f, 1e-5f);
  EXPECT_TRUE(w.right.solver->Enabled());  // never switched off again
}

TEST(AimerTest, EnemyCentredBeyondTheRangeIsAimedAtButNeverSelected) {
  World w;
  w.AddCharacter({.canMove = true, .withArms = true});
  w.AddEnemy("Target", Vec3(-4.0f, 0.0f, 1.0f));             // the character's target, left sector
  w.AddEnemy("Big", Vec3(9.9f, 0.0f, 1.5f), "Enemy", 1.0f);  // reaches in; ~9.8 from the right shoulder
  w.engine.Step();
  ASSERT_EQ(w.detection->ClosestEnemy()->name, "Target");
  // Its centre lies beyond the range from the root but within it from the arm: selected.
  EXPECT_EQ(Selected(*w.right.aimer), "Big");

  w.engine.scene().Find("Big")->transform().SetPosition(Vec3(10.6f, 0.0f, 1.5f));
  const Vec3 before = w.right.aimPoint->transform().Position();
  w.engine.Step();
  // Gathered (its sphere reaches into the range) and aimed at, but cleared in the same frame.
  EXPECT_EQ(w.detection->GetAllEnemiesInRange().size(), 2u);
  EXPECT_EQ(w.right.aimer->SelectedEnemy(), nullptr);
  const Vec3 after = w.right.aimPoint->transform().Position();
  EXPECT_GT(engine::Distance(after, before), 0.0f);
  EXPECT_LT(engine::Distance(after, Vec3(10.6f, after.y, 1.5f)), engine::Distance(before, Vec3(10.6f, before.y, 1.5f)));
}

TEST(AimerTest, NoArmShootsAnEnemyWithinItsMinimumDistance) {
  World w;
  w.AddCharacter({.canMove = true, .withArms = true});
  w.right.aimer->minDistanceToShoot = 2.5f;
  w.AddEnemy("Close", Vec3(0.9f, 0.0f, 1.2f));
  w.engine.Step(3);
  ASSERT_TRUE(w.detection->thereIsAnEnemyToShoot);
  EXPECT_EQ(w.right.aimer->SelectedEnemy(), nullptr);
  // The right arm ran first this frame and dropped it from the gathering: the left arm sees nothing.
  EXPECT_EQ(w.left.aimer->SelectedEnemy(), nullptr);
  EXPECT_TRUE(w.detection->GetAllEnemiesInRange().empty());
}

TEST(AimerTest, TheWeaponsMinimumDistanceReplacesTheArms) {
  World w;
  w.AddCharacter({.canMove = true, .withArms = true});
  w.right.aimer->minDistanceToShoot = 0.5f;
  engine::GameObject* gun = w.engine.scene().BeginBuild("Pistol");
  auto* pistol = gun->AddComponent<game::Pistol>();
  pistol->minDistanceToShoot = 3.0f;
  w.engine.scene().EndBuild(*gun, &w.right.hand->transform());
  w.right.aimer->SetCurrentWeapon(pistol);
  EXPECT_EQ(w.right.aimer->minDistanceToShoot, 3.0f);
  EXPECT_EQ(w.right.aimer->currentWeapon.Get(), pistol);

  w.AddEnemy("Near", Vec3(1.5f, 0.0f, 2.0f));  // about 2.5 from the right shoulder
  w.engine.Step();
  EXPECT_EQ(w.right.aimer->SelectedEnemy(), nullptr);
}

TEST(AimerTest, ArmsGetNothingAfterTheGameEnds) {
  World w;
  w.AddCharacter({.canMove = true, .withArms = true});
  w.AddEnemy("Enemy", Vec3(3.0f, 0.0f, 3.0f));
  w.engine.Step();
  ASSERT_EQ(Selected(*w.right.aimer), "Enemy");
  game::EventManager::LoseEvent();
  w.engine.Step();
  EXPECT_EQ(w.right.aimer->SelectedEnemy(), nullptr);
  EXPECT_TRUE(w.detection->thereIsAnEnemyToShoot);
  game::EventManager::ReviveEvent();
  w.engine.Step();
  EXPECT_EQ(Selected(*w.right.aimer), "Enemy");
}

TEST(AimerTest, UpdateNewEnemyToShootOverwritesTheSelection) {
  World w;
  w.AddCharacter({.canMove = true, .withArms = true});
  engine::GameObject* other = w.engine.scene().CreateObject("Other");
  w.right.aimer->UpdateNewEnemyToShoot(&other->transform());
  EXPECT_EQ(Selected(*w.right.aimer), "Other");
  w.right.aimer->UpdateNewEnemyToShoot(nullptr);
  EXPECT_EQ(w.right.aimer->SelectedEnemy(), nullptr);
}

}  // namespace
}  // namespace player_test
