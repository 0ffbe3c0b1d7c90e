// The aim solver turns an arm so that the registered muzzle points at the aim point.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/anim/AimSolver.h"
#include "engine/core/anim/Animation.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using testing_support::LogCapture;

namespace {

// Moves the aim point in its frame step; the solver must see the new place in the same frame.
struct AimPointMover : Component {
  Vec3 next{0.0f};
  void OnUpdate() override { transform().SetPosition(next); }
};

class AimSolverTest : public ::testing::Test {
 protected:
  AimSolverTest() {
    // Character model facing +Z, right shoulder, an arm hanging down and forward, the weapon in
    // the hand, and its muzzle at the end of the barrel, well off the shoulder's pivot.
    GameObject* model = scene.CreateObject("Model");
    model->transform().SetPosition({2.0f, 0.0f, -1.0f});
    model->transform().SetEulerAngles({0.0f, 30.0f, 0.0f});
    shoulder = scene.CreateObject("RightShoulder", &model->transform());
    shoulder->transform().SetLocalPosition({0.35f, 1.4f, 0.0f});
    GameObject* hand = scene.CreateObject("RightHand", &shoulder->transform());
    hand->transform().SetLocalPosition({0.1f, -0.45f, 0.25f});
    hand->transform().SetLocalEulerAngles({10.0f, -5.0f, 0.0f});
    GameObject* weapon = scene.CreateObject("Weapon_Pistol", &hand->transform());
    weapon->transform().SetLocalPosition({0.0f, 0.05f, 0.1f});
    muzzle = scene.CreateObject("Muzzle", &weapon->transform());
    muzzle->transform().SetLocalPosition({0.0f, 0.07f, 0.32f});
    aimPoint = scene.CreateObject("RightAimPoint");
    mover = aimPoint->AddComponent<AimPointMover>();
    solver = shoulder->AddComponent<AimSolver>();
    solver->SetEnabled(false);  // arms start relaxed
  }

  Engine engine;
  LogCapture logs{engine.log()};
  Scene& scene = engine.scene();
  GameObject* shoulder;
  GameObject* muzzle;
  GameObject* aimPoint;
  AimPointMover* mover;
  AimSolver* solver;

  float MuzzleError() const {
    Vec3 to = aimPoint->transform().Position() - muzzle->transform().Position();
    return Angle(muzzle->transform().Forward(), to);
  }
};

TEST_F(AimSolverTest, PointsTheMuzzleAtTheAimPointEveryFrame) {
  solver->SetTarget(&aimPoint->transform());
  solver->SetAimTransform(&muzzle->transform());
  solver->SetEnabled(true);
  const Vec3 targets[] = {{2.35f, 1.3f, 4.0f}, {6.0f, 0.5f, 3.0f}, {-3.0f, 2.0f, 2.0f},
                          {2.0f, 1.0f, -6.0f}, {2.5f, 8.0f, 1.0f}, {3.5f, 1.2f, 0.2f}};
  for (Vec3 t : targets) {
    mover->next = t;
    engine.Step();
    EXPECT_LT(MuzzleError(), 0.5f) << "target " << t.x << ", " << t.y << ", " << t.z;
    EXPECT_NEAR(solver->AimErrorDegrees(), MuzzleError(), 1e-3f);
  }
}

TEST_F(AimSolverTest, ALongerChainAlsoConvergesAndWeightBlendsFromRest) {
  solver->chainLength = 0;  // shoulder, hand and weapon may all turn
  solver->SetTarget(&aimPoint->transform());
  solver->SetAimTransform(&muzzle->transform());
  solver->SetEnabled(true);
  mover->next = {-1.0f, 3.0f, 5.0f};
  engine.Step();
  EXPECT_LT(MuzzleError(), 0.5f);

  solver->weight = 0.0f;
  Quat solved = shoulder->transform().LocalRotation();
  solver->SetEnabled(false);  // disabling puts the rest pose back
  EXPECT_GT(Angle(solved, shoulder->transform().LocalRotation()), 1.0f);
  Quat relaxed = shoulder->transform().LocalRotation();
  solver->SetEnabled(true);
  engine.Step();
  EXPECT_LT(Angle(relaxed, shoulder->transform().LocalRotation()), 1e-3f) << "weight 0 leaves the rest pose";
}

TEST_F(AimSolverTest, DoesNothingWhileDisabledOrIncomplete) {
  Quat before = shoulder->transform().Rotation();
  mover->next = {5.0f, 5.0f, 5.0f};
  solver->SetTarget(&aimPoint->transform());
  solver->SetAimTransform(&muzzle->transform());
  engine.Step(3);
  EXPECT_LT(Angle(before, shoulder->transform().Rotation()), 1e-4f) << "starts disabled";

  solver->SetEnabled(true);
  solver->SetAimTransform(nullptr);
  engine.Step();
  EXPECT_LT(Angle(before, shoulder->transform().Rotation()), 1e-4f) << "no muzzle registered yet";

  // A muzzle outside the arm cannot be turned by it.
  GameObject* elsewhere = scene.CreateObject("OtherMuzzle");
  solver->SetAimTransform(&elsewhere->transform());
  engine.Step(2);
  logs.Expect("AimSolver on 'RightShoulder': the aimed transform 'OtherMuzzle' is not inside its arm; nothing to turn");

  // The target going away stops the aiming quietly.
  solver->SetAimTransform(&muzzle->transform());
  scene.Destroy(aimPoint);
  engine.Step(2);
  EXPECT_EQ(solver->Target(), nullptr);
}

}  // namespace
