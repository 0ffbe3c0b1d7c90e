// Parenting with and without keeping the world pose, directions, rotate-around, point transforms,
// and the change version systems use to sync only what moved.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

// Checks world poses through small parent and child hierarchies, with expected values that can be
// worked out by hand. Positions that pass through rotations are compared within a tolerance by
// this helper, while the test of stale children demands exact equality, because there two routes
// to the same pose must agree. Forward is +z, right is +x, and a yaw of 90 degrees turns forward
// into right. Each test builds its own objects in the fixture's scene, so no pose carries over
// from one test to another.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public ::testing::Test {
 protected:
  Engine engine;
  Scene& scene = engine.scene();
};

TEST_F(TransformTest, ParentingKeepsOrResetsTheWorldPose) {
  Transform& drone = scene.CreateObject("drone")->transform();
  drone.SetPosition({0, 6, -45});
  drone.SetRotation(Euler(0, 90, 0));
  Transform& hero = scene.CreateObject("hero")->transform();
  hero.SetPosition({1, 0, 0});

  // Keeping the world pose means the local pose is recomputed against the turned drone; hero does
  // not move until the drone does, and then by the same 5 units along z.
  hero.SetParent(&drone, true);
  ExpectNear(hero.Position(), {1, 0, 0});
  drone.SetPosition({0, 6, -40});
  ExpectNear(hero.Position(), {1, 0, 5});  // follows its parent

  hero.SetParent(nullptr, true);
  ExpectNear(hero.Position(), {1, 0, 5});

  Transform& flash = scene.CreateObject("flash")->transform();
  flash.SetLocalPosition({0, 0, 2});
  flash.SetParent(&drone, false);
  ExpectNear(flash.Position(), Vec3(0, 6, -40) + Vec3(2, 0, 0));  // local (0,0,2) turned by 90° yaw
  ExpectNear(flash.Forward(), kRight);
  // The same yaw that takes +z to +x takes +x to -z.
  ExpectNear(flash.Right(), -kForward);
}

TEST_F(TransformTest, PointTransformsAndScale) {
  Transform& t = scene.CreateObject("t")->transform();
  t.SetPosition({10, 0, 0});
  t.SetRotation(Euler(0, 90, 0));
  t.SetLocalScale({2, 2, 2});
  // Scale applies first, then rotation, then position: (0,0,1) becomes (0,0,2), then (2,0,0), then
  // (12,0,0). The inverse has to undo these in the opposite order.
  ExpectNear(t.TransformPoint({0, 0, 1}), {12, 0, 0});
  ExpectNear(t.InverseTransformPoint({12, 0, 0}), {0, 0, 1});
}

TEST_F(TransformTest, RotateAroundAPointAndLookAt) {
  Transform& t = scene.CreateObject("t")->transform();
  t.SetPosition({0, 0, 1});
  // Swings the position around the point and turns the object by the same angle, so its forward
  // axis changes as well.
  t.RotateAround(Vec3(0), kUp, 90.0f);
  ExpectNear(t.Position(), {1, 0, 0});
  ExpectNear(t.Forward(), kRight);
  t.LookAt({1, 0, 5});
  ExpectNear(t.Forward(), kForward);
}

TEST_F(TransformTest, VersionChangesWhenTheWorldPoseMayHaveChanged) {
  Transform& parent = scene.CreateObject("p")->transform();
  Transform& child = scene.CreateObject("c", &parent)->transform();
  uint64_t v = child.Version();
  (void)child.Position();
  EXPECT_EQ(child.Version(), v);  // reading changes nothing
  parent.SetPosition({1, 0, 0});
  // The child itself was not written, so its version has to take its ancestors into account. Only
  // a difference is required, not an increase.
  EXPECT_NE(child.Version(), v);
  v = child.Version();
  child.SetLocalPosition({0, 1, 0});
  EXPECT_NE(child.Version(), v);
}

// Writes only stamp the written node; a deep child read after its grandparent, its parent or its
// own pose changed (reparenting included) must see exactly what a full matrix rebuild gives.
TEST_F(TransformTest, StaleChildrenReadTheSameWorldPoseAsAFreshRebuild) {
  Transform& root = scene.CreateObject("root")->transform();
  Transform& mid = scene.CreateObject("mid", &root)->transform();
  Transform& leaf = scene.CreateObject("leaf", &mid)->transform();
  Transform& other = scene.CreateObject("other")->transform();
  // Uneven scale above rotated children makes each level's scale and rotation matter to the leaf's
  // position, so a step skipped or applied in the wrong order would show.
  root.SetLocalScale({1.5f, 0.5f, 2.0f});
  mid.SetLocalPosition({0.3f, 1.7f, -2.1f});
  mid.SetLocalRotation(Euler(10, 33, -7));
  leaf.SetLocalPosition({-0.9f, 0.4f, 1.3f});
  leaf.SetLocalRotation(Euler(-20, 5, 70));
  other.SetPosition({4, 0, -3});
  other.SetRotation(Euler(0, -45, 0));
  auto expectFresh = [&](const char* step) {
    SCOPED_TRACE(step);
    // Position and rotation must be read before the matrix: LocalToWorld rebuilds the cached pose,
    // and reading it first would leave no stale path to test.
    const Vec3 p = leaf.Position();  // answered from the parent's pose while stale
    const Quat q = leaf.Rotation();
    const Mat4& m = leaf.LocalToWorld();  // rebuilt
    EXPECT_EQ(p, Vec3(m[3]));
    EXPECT_EQ(q, leaf.Rotation());
    EXPECT_EQ(p, leaf.Position());
  };
  root.SetPositionAndRotation({1, 2, 3}, Euler(0, 120, 15));
  expectFresh("root moved");
  mid.SetLocalRotation(Euler(40, -60, 5));
  expectFresh("parent turned");
  leaf.SetLocalPosition({2, -1, 0.5f});
  expectFresh("leaf moved");
  const Vec3 before = leaf.Position();
  // Keeps mid's local pose, so the leaf jumps along with the new parent; its own cached pose was
  // up to date a moment ago and must now count as stale.
  mid.SetParent(&other, false);
  EXPECT_NE(leaf.Position(), before);
  expectFresh("parent reparented");
}

TEST_F(TransformTest, ChildrenKeepTheirOrderAndActivationFollowsTheParent) {
  GameObject* root = scene.CreateObject("root");
  GameObject* a = scene.CreateObject("a", &root->transform());
  GameObject* b = scene.CreateObject("b", &root->transform());
  EXPECT_EQ(root->transform().GetChild(0), &a->transform());
  EXPECT_EQ(root->transform().GetChild(1), &b->transform());
  // An index past the last child gives null.
  EXPECT_EQ(root->transform().GetChild(2), nullptr);
  GameObject* hidden = scene.CreateObject("hidden", nullptr, false);
  // Only the parent changes here; a becomes inactive through hidden, and b moves up to index 0
  // under root.
  a->transform().SetParent(&hidden->transform());
  EXPECT_FALSE(a->ActiveInHierarchy());
  EXPECT_EQ(root->transform().GetChild(0), &b->transform());
}

}  // namespace
