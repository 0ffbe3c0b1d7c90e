// Queries: sphere overlap (exact shapes, stable order, this frame's positions, who drops out) and
// ray / line casts (nearest solid hit, tag, triggers never hit, layer mask).

#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using QueriesTest = PhysicsTest;

std::vector<std::string> Names(const std::vector<Collider*>& cs) {
  std::vector<std::string> out;
  for (Collider* c : cs) out.push_back(c->gameObject().name);
  return out;
}

TEST_F(QueriesTest, SphereOverlapTestsShapesNotCentres) {
  // Created in this order; the query returns them in this order whatever their distances.
  Box("LongBox", {14.0f, 0.0f, 0.0f}, {10.0f, 1.0f, 1.0f}, false);       // reaches in to x = 9
  Sphere("JustIn", {10.4f, 0.0f, 0.0f}, 0.5f, false, Body::Kinematic);   // surface at 9.9
  Sphere("JustOut", {10.6f, 0.0f, 0.0f}, 0.5f, false, Body::Kinematic);  // surface at 10.1
  GameObject* cap = Object("Capsule", {0.0f, 0.0f, 11.5f});
  auto* c = cap->AddComponent<engine::CapsuleCollider>();
  c->SetDirection(2);  // lies along z, its near cap reaches to z = 11.5 - 1 = 10.5
  Sphere("Near", {1.0f, 0.0f, 0.0f}, 0.5f, true, Body::Dynamic);  // triggers count
  GameObject* hull = Object("Hull", {0.0f, 0.0f, -10.8f});
  hull->AddComponent<engine::MeshCollider>()->SetPoints(
      {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}});

  std::vector<Collider*> found;
  physics.OverlapSphere({0.0f, 0.0f, 0.0f}, 10.0f, engine::kAllLayers, found);
  const std::vector<std::string> expected{"LongBox", "JustIn", "Near", "Hull"};
  EXPECT_EQ(Names(found), expected);
  physics.OverlapSphere({0.0f, 0.0f, 0.0f}, 10.0f, engine::kAllLayers, found);
  EXPECT_EQ(Names(found), expected) << "same order every time";

  c->SetHeight(4.0f);  // near cap now reaches z = 9.5
  physics.OverlapSphere({0.0f, 0.0f, 0.0f}, 10.0f, engine::kAllLayers, found);
  EXPECT_EQ(Names(found), (std::vector<std::string>{"LongBox", "JustIn", "Capsule", "Near", "Hull"}));
}

TEST_F(QueriesTest, SphereOverlapSeesThisFramesPositionsAndDropsLeavers) {
  GameObject* a = Sphere("A", {50.0f, 0.0f, 0.0f}, 0.5f, false, Body::Kinematic);
  GameObject* b = Sphere("B", {1.0f, 0.0f, 0.0f}, 0.5f, false, Body::None);
  GameObject* c = Sphere("C", {-1.0f, 0.0f, 0.0f}, 0.5f, false, Body::Dynamic);
  GameObject* d = Sphere("D", {0.0f, 1.0f, 0.0f}, 0.5f, false, Body::None);
  d->layer = 5;
  d->transform().SetPosition({0.0f, 1.5f, 0.0f});
  Steps(1);

  std::vector<Collider*> found;
  a->transform().SetPosition({0.0f, 0.0f, 2.0f});  // no step in between
  physics.OverlapSphere({0.0f, 0.0f, 0.0f}, 3.0f, engine::kAllLayers, found);
  EXPECT_EQ(Names(found), (std::vector<std::string>{"A", "B", "C", "D"}));
  physics.OverlapSphere({0.0f, 0.0f, 0.0f}, 3.0f, engine::kAllLayers & ~(1u << 5), found);
  EXPECT_EQ(Names(found), (std::vector<std::string>{"A", "B", "C"}));

  Col(b).SetEnabled(false);
  c->SetActive(false);
  scene.Destroy(a);  // marked: gone from queries at once, freed at the end of the frame
  physics.OverlapSphere({0.0f, 0.0f, 0.0f}, 3.0f, engine::kAllLayers, found);
  EXPECT_EQ(Names(found), (std::vector<std::string>{"D"}));
}

// Scale: a sphere's radius by its largest axis, a box per axis, a capsule's radius by its larger
// cross axis and its length by its own axis; picked up when the scale changes at run time.
TEST_F(QueriesTest, ObjectScaleAppliesToShapes) {
  GameObject* ball = Sphere("Ball", {5.0f, 0.0f, 0.0f}, 0.5f, false, Body::Kinematic);  // rides its body
  ball->transform().SetLocalScale({1.0f, 3.0f, 1.0f});                                  // radius 1.5
  GameObject* crate = Box("Crate", {0.0f, 0.0f, 6.0f}, {1.0f, 1.0f, 1.0f}, false);      // no body
  crate->transform().SetLocalScale({1.0f, 1.0f, 4.0f});                                 // reaches z = 4
  GameObject* pole = Object("Pole", {-4.0f, 0.0f, 0.0f});
  pole->AddComponent<engine::CapsuleCollider>()->SetDirection(0);  // along x: radius 0.5, height 2
  pole->transform().SetLocalScale({0.5f, 2.0f, 1.0f});             // radius 1.0, height 1.0 (a ball)

  std::vector<Collider*> found;
  physics.OverlapSphere({0.0f, 0.0f, 0.0f}, 3.05f, engine::kAllLayers, found);
  EXPECT_EQ(Names(found), (std::vector<std::string>{"Pole"}));  // surface at 3.0
  physics.OverlapSphere({0.0f, 0.0f, 0.0f}, 3.6f, engine::kAllLayers, found);
  EXPECT_EQ(Names(found), (std::vector<std::string>{"Ball", "Pole"}));  // surface at 3.5
  physics.OverlapSphere({0.0f, 0.0f, 0.0f}, 4.1f, engine::kAllLayers, found);
  EXPECT_EQ(Names(found), (std::vector<std::string>{"Ball", "Crate", "Pole"}));

  ball->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
  physics.OverlapSphere({0.0f, 0.0f, 0.0f}, 4.1f, engine::kAllLayers, found);
  EXPECT_EQ(Names(found), (std::vector<std::string>{"Crate", "Pole"}));
}

TEST_F(QueriesTest, RaycastFindsTheNearestSolidAndItsTag) {
  Ground();
  GameObject* fog = Box("Fog", {0.0f, 2.0f, 0.0f}, {4.0f, 4.0f, 4.0f}, true);
  fog->tag = "Fog";
  GameObject* crate = Box("Crate", {3.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, false, Body::Kinematic);
  crate->layer = 3;
  crate->tag = "Crate";

  engine::RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0.0f, 20.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 50.0f, engine::kAllLayers, hit));
  EXPECT_EQ(hit.tag(), "Ground") << "the fog trigger above the ground is not hit";
  EXPECT_NEAR(hit.distance, 20.0f, 1e-3f);
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
  EXPECT_EQ(hit.gameObject()->name, "Ground");

  ASSERT_TRUE(physics.Raycast({3.0f, 20.0f, 0.0f}, {0.0f, -2.0f, 0.0f}, 50.0f, engine::kAllLayers, hit));
  EXPECT_EQ(hit.tag(), "Crate");
  EXPECT_NEAR(hit.distance, 18.0f, 1e-3f);
  EXPECT_EQ(hit.rigidbody(), crate->GetComponent<RigidBody>());

  ASSERT_TRUE(physics.Raycast({3.0f, 20.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 50.0f, ~(1u << 3), hit));
  EXPECT_EQ(hit.tag(), "Ground") << "the crate's layer is masked out";
  EXPECT_FALSE(physics.Raycast({3.0f, 20.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 10.0f, engine::kAllLayers, hit))
      << "out of reach";
  EXPECT_FALSE(physics.Raycast({0.0f, 20.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 50.0f, engine::kAllLayers, hit));

  EXPECT_TRUE(physics.Linecast({-3.0f, 1.0f, 0.0f}, {6.0f, 1.0f, 0.0f}, engine::kAllLayers, hit));
  EXPECT_EQ(hit.tag(), "Crate");
  EXPECT_NEAR(hit.point.x, 2.0f, 1e-3f);
  EXPECT_FALSE(physics.Linecast({-3.0f, 1.0f, 0.0f}, {1.5f, 1.0f, 0.0f}, engine::kAllLayers, hit));
}

}  // namespace
}  // namespace physics_test
