// Bodies: fast bullets tested along their path, forces and explosion fall-off, time scale 0,
// transform writes on simulated bodies (teleports, bodies carried by a moving parent), convex
// mesh bodies.

#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using Events = std::vector<std::string>;

enum class Target { ThinBox, SmallSphere, Capsule, Hull };

struct FastCase {
  Target target;
  bool bulletIsTrigger;
  Body targetBody;
};

class FastBulletTest : public PhysicsTest, public ::testing::WithParamInterface<FastCase> {};

// A bullet of radius 0.05 at 1000 units/s covers 20 units per step: it starts 10 units before the
// target and ends 10 units past it without ever overlapping it at the end of a step.
TEST_P(FastBulletTest, CrossingAThinTargetInOneStepStillHits) {
  const FastCase p = GetParam();
  GameObject* target = Object("Target", {0.0f, 0.0f, 0.0f});
  AddBody(target, p.targetBody);
  switch (p.target) {
    case Target::ThinBox: target->AddComponent<engine::BoxCollider>()->SetSize({0.1f, 2.0f, 2.0f}); break;
    case Target::SmallSphere: target->AddComponent<engine::SphereCollider>()->SetRadius(0.1f); break;
    case Target::Capsule: target->AddComponent<engine::CapsuleCollider>()->SetRadius(0.1f); break;
    case Target::Hull:
      target->AddComponent<engine::MeshCollider>()->SetPoints(
          {{-0.05f, -1, -1}, {0.05f, -1, -1}, {-0.05f, 1, -1}, {0.05f, 1, -1}, {0.05f, 0, 1}});
      break;
  }
  target->AddComponent<ContactProbe>();

  GameObject* bullet = Sphere("Bullet", {-10.0f, 0.0f, 0.0f}, 0.05f, p.bulletIsTrigger, Body::Dynamic);
  if (!p.bulletIsTrigger) Col(target).SetTrigger(true);
  bullet->GetComponent<RigidBody>()->SetVelocity({1000.0f, 0.0f, 0.0f});

  Steps(1);
  EXPECT_NEAR(bullet->transform().Position().x, 10.0f, 1e-3f);
  EXPECT_EQ(Probe(bullet).events, (Events{"enter Target"}));
  EXPECT_EQ(Probe(target).events, (Events{"enter Bullet"}));
  Steps(1);
  EXPECT_EQ(Probe(bullet).events, (Events{"enter Target", "exit Target"}));
}

std::vector<FastCase> FastCases() {
  std::vector<FastCase> out;
  for (Target t : {Target::ThinBox, Target::SmallSphere, Target::Capsule, Target::Hull}) {
    out.push_back({t, true, Body::None});
    out.push_back({t, true, Body::Kinematic});
  }
  out.push_back({Target::ThinBox, false, Body::None});  // a solid bullet through a thin trigger
  out.push_back({Target::SmallSphere, false, Body::Kinematic});
  return out;
}

std::string FastName(const ::testing::TestParamInfo<FastCase>& info) {
  static const char* kTargets[] = {"ThinBox", "SmallSphere", "Capsule", "Hull"};
  return std::string(kTargets[static_cast<int>(info.param.target)]) + "_" + Name(info.param.targetBody) +
         (info.param.bulletIsTrigger ? "_TriggerBullet" : "_SolidBullet");
}
void PrintTo(const FastCase& c, std::ostream* os) { *os << FastName({c, 0}); }

INSTANTIATE_TEST_SUITE_P(Targets, FastBulletTest, ::testing::ValuesIn(FastCases()), FastName);

using BodiesTest = PhysicsTest;

TEST_F(BodiesTest, ForcesActForOneStepAndImpulsesAtOnce) {
  GameObject* o = Sphere("Body", {0.0f, 10.0f, 0.0f}, 0.5f, false, Body::Dynamic);
  auto* rb = o->GetComponent<RigidBody>();
  rb->SetMass(2.0f);
  rb->AddForce(Vec3(0.0f, 0.0f, 300.0f));  // continuous: dv = F dt / m = 3
  Steps(1);
  EXPECT_NEAR(rb->Velocity().z, 3.0f, 1e-4f);
  Steps(1);
  EXPECT_NEAR(rb->Velocity().z, 3.0f, 1e-4f) << "the force acted for one step only";
  rb->AddForce(Vec3(4.0f, 0.0f, 0.0f), engine::ForceMode::Impulse);  // dv = F / m at once
  EXPECT_NEAR(rb->Velocity().x, 2.0f, 1e-5f);
  rb->AddForce(Vec3(0.0f, 0.0f, -3.0f), engine::ForceMode::VelocityChange);
  EXPECT_NEAR(rb->Velocity().z, 0.0f, 1e-5f);

  rb->AddTorque(Vec3(0.0f, 250.0f, 0.0f));
  Steps(1);
  EXPECT_GT(rb->AngularVelocity().y, 0.0f);
  rb->SetVelocity(Vec3(0.0f));
  rb->SetAngularVelocity(Vec3(0.0f));
  Steps(1);
  EXPECT_EQ(rb->Velocity(), Vec3(0.0f));
  EXPECT_EQ(rb->AngularVelocity(), Vec3(0.0f));

  rb->SetDrag(5.0f);
  rb->SetVelocity(Vec3(10.0f, 0.0f, 0.0f));
  Steps(1);
  EXPECT_NEAR(rb->Velocity().x, 10.0f / (1.0f + 5.0f * 0.02f), 1e-4f);
}

TEST_F(BodiesTest, GravityAndKinematicSwitches) {
  GameObject* o = Sphere("Body", {0.0f, 10.0f, 0.0f}, 0.5f, false, Body::Dynamic);
  auto* rb = o->GetComponent<RigidBody>();
  rb->SetUseGravity(true);
  Steps(10);
  EXPECT_NEAR(rb->Velocity().y, -9.81f * 0.2f, 1e-3f);
  EXPECT_LT(o->transform().Position().y, 10.0f);
  rb->SetKinematic(true);
  const Vec3 held = o->transform().Position();
  rb->AddForce(Vec3(0.0f, 1000.0f, 0.0f));
  Steps(10);
  EXPECT_EQ(o->transform().Position(), held) << "kinematic bodies ignore gravity and forces";
}

TEST_F(BodiesTest, ExplosionPushesWithFallOffAndNotBeyondItsRadius) {
  // Bodies around the blast in different directions (apart, so they do not touch each other).
  const float distances[] = {5.0f, 10.0f, 15.0f, 19.9f, 20.0f, 25.0f};
  const Vec3 centre(1.0f, 0.0f, -2.0f);
  std::vector<RigidBody*> bodies;
  std::vector<Vec3> directions;
  for (size_t i = 0; i < std::size(distances); ++i) {
    const float a = static_cast<float>(i) * 1.0472f;  // 60 degrees apart
    const Vec3 dir(std::cos(a), 0.0f, std::sin(a));
    GameObject* o = Sphere("Body" + std::to_string(i), centre + dir * distances[i], 0.5f, false, Body::Dynamic);
    bodies.push_back(o->GetComponent<RigidBody>());
    directions.push_back(dir);
  }
  for (RigidBody* rb : bodies) rb->AddExplosionForce(300.0f, centre, 20.0f);
  Steps(1);
  for (size_t i = 0; i < std::size(distances); ++i) {
    const float d = distances[i];
    const float expected = d < 20.0f ? 300.0f * (1.0f - d / 20.0f) * 0.02f : 0.0f;  // dv = F dt / m
    const Vec3 v = bodies[i]->Velocity();
    EXPECT_NEAR(glm::dot(v, directions[i]), expected, 1e-4f) << "at distance " << d;
    EXPECT_NEAR(glm::length(v - directions[i] * glm::dot(v, directions[i])), 0.0f, 1e-5f) << "straight away";
  }
}

TEST_F(BodiesTest, NoStepsAtTimeScaleZero) {
  Sphere("Zone", {0.0f, 0.0f, 0.0f}, 1.0f, true);
  GameObject* body = Sphere("Body", {0.0f, 5.0f, 0.0f}, 0.5f, false, Body::Dynamic);
  body->GetComponent<RigidBody>()->SetUseGravity(true);
  body->GetComponent<RigidBody>()->SetVelocity({0.0f, 0.0f, 3.0f});
  GameObject* walker = Sphere("Walker", {5.0f, 0.0f, 0.0f}, 0.5f, false, Body::Kinematic);
  engine.Step(2);

  engine.time().SetTimeScale(0.0f);
  const uint64_t steps = physics.StepCount();
  const Vec3 held = body->transform().Position();
  walker->transform().SetPosition(Vec3(0.0f));  // into the zone while paused
  engine.Step(30);
  EXPECT_EQ(physics.StepCount(), steps);
  EXPECT_EQ(body->transform().Position(), held);
  EXPECT_TRUE(Probe(walker).events.empty());

  engine.time().SetTimeScale(1.0f);
  Steps(1);
  EXPECT_EQ(Probe(walker).events, (Events{"enter Zone"}));
  EXPECT_NE(body->transform().Position(), held);
}

// Game code places pooled bullets before activating them and moves dynamic items directly: the
// body jumps there, keeps its velocity, and nothing is tested along the jump.
TEST_F(BodiesTest, TransformWritesTeleportSimulatedBodies) {
  GameObject* wall = Box("Wall", {0.0f, 0.0f, 0.0f}, {0.5f, 4.0f, 4.0f}, true);
  GameObject* bullet = Sphere("Bullet", {-5.0f, 0.0f, 0.0f}, 0.1f, true, Body::Dynamic);
  auto* rb = bullet->GetComponent<RigidBody>();
  rb->SetVelocity({1.0f, 0.0f, 0.0f});
  Steps(1);
  bullet->transform().SetPosition({5.0f, 0.0f, 0.0f});  // jumps across the wall
  Steps(1);
  EXPECT_NEAR(bullet->transform().Position().x, 5.02f, 1e-4f);
  EXPECT_NEAR(rb->Velocity().x, 1.0f, 1e-5f);
  EXPECT_TRUE(Probe(wall).events.empty());

  // Pooled: placed and turned while inactive, then activated with a velocity set in OnEnable order.
  bullet->SetActive(false);
  bullet->transform().SetPosition({-3.0f, 0.0f, 0.0f});
  bullet->transform().SetRotation(engine::Euler(0.0f, 90.0f, 0.0f));
  rb->SetVelocity({50.0f, 0.0f, 0.0f});
  bullet->SetActive(true);
  Steps(3);  // 1 unit per step: reaches the wall at the third step
  EXPECT_EQ(Probe(wall).events, (Events{"enter Bullet"}));
  EXPECT_NEAR(bullet->transform().Position().x, 0.0f, 1e-3f);
}

// The character hangs under the flying drone as a dynamic body with gravity: it follows the drone
// without sagging, and falls once it is let go.
TEST_F(BodiesTest, DynamicBodyUnderAMovingParentIsCarried) {
  GameObject* drone = Object("Drone", {0.0f, 10.0f, 0.0f});
  auto* mover = drone->AddComponent<Mover>();
  mover->velocity = {2.0f, 0.0f, 1.0f};
  GameObject* character = Object("Character", {0.0f, 7.0f, 0.0f}, &drone->transform());
  AddBody(character, Body::Dynamic, /*gravity=*/true);
  character->AddComponent<engine::CapsuleCollider>();
  Steps(2);
  const Vec3 local = character->transform().LocalPosition();

  Steps(50);
  EXPECT_NEAR(glm::length(character->transform().LocalPosition() - local), 0.0f, 1e-4f);
  EXPECT_NEAR(character->transform().Position().x, drone->transform().Position().x, 1e-4f);
  EXPECT_FALSE(character->GetComponent<RigidBody>()->IsSimulated());

  character->transform().SetParent(nullptr);
  const float y = character->transform().Position().y;
  Steps(10);
  EXPECT_TRUE(character->GetComponent<RigidBody>()->IsSimulated());
  EXPECT_LT(character->transform().Position().y, y - 0.1f);

  // Kinematic children simply follow.
  GameObject* half = Object("Half", {0.0f, 10.0f, 1.0f}, &drone->transform());
  AddBody(half, Body::Kinematic);
  half->AddComponent<engine::SphereCollider>();
  const Vec3 halfLocal = half->transform().LocalPosition();
  Steps(20);
  EXPECT_NEAR(glm::length(half->transform().LocalPosition() - halfLocal), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::length(Col(half).WorldCenter() - half->transform().Position()), 0.0f, 1e-4f);
}

// The ultimate's halves: kinematic trigger hulls that turn into dynamic solid hulls, burst apart
// and land on the ground.
TEST_F(BodiesTest, ConvexMeshBodiesFallAndLand) {
  Ground();
  GameObject* half = Object("Half", {0.0f, 3.0f, 0.0f});
  auto* rb = AddBody(half, Body::Kinematic);
  auto* mesh = half->AddComponent<engine::MeshCollider>();
  std::vector<Vec3> dome;
  for (int i = 0; i < 12; ++i) {
    const float a = static_cast<float>(i) * 0.5236f;
    dome.push_back({std::cos(a), 0.0f, std::sin(a)});
    dome.push_back({0.6f * std::cos(a), 0.6f, 0.6f * std::sin(a)});
  }
  dome.push_back({0.0f, 1.0f, 0.0f});
  mesh->SetPoints(dome);
  mesh->SetTrigger(true);
  half->AddComponent<ContactProbe>();
  Steps(5);
  EXPECT_EQ(half->transform().Position().y, 3.0f);

  mesh->SetTrigger(false);
  rb->SetKinematic(false);
  rb->SetUseGravity(true);
  rb->AddExplosionForce(300.0f, {-1.0f, 2.5f, 0.0f}, 20.0f);
  Steps(200);
  EXPECT_EQ(Probe(half).Count("collision Ground"), 1);
  EXPECT_GT(half->transform().Position().x, 1.0f) << "pushed away from the blast";
  EXPECT_NEAR(half->transform().Position().y, 0.0f, 0.5f) << "resting on the ground";
}

// Disabled colliders leave the broadphase's trees; the solver must not keep pushing on the
// contacts they had, and they must come back whole.
TEST_F(BodiesTest, ADisabledSupportStopsHoldingAndComesBackWhole) {
  GameObject* support = Box("Support", {0.0f, -0.5f, 0.0f}, {4.0f, 1.0f, 4.0f}, false);
  GameObject* ball = Sphere("Ball", {0.0f, 0.5f, 0.0f}, 0.5f, false, Body::Dynamic);
  ball->GetComponent<RigidBody>()->SetUseGravity(true);
  Steps(30);
  const float resting = ball->transform().Position().y;
  EXPECT_NEAR(resting, 0.5f, 0.05f) << "the ball rests on the support";
  support->GetComponent<engine::BoxCollider>()->SetEnabled(false);
  Steps(30);
  EXPECT_LT(ball->transform().Position().y, resting - 1.0f) << "nothing holds the ball once its support is off";
  // Back on, under the falling ball: it is found again by queries and contacts.
  support->GetComponent<engine::BoxCollider>()->SetEnabled(true);
  std::vector<Collider*> found;
  physics.OverlapSphere(Vec3(0.0f), 0.5f, ~0u, found);
  EXPECT_EQ(std::count(found.begin(), found.end(), &Col(support)), 1);
}

}  // namespace
}  // namespace physics_test
