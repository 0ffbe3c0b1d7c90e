// Target detection: the nearest enemy-tagged collider in range, ties, colliders reaching in from
// beyond the range, sector bounds and the minimum shooting distance.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PlayerWorld.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/flow/EventManager.h"
#include "game/player/PlayerEnemyDetection.h"

namespace player_test {
namespace {

using engine::Vec3;

struct EnemySpec {
  const char* name;
  Vec3 position;
  const char* tag;
  float radius;
};

struct SelectionCase {
  const char* name;
  std::vector<EnemySpec> enemies;  // created in this order
  const char* target;              // "" for none
  size_t gathered;
};
void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }

class TargetSelectionTest : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(TargetSelectionTest, NearestTaggedColliderInRangeIsTheTarget) {
  World w;
  w.AddCharacter({.canMove = true});
  for (const EnemySpec& e : GetParam().enemies) w.AddEnemy(e.name, e.position, e.tag, e.radius);
  w.engine.Step();
  game::PlayerEnemyDetection& d = *w.detection;
  EXPECT_EQ(d.GetAllEnemiesInRange().size(), GetParam().gathered);
  const std::string target = GetParam().target;
  EXPECT_EQ(d.ClosestEnemy() ? d.ClosestEnemy()->name : "", target);
  EXPECT_EQ(d.thereIsAnEnemyToShoot, !target.empty());
  if (target.empty()) {
    EXPECT_EQ(d.GetNearestEnemyInAngle(Vec3(0.0f), -180.0f, 180.0f, 0.0f), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TargetSelectionTest,
    ::testing::Values(
        SelectionCase{"Nearest", {{"Far", {0, 0, 8}, "Enemy", 0.5f}, {"Near", {3, 0, 0}, "Enemy", 0.5f}}, "Near", 2},
        // Equal distances: the one earlier in the query result (created first) wins.
        SelectionCase{"TieKeepsTheFirst", {{"A", {-4, 0, 0}, "Enemy", 0.5f}, {"B", {0, 0, 4}, "Enemy", 0.5f}}, "A", 2},
        SelectionCase{"TieOtherOrder", {{"B", {0, 0, 4}, "Enemy", 0.5f}, {"A", {-4, 0, 0}, "Enemy", 0.5f}}, "B", 2},
        SelectionCase{"BossAndLittleCount",
                      {{"Boss", {0, 0, 6}, "BossEnemy", 0.5f}, {"Little", {5, 0, 0}, "LittleEnemy", 0.5f}},
                      "Little",
                      2},
        // Reaches into the sphere, but its centre lies beyond the range.
        SelectionCase{"CentreOutsideRange", {{"Big", {0, 0, 10.3f}, "Enemy", 0.5f}}, "", 1},
        SelectionCase{"CentreOutsideRangeBesideATarget",
                      {{"Big", {0, 0, 10.3f}, "Enemy", 0.5f}, {"In", {0, 0, -9}, "Enemy", 0.5f}},
                      "In",
                      2},
        // On the enemy layer but not tagged as an enemy: gathered, never a target.
        SelectionCase{"UntaggedIsNoTarget", {{"Crate", {1, 0, 1}, "Untagged", 0.5f}}, "", 1},
        SelectionCase{"OutOfReach", {{"Away", {0, 0, 12}, "Enemy", 0.5f}}, "", 0}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(PlayerEnemyDetectionTest, TargetClearsWhenTheEnemyLeavesOrDies) {
  World w;
  w.AddCharacter({.canMove = true});
  engine::GameObject* enemy = w.AddEnemy("Enemy", Vec3(3.0f, 0.0f, 0.0f));
  w.engine.Step();
  ASSERT_TRUE(w.detection->thereIsAnEnemyToShoot);
  enemy->transform().SetPosition(Vec3(20.0f, 0.0f, 0.0f));
  w.engine.Step();
  EXPECT_FALSE(w.detection->thereIsAnEnemyToShoot);
  EXPECT_EQ(w.detection->ClosestEnemy(), nullptr);
  enemy->transform().SetPosition(Vec3(3.0f, 0.0f, 0.0f));
  w.engine.Step();
  ASSERT_TRUE(w.detection->thereIsAnEnemyToShoot);
  enemy->SetActive(false);
  w.engine.Step();
  EXPECT_FALSE(w.detection->thereIsAnEnemyToShoot);
}

TEST(PlayerEnemyDetectionTest, WinAndLoseFreezeTheSelectionUntilRevive) {
  World w;
  w.AddCharacter({.canMove = true});
  engine::GameObject* enemy = w.AddEnemy("Enemy", Vec3(3.0f, 0.0f, 0.0f));
  w.engine.Step();
  game::EventManager::WinEvent();
  enemy->transform().SetPosition(Vec3(30.0f, 0.0f, 0.0f));
  w.engine.Step();
  EXPECT_TRUE(w.detection->thereIsAnEnemyToShoot);
  EXPECT_EQ(w.detection->ClosestEnemy(), enemy);
  EXPECT_EQ(w.detection->GetNearestEnemyInAngle(Vec3(0.0f), -180.0f, 180.0f, 0.0f), nullptr);
  EXPECT_EQ(w.detection->GetRandomObjectInARange(Vec3(0.0f), 100.0f), nullptr);
  game::EventManager::ReviveEvent();
  w.engine.Step();
  EXPECT_FALSE(w.detection->thereIsAnEnemyToShoot);
}

// The sector test uses the angle exactly as the detector measures it, so the bounds are hit exactly.
struct BoundCase {
  const char* name;
  Vec3 enemy;
  bool boundIsMin;  // the enemy's angle is put on minAngle (else maxAngle)
};
void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.name; }

class SectorBoundsTest : public ::testing::TestWithParam<BoundCase> {};

TEST_P(SectorBoundsTest, AnAngleOnTheBoundIsAccepted) {
  World w;
  w.AddCharacter({.canMove = true});
  w.AddEnemy("Enemy", GetParam().enemy);
  w.engine.Step();
  const Vec3 origin(0.2f, 1.3f, 0.1f);  // an arm: above and beside the root
  const float a = engine::SignedAngle(engine::kForward, engine::Normalized(GetParam().enemy - origin), engine::kUp);
  const float outside = GetParam().boundIsMin ? std::nextafter(a, 1000.0f) : std::nextafter(a, -1000.0f);
  const float lo = GetParam().boundIsMin ? a : -180.0f;
  const float hi = GetParam().boundIsMin ? 90.0f : a;
  engine::Transform* got = w.detection->GetNearestEnemyInAngle(origin, lo, hi, 0.0f);
  ASSERT_NE(got, nullptr) << "angle " << a;
  EXPECT_EQ(got->gameObject().name, "Enemy");
  EXPECT_EQ(w.detection->GetNearestEnemyInAngle(origin, GetParam().boundIsMin ? outside : lo,
                                                GetParam().boundIsMin ? hi : outside, 0.0f),
            nullptr);
}

INSTANTIATE_TEST_SUITE_P(Bounds, SectorBoundsTest,
                         ::testing::Values(BoundCase{"RightOnMin", Vec3(4.0f, 0.0f, 3.0f), true},
                                           BoundCase{"LeftOnMax", Vec3(-5.0f, 0.0f, 2.0f), false},
                                           BoundCase{"AheadOnMin", Vec3(0.0f, 0.0f, 6.0f), true},
                                           BoundCase{"AheadOnMax", Vec3(0.0f, 0.0f, 6.0f), false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(PlayerEnemyDetectionTest, FieldOfViewCapsTheSector) {
  World w;
  w.AddCharacter({.canMove = true});
  w.AddEnemy("Behind", Vec3(5.0f, 0.0f, -2.0f));  // about 112 degrees to the right
  w.engine.Step();
  EXPECT_EQ(w.detection->GetNearestEnemyInAngle(Vec3(0.0f), -180.0f, 180.0f, 0.0f), nullptr);
  w.detection->fieldOfViewAngle = 180.0f;
  EXPECT_NE(w.detection->GetNearestEnemyInAngle(Vec3(0.0f), -180.0f, 180.0f, 0.0f), nullptr);
}

// A nearer collider outside the sector must not stand in the way of a farther one inside it,
// whichever of the two the gathering lists first.
TEST(PlayerEnemyDetectionTest, ANearerEnemyOutsideTheSectorDoesNotHideOneInside) {
  for (bool insideFirst : {true, false}) {
    World w;
    w.AddCharacter({.canMove = true});
    if (insideFirst) w.AddEnemy("Inside", Vec3(0.5f, 0.0f, 7.0f));
    w.AddEnemy("NearOutside", Vec3(-3.0f, 0.0f, -1.0f));
    w.AddEnemy("NearerOutside", Vec3(1.0f, 0.0f, -2.0f));
    if (!insideFirst) w.AddEnemy("Inside", Vec3(0.5f, 0.0f, 7.0f));
    w.engine.Step();
    engine::Transform* got = w.detection->GetNearestEnemyInAngle(Vec3(0.0f), -45.0f, 45.0f, 0.0f);
    ASSERT_NE(got, nullptr) << "inside first: " << insideFirst;
    EXPECT_EQ(got->gameObject().name, "Inside") << "inside first: " << insideFirst;
    // Nothing was narrowed away: all three stay gathered, in the query's order.
    EXPECT_EQ(w.detection->GetAllEnemiesInRange().size(), 3u);
  }
}

TEST(PlayerEnemyDetectionTest, EnemiesWithinTheMinimumDistanceAreDroppedFromTheGathering) {
  World w;
  w.AddCharacter({.canMove = true});
  w.AddEnemy("Close", Vec3(0.0f, 0.0f, 1.5f));
  w.AddEnemy("Edge", Vec3(0.0f, 0.0f, 2.0f));  // exactly at the minimum distance: dropped too
  w.AddEnemy("Far", Vec3(1.0f, 0.0f, 6.0f));
  w.engine.Step();
  ASSERT_EQ(w.detection->ClosestEnemy()->name, "Close");
  ASSERT_EQ(w.detection->GetAllEnemiesInRange().size(), 3u);

  engine::Transform* got = w.detection->GetNearestEnemyInAngle(Vec3(0.0f), -90.0f, 90.0f, 2.0f);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->gameObject().name, "Far");
  // Later readers this frame (the other arm, random picks) see the narrowed list.
  ASSERT_EQ(w.detection->GetAllEnemiesInRange().size(), 1u);
  EXPECT_EQ(w.detection->GetAllEnemiesInRange()[0]->gameObject().name, "Far");
  EXPECT_EQ(w.detection->GetRandomObjectInARange()->name, "Far");
  // Narrowing everything away: none, and the target itself is untouched.
  EXPECT_EQ(w.detection->GetNearestEnemyInAngle(Vec3(0.0f), -90.0f, 90.0f, 10.0f), nullptr);
  EXPECT_TRUE(w.detection->GetAllEnemiesInRange().empty());
  EXPECT_EQ(w.detection->GetRandomObjectInARange(), nullptr);
  EXPECT_TRUE(w.detection->thereIsAnEnemyToShoot);
  // The next gathering starts from scratch.
  w.engine.Step();
  EXPECT_EQ(w.detection->GetAllEnemiesInRange().size(), 3u);
}

TEST(PlayerEnemyDetectionTest, RandomPicksInARangeStayWithinIt) {
  World w;
  w.AddCharacter({.canMove = true});
  w.AddEnemy("Near", Vec3(2.0f, 0.0f, 0.0f));
  w.AddEnemy("Far", Vec3(0.0f, 0.0f, 8.0f));
  w.engine.Step();
  for (int i = 0; i < 20; ++i) {
    engine::GameObject* o = w.detection->GetRandomObjectInARange(Vec3(0.0f), 2.0f);  // inclusive
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->name, "Near");
  }
  EXPECT_EQ(w.detection->GetRandomObjectInARange(Vec3(0.0f, 0.0f, -20.0f), 5.0f), nullptr);
  int far = 0;
  for (int i = 0; i < 200; ++i) far += w.detection->GetRandomObjectInARange()->name == "Far";
  EXPECT_GT(far, 60);
  EXPECT_LT(far, 140);
}

TEST(PlayerEnemyDetectionTest, RingShowsTheRange) {
  World w;
  w.AddCharacter({.canMove = true});
  engine::GameObject* ring = w.engine.scene().CreateObject("DetectionRing", &w.player->transform());
  w.detection->enemyDetectinRing = ring;
  w.detection->detectionRange = 8.0f;
  w.detection->enemeyDetectionRingRatio = 2.0f;
  w.engine.Step();
  EXPECT_EQ(ring->transform().LocalScale(), Vec3(4.0f));
}

}  // namespace
}  // namespace player_test
