// The navigation components inside an engine: agents moving their objects (only while active, in
// scaled time), destination setters, the circling setter, the nearest-point query and building
// the mesh from the scene's sources.

#include <cmath>

#include <gtest/gtest.h>

#include "NavTestScenes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/nav/DestinationSetter.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/Navigation.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace navtest;
using engine::CirclingDestinationSetter;
using engine::DestinationSetter;
using engine::GameObject;
using engine::Navigation;
using engine::NavMeshAgent;
using engine::Transform;

// Runs agents inside a real engine and judges them by where their objects end up. A goal is set on
// the agent component, by game code or by a setter component. Stepping the engine then moves the
// agent through the crowd in the Navigation system and writes the result to the object's
// transform, which the tests read back. Sixty steps stand for one second, so distances follow from
// speed times frames. Tests that use the wall build it before adding agents, because an agent
// takes its place on the ground as soon as it joins. Distances ignore height.
float FlatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

engine::EngineOptions Quiet() {
  engine::EngineOptions o;
  o.echoLog = false;
  return o;
}

// Members are initialised in declaration order, whatever the constructor's list says. The engine
// must therefore stay above logs and nav, which are both made from it, and logs exists before the
// system is added.
class NavigationTest : public ::testing::Test {
 protected:
  NavigationTest() : nav(engine.AddSystem<Navigation>(engine)) {}

  // The position is set before the component is added because the agent joins the crowd at once,
  // without waiting for a step. Added first, it would join at the new object's own position
  // instead of the requested one. Speed and the other settings are changed after it has joined.
  NavMeshAgent* MakeAgent(const char* name, Vec3 at, float speed = 4.0f, float stop = 0.5f) {
    GameObject* o = engine.scene().CreateObject(name);
    o->transform().SetPosition(at);
    NavMeshAgent* a = o->AddComponent<NavMeshAgent>();
    a->SetSpeed(speed);
    a->SetAcceleration(25.0f);
    a->SetStoppingDistance(stop);
    a->SetRadius(0.4f);
    a->angularSpeed = 540.0f;
    return a;
  }
  GameObject* MakeTarget(Vec3 at) {
    GameObject* o = engine.scene().CreateObject("Target");
    o->transform().SetPosition(at);
    return o;
  }
  // ASSERT_TRUE returns from the function it stands in, so this has to be a void function.
  void BuildWall() { ASSERT_TRUE(nav.BuildNavMesh(WallScene())); }

  engine::Engine engine{Quiet()};
  testing_support::LogCapture logs{engine.log()};
  Navigation& nav;
  const NavBox wall = WallScene().obstacleBoxes[0];
};

// The way round the wall's end is about 15 units, under 4 seconds at speed 4. The 10 second limit
// only ends the loop if the agent gets stuck.
TEST_F(NavigationTest, AgentWalksItsObjectAroundTheWallFacingTheWayItWalks) {
  BuildWall();
  NavMeshAgent* agent = MakeAgent("Grunt", Vec3(0.5f, 0.0f, -6.0f));
  agent->SetDestination(Vec3(0.0f, 0.0f, 6.0f));
  Transform& t = agent->transform();
  for (int frame = 0; frame < 60 * 10 && !agent->ReachedDestination(); ++frame) {
    engine.Step();
    ASSERT_FALSE(InsideBox(wall, t.Position())) << frame;
    // Half a second in, the agent is at full speed (4 / 25 = 0.16 s) and at 540 degrees a second
    // has had time to turn right round. The velocity is then not zero, which normalize needs. A
    // dot product of 0.9 allows about 26 degrees of lag.
    if (frame == 30) {
      EXPECT_GT(glm::dot(t.Forward(), glm::normalize(agent->Velocity())), 0.9f);
    }
  }
  EXPECT_TRUE(agent->ReachedDestination());
  EXPECT_LE(agent->RemainingDistance(), agent->StoppingDistance());
  EXPECT_LE(FlatDistance(t.Position(), Vec3(0.0f, 0.0f, 6.0f)), 0.6f);
}

TEST_F(NavigationTest, AgentStandsAtTimeScaleZeroAndWhileItsObjectIsInactive) {
  BuildWall();
  NavMeshAgent* agent = MakeAgent("Grunt", Vec3(-15.0f, 0.0f, -10.0f));
  agent->SetDestination(Vec3(15.0f, 0.0f, -10.0f));
  engine.Step(30);
  Transform& t = agent->transform();

  engine.time().SetTimeScale(0.0f);
  const Vec3 paused = t.Position();
  // Frames still run here, but no scaled time passes, so the position has to match exactly.
  engine.Step(60);
  EXPECT_EQ(t.Position(), paused);
  engine.time().SetTimeScale(1.0f);
  engine.Step(10);
  // Ten steps at full speed cover 0.67 units, while speeding up from rest would give less than
  // 0.4. The bound therefore also requires that the agent kept its speed through the pause.
  EXPECT_GT(t.Position().x, paused.x + 0.5f);

  // Pooled: deactivated, moved into the wall while inactive, activated again.
  agent->gameObject().SetActive(false);
  // The count changes inside SetActive; no step is needed in between, here or on activation below.
  EXPECT_EQ(nav.AgentCount(), 0);
  engine.Step(30);
  // This point is inside the wall but nearer its -z face. The closest ground is at about z = -0.9:
  // half the thickness, 0.5, plus the agent radius, 0.4.
  t.SetPosition(Vec3(-1.0f, 0.0f, -0.1f));
  engine.Step(30);
  EXPECT_EQ(t.Position(), Vec3(-1.0f, 0.0f, -0.1f));
  agent->gameObject().SetActive(true);
  EXPECT_EQ(nav.AgentCount(), 1);
  EXPECT_TRUE(agent->IsOnNavMesh());
  EXPECT_FALSE(InsideBox(wall, t.Position(), 0.3f));  // warped off the wall at once
  // The sign shows which side it was put on; the far side would be near +0.9.
  EXPECT_LT(t.Position().z, -0.8f);
  engine.Step(60 * 10);
  EXPECT_TRUE(agent->ReachedDestination());  // the destination survived the pool
}

TEST_F(NavigationTest, MovingTheObjectFromGameCodePlacesTheAgentThere) {
  BuildWall();
  NavMeshAgent* agent = MakeAgent("Grunt", Vec3(-15.0f, 0.0f, -10.0f));
  agent->SetDestination(Vec3(15.0f, 0.0f, -10.0f));
  engine.Step(10);
  agent->transform().SetPosition(Vec3(10.0f, 0.0f, 10.0f));
  engine.Step();
  // One step may already have walked 4 / 60 = 0.07 units from the new place, hence the slack.
  EXPECT_LT(FlatDistance(agent->transform().Position(), Vec3(10.0f, 0.0f, 10.0f)), 0.2f);
  EXPECT_GT(agent->RemainingDistance(), 20.0f);  // now it must walk round the wall
}

// The lane at z = -15 runs clear of the wall, so the walk is a straight line and the distance
// between two positions equals the distance walked. The whole test covers about 12 of the 36
// units, so the agent never arrives and slows down for its goal.
TEST_F(NavigationTest, StopAndResumeAndTopSpeedThroughTheComponent) {
  BuildWall();
  NavMeshAgent* agent = MakeAgent("Tutorial", Vec3(-18.0f, 0.0f, -15.0f), 3.0f, 0.0f);
  agent->SetDestination(Vec3(18.0f, 0.0f, -15.0f));
  engine.Step(30);
  auto walkedInOneSecond = [&] {
    const Vec3 before = agent->transform().Position();
    engine.Step(60);
    return FlatDistance(agent->transform().Position(), before);
  };
  EXPECT_NEAR(walkedInOneSecond(), 3.0f, 0.05f);
  agent->SetSpeed(agent->Speed() / 2.0f);  // patrolling
  EXPECT_EQ(agent->Speed(), 1.5f);
  // Braking from 3 to 1.5 at 25 u/s² takes 0.06 s and adds about 0.045 units, which the tolerance
  // covers.
  EXPECT_NEAR(walkedInOneSecond(), 1.5f, 0.1f);
  agent->SetSpeed(agent->Speed() * 2.0f);  // attacked: back to the template speed
  EXPECT_NEAR(walkedInOneSecond(), 3.0f, 0.1f);
  agent->SetStopped(true);
  // Stopping is immediate. Braking from 3 at 25 u/s² would still glide 9 / 50 = 0.18 units.
  EXPECT_NEAR(walkedInOneSecond(), 0.0f, 1e-6f);
  EXPECT_TRUE(agent->IsStopped());
  agent->SetStopped(false);
  // Reaching speed 3 takes 0.12 s and costs about 0.18 units, so roughly 2.8 is walked.
  EXPECT_NEAR(walkedInOneSecond(), 2.9f, 0.15f);  // speeding up again from rest
}

TEST_F(NavigationTest, DestinationSetterFollowsItsTargetUntilSwitchedOff) {
  BuildWall();
  GameObject* hero = MakeTarget(Vec3(0.0f, 0.0f, 10.0f));
  NavMeshAgent* a = MakeAgent("A", Vec3(-6.0f, 0.0f, -10.0f), 4.0f, 1.3f);
  NavMeshAgent* b = MakeAgent("B", Vec3(6.0f, 0.0f, -10.0f), 4.0f, 1.3f);
  DestinationSetter* sa = a->gameObject().AddComponent<DestinationSetter>();
  DestinationSetter* sb = b->gameObject().AddComponent<DestinationSetter>();
  // One target is given as a transform and the other as an object; both must lead to the same
  // goal.
  sa->SetTarget(&hero->transform());
  sb->SetTarget(hero);
  EXPECT_EQ(sa->Target(), hero);
  for (int frame = 0; frame < 60 * 12; ++frame) {
    // The target strolls along +x for 10 seconds, then waits.
    hero->transform().SetPosition(Vec3(-8.0f + static_cast<float>(std::min(frame, 600)) / 60.0f, 0.0f, 10.0f));
    engine.Step();
    // Exact equality, because the setter has to pass on the target's position in the same step it
    // moved, not one frame late.
    EXPECT_EQ(a->Destination(), hero->transform().Position());
  }
  EXPECT_TRUE(a->ReachedDestination());
  EXPECT_TRUE(b->ReachedDestination());
  EXPECT_LE(FlatDistance(a->transform().Position(), hero->transform().Position()), 1.3f + 0.2f);
  // Both chase on one shared field.
  EXPECT_EQ(nav.Crowd().Stats().pathPlans, 0);

  // Switching the setter off leaves the agent its last goal, so it stays there while b follows the
  // target to the new place.
  sa->SetEnabled(false);
  const Vec3 last = a->Destination();
  hero->transform().SetPosition(Vec3(10.0f, 0.0f, 15.0f));
  engine.Step(60 * 4);
  EXPECT_EQ(a->Destination(), last);
  EXPECT_LE(FlatDistance(a->transform().Position(), last), 1.5f);
  EXPECT_LE(FlatDistance(b->transform().Position(), Vec3(10.0f, 0.0f, 15.0f)), 1.5f);
}

TEST_F(NavigationTest, SetterTakesOverAgainAfterGameCodeAndFindsANewAgentOnItsObject) {
  BuildWall();
  GameObject* hero = MakeTarget(Vec3(0.0f, 0.0f, 10.0f));  // stands still throughout
  NavMeshAgent* a = MakeAgent("A", Vec3(-6.0f, 0.0f, -10.0f));
  DestinationSetter* setter = a->gameObject().AddComponent<DestinationSetter>();
  setter->SetTarget(hero);
  engine.Step(30);
  ASSERT_EQ(a->Destination(), hero->transform().Position());
  // Game code forgets or replaces the destination; the next step the setter gives the target again.
  a->ResetPath();
  EXPECT_FALSE(a->ReachedDestination());
  EXPECT_EQ(a->RemainingDistance(), 0.0f);
  engine.Step();
  EXPECT_TRUE(a->HasDestination());
  EXPECT_GT(a->RemainingDistance(), 5.0f);
  a->SetDestination(Vec3(6.0f, 0.0f, -10.0f));
  engine.Step();
  EXPECT_EQ(a->Destination(), hero->transform().Position());
  engine.Step(60 * 8);
  EXPECT_TRUE(a->ReachedDestination());
  // Still zero although game code asked for (6, -10) above: the setter has to put the shared
  // target back before a path is planned for that goal.
  EXPECT_EQ(nav.Crowd().Stats().pathPlans, 0);

  // The agent component goes and another comes: the setter drives the new one.
  GameObject& object = a->gameObject();
  engine.scene().DestroyComponent(a);
  engine.Step();
  // The setter is not given its target again; it has to find the new agent by itself.
  NavMeshAgent* next = object.AddComponent<NavMeshAgent>();
  engine.Step();
  EXPECT_EQ(next->Destination(), hero->transform().Position());
  EXPECT_GT(next->RemainingDistance(), 0.0f);
  // The setter goes first, then the agent: neither is left holding the other.
  engine.scene().DestroyComponent(setter);
  engine.Step();
  engine.scene().DestroyComponent(next);
  engine.Step();
  EXPECT_EQ(nav.AgentCount(), 0);
}

// The circle spans x -14 to -6 and z 4 to 12, clear of the wall and the floor's edge. The boss
// starts 25.6 units from the centre and needs about 5 seconds to reach the circle, so measuring
// starts after 8.
TEST_F(NavigationTest, CirclingSetterKeepsTheDestinationOnItsRadiusAndTheAgentGoesRound) {
  BuildWall();
  GameObject* hero = MakeTarget(Vec3(-10.0f, 0.0f, 8.0f));
  NavMeshAgent* boss = MakeAgent("Boss", Vec3(10.0f, 0.0f, -8.0f), 4.5f, 0.2f);
  CirclingDestinationSetter* circling = boss->gameObject().AddComponent<CirclingDestinationSetter>();
  circling->SetTarget(hero);
  circling->SetRadius(4.0f);
  EXPECT_EQ(circling->Radius(), 4.0f);
  float angleTravelled = 0.0f;
  Vec3 lastAway(0.0f);
  for (int frame = 0; frame < 60 * 16; ++frame) {
    engine.Step();
    const Vec3 centre = hero->transform().Position();
    ASSERT_NEAR(FlatDistance(boss->Destination(), centre), 4.0f, 1e-3f) << frame;
    if (frame < 60 * 8) continue;
    // Once there it stays near the circle and walks round it.
    const Vec3 away = boss->transform().Position() - centre;
    EXPECT_NEAR(std::hypot(away.x, away.z), 4.0f, 0.8f) << frame;
    // The first measured frame only fills lastAway, since there is no earlier direction to compare
    // with. Angles are added without sign, so either way round counts.
    if (frame > 60 * 8) angleTravelled += std::abs(engine::SignedAngle(lastAway, away, engine::kUp));
    lastAway = away;
  }
  EXPECT_GT(angleTravelled, 180.0f);  // at 4.5 u/s on a 4 u circle: well over half a turn in 8 s
}

TEST_F(NavigationTest, NearestWalkablePointFoundAndNotFound) {
  EXPECT_FALSE(nav.FindNearestPoint(Vec3(0.0f), 100.0f).found);  // no mesh yet
  BuildWall();
  const engine::NavPoint p = nav.FindNearestPoint(Vec3(3.0f, 0.0f, 3.0f), 1.0f);
  ASSERT_TRUE(p.found);
  EXPECT_NEAR(FlatDistance(p.position, Vec3(3.0f, 0.0f, 3.0f)), 0.0f, 1e-3f);
  // From the wall's middle the nearest ground is 0.9 away, beyond the 0.5 allowed.
  EXPECT_FALSE(nav.FindNearestPoint(Vec3(0.0f, 0.0f, 0.0f), 0.5f).found);  // inside the wall
  EXPECT_FALSE(nav.FindNearestPoint(Vec3(40.0f, 0.0f, 0.0f), 10.0f).found);
}

TEST_F(NavigationTest, MeshIsBuiltFromTheScenesWalkableAndObstacleSources) {
  GameObject* floor = engine.scene().CreateObject("Ground");
  engine::NavMeshSource* ground = floor->AddComponent<engine::NavMeshSource>();
  // Sizes are full extents in the object's own space and get multiplied by its scale: 4 x 10 = 40.
  ground->size = Vec3(4.0f, 0.0f, 4.0f);
  floor->transform().SetLocalScale(Vec3(10.0f, 1.0f, 10.0f));  // a 40 x 40 floor
  GameObject* rock = engine.scene().CreateObject("Rock");
  engine::NavMeshSource* block = rock->AddComponent<engine::NavMeshSource>();
  block->kind = engine::NavSourceKind::Obstacle;
  block->size = Vec3(4.0f, 2.0f, 1.0f);
  block->center = Vec3(0.0f, 1.0f, 0.0f);
  rock->transform().SetLocalScale(Vec3(2.0f, 1.0f, 1.0f));               // 8 x 2 x 1, like the wall scene
  rock->transform().SetRotation(engine::AngleAxis(90.0f, engine::kUp));  // ... turned along z
  GameObject* hidden = engine.scene().CreateObject("Hidden", nullptr, false);
  // Created inactive. If it were counted, its ground would reach x = 50 and the search at x = 30
  // below would succeed.
  hidden->AddComponent<engine::NavMeshSource>()->size = Vec3(100.0f, 0.0f, 100.0f);

  ASSERT_TRUE(nav.BuildFromScene());
  // This and the next check prove the rotation is used. Turned, the rock covers z up to 4 and
  // leaves x = 3 clear; unturned it would be the other way round. The nearest ground here is 0.9
  // away, just over the limit.
  EXPECT_FALSE(nav.FindNearestPoint(Vec3(0.0f, 0.0f, 3.0f), 0.8f).found);
  EXPECT_TRUE(nav.FindNearestPoint(Vec3(3.0f, 0.0f, 0.0f), 0.1f).found);
  EXPECT_FALSE(nav.FindNearestPoint(Vec3(30.0f, 0.0f, 0.0f), 5.0f).found);  // the inactive one is left out

  floor->SetActive(false);
  EXPECT_FALSE(nav.BuildFromScene());
  logs.Expect("navigation mesh: the scene has no walkable NavMeshSource");
  // The failed build also drops the mesh built earlier in this test.
  EXPECT_FALSE(nav.HasNavMesh());
}

TEST_F(NavigationTest, WithoutAMeshAgentsWalkStraightOnTheGroundPlane) {
  NavMeshAgent* agent = MakeAgent("Grunt", Vec3(0.0f, 0.0f, -6.0f), 3.0f, 0.0f);
  agent->SetDestination(Vec3(0.0f, 0.0f, 6.0f));  // straight through where the wall would be
  EXPECT_TRUE(agent->IsOnNavMesh());
  engine.Step(60 * 2);
  // Two seconds at speed 3 are exactly 6 units. Without a mesh the agent has full speed from the
  // first step; speeding up would lose over 0.15 units and miss the tolerance.
  EXPECT_NEAR(agent->transform().Position().z, 0.0f, 0.1f);
  EXPECT_NEAR(agent->transform().Position().x, 0.0f, 1e-4f);
  engine.Step(60 * 3);
  EXPECT_TRUE(agent->ReachedDestination());
}

TEST_F(NavigationTest, AgentFarFromAnyGroundSaysSoAndStands) {
  BuildWall();
  NavMeshAgent* agent = MakeAgent("Lost", Vec3(80.0f, 0.0f, 0.0f));
  logs.Expect(
      "NavMeshAgent on 'Lost': no walkable ground within 10 units of (80.00, 0.00, 0.00); it stands until moved");
  // The floor ends at x = 20, so the object is 60 units away, far beyond the 10 searched.
  EXPECT_FALSE(agent->IsOnNavMesh());
  agent->SetDestination(Vec3(0.0f, 0.0f, 5.0f));
  engine.Step(30);
  EXPECT_EQ(agent->transform().Position(), Vec3(80.0f, 0.0f, 0.0f));
  EXPECT_FALSE(agent->ReachedDestination());
}

TEST_F(NavigationTest, CopyOfALiveAgentJoinsOnItsOwn) {
  BuildWall();
  NavMeshAgent* original = MakeAgent("Grunt", Vec3(-10.0f, 0.0f, -10.0f));
  original->SetDestination(Vec3(-10.0f, 0.0f, -15.0f));
  GameObject* copyObject =
      engine.scene().Instantiate(original->gameObject(), Vec3(10.0f, 0.0f, -10.0f), engine::kIdentity);
  NavMeshAgent* copy = copyObject->GetComponent<NavMeshAgent>();
  ASSERT_NE(copy, nullptr);
  // The copy has joined before any step, with an agent of its own rather than the original's.
  EXPECT_EQ(nav.AgentCount(), 2);
  EXPECT_EQ(copy->Speed(), original->Speed());
  copy->SetDestination(Vec3(10.0f, 0.0f, -15.0f));
  engine.Step(60 * 3);
  EXPECT_TRUE(original->ReachedDestination());
  EXPECT_TRUE(copy->ReachedDestination());
  // The copy's goal lies straight ahead at x = 10, so drifting sideways would mean it was
  // following the original's agent.
  EXPECT_NEAR(copyObject->transform().Position().x, 10.0f, 0.3f);
  engine.scene().Destroy(copyObject);
  engine.Step();
  EXPECT_EQ(nav.AgentCount(), 1);
  // Removing the copy must leave the original's agent working, so it is sent on another walk.
  original->SetDestination(Vec3(-10.0f, 0.0f, -5.0f));
  engine.Step(60 * 3);
  EXPECT_TRUE(original->ReachedDestination());
}

// Does not use the fixture, whose constructor adds the Navigation system.
TEST(NavigationMissing, AgentWithoutTheSystemWarnsOnceAndStands) {
  engine::Engine engine{Quiet()};
  testing_support::LogCapture logs{engine.log()};
  GameObject* o = engine.scene().CreateObject("Grunt");
  NavMeshAgent* agent = o->AddComponent<NavMeshAgent>();
  logs.Expect("NavMeshAgent on 'Grunt': the engine has no Navigation system; the agent stands");
  agent->SetDestination(Vec3(5.0f, 0.0f, 0.0f));
  // Switching the object off and on gives the agent a second occasion to warn.
  o->SetActive(false);
  o->SetActive(true);
  engine.Step(30);
  EXPECT_EQ(o->transform().Position(), Vec3(0.0f));
  EXPECT_FALSE(agent->ReachedDestination());
}

}  // namespace
