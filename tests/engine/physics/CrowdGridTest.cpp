// The crowd grid against Bullet's broadphase: two simulations get the same dense crowd and the same
// calls, one keeping the crowd on its grid, the other in the broadphase tree, and every step their
// contact events, sphere queries and rays must agree.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

#include "engine/physics/Simulation.h"

namespace {

using engine::physics::BodyDesc;
using engine::physics::BodyId;
using engine::physics::BodyKind;
using engine::physics::ColliderId;
using engine::physics::ContactEvent;
using engine::physics::ContactKind;
using engine::physics::Pose;
using engine::physics::RayHit;
using engine::physics::ShapeDesc;
using engine::physics::ShapeKind;
using engine::physics::Simulation;
using engine::physics::Tuning;
using engine::physics::Vec3;

// These numbers serve twice: as indices into the collision table set up by World, and as bit
// positions in query masks, as in 1u << kEnemy.
constexpr int kGround = 0, kPlayer = 3, kEnemy = 4, kProjectile = 6, kSkill = 7;
constexpr float kHalf = 14.0f;  // the crowd walks inside [-kHalf, kHalf] on x and z

// One world and what lives in it; both worlds are driven through the same calls, so their ids match.
struct World {
  // Gravity pulls nothing in this test: enemies are kinematic, and both Shot and Hero switch
  // useGravity off.
  Simulation sim{Vec3(0.0f, -9.81f, 0.0f)};
  // enemies[i] and enemyColliders[i] belong to the same enemy, and the test's place[i] holds its
  // position, so a replaced enemy has to go back into its old slot.
  std::vector<BodyId> enemies;
  std::vector<ColliderId> enemyColliders;
  std::vector<BodyId> shots;
  std::vector<ColliderId> sensors;
  BodyId hero;

  // The tuning is set before any body or collider exists, so the whole population is built under
  // the chosen setting.
  explicit World(bool grid) {
    Tuning tuning;
    tuning.crowdGrid = grid;
    sim.SetTuning(tuning);
    // Starting from an empty table leaves just the six pairs enabled below. Shots and skill areas
    // therefore meet enemies but not the hero, the floor or each other.
    for (int a = 0; a < 32; ++a) {
      for (int b = 0; b < 32; ++b) sim.SetLayersCollide(a, b, false);
    }
    sim.SetLayersCollide(kPlayer, kGround, true);
    sim.SetLayersCollide(kPlayer, kEnemy, true);
    sim.SetLayersCollide(kEnemy, kEnemy, true);
    sim.SetLayersCollide(kEnemy, kProjectile, true);
    sim.SetLayersCollide(kEnemy, kSkill, true);
    sim.SetLayersCollide(kEnemy, kGround, true);
    ShapeDesc ground;
    ground.kind = ShapeKind::Box;
    ground.size = Vec3(80.0f, 1.0f, 80.0f);
    Pose below;
    below.position = Vec3(0.0f, -0.5f, 0.0f);
    const ColliderId floor = sim.CreateCollider(ground, nullptr);
    sim.SetColliderPose(floor, below);
    sim.SetColliderEnabled(floor, true);
  }

  // Appends to both enemy lists. Body and collider are enabled separately, which the churn in the
  // test uses to take enemies out in two different ways. The sphere variant spans y 0.4 to 1.2, so
  // the test's level rays at y 0.8 cross it at mid-height.
  BodyId Enemy(Vec3 at, bool sphere) {
    BodyDesc kinematic;
    kinematic.kind = BodyKind::Kinematic;
    Pose pose;
    pose.position = at;
    const BodyId body = sim.CreateBody(kinematic, pose);
    ShapeDesc shape;
    shape.kind = sphere ? ShapeKind::Sphere : ShapeKind::Capsule;
    shape.radius = 0.4f;
    shape.height = 1.6f;
    shape.centre = Vec3(0.0f, 0.8f, 0.0f);
    const ColliderId c = sim.CreateCollider(shape, nullptr);
    sim.SetLayer(c, kEnemy);
    sim.Attach(c, body, Pose{});
    sim.SetColliderEnabled(c, true);
    sim.SetBodyEnabled(body, true);
    enemies.push_back(body);
    enemyColliders.push_back(c);
    return body;
  }

  // A shot waits at the default pose until the test launches it. Being a trigger, it reports
  // enemies without being pushed off course by them.
  void Shot() {
    BodyDesc free;
    free.useGravity = false;
    const BodyId body = sim.CreateBody(free, Pose{});
    ShapeDesc shape;
    shape.radius = 0.15f;
    const ColliderId c = sim.CreateCollider(shape, nullptr);
    sim.SetLayer(c, kProjectile);
    sim.SetTrigger(c, true);
    sim.Attach(c, body, Pose{});
    sim.SetColliderEnabled(c, true);
    sim.SetBodyEnabled(body, true);
    shots.push_back(body);
  }

  // No body is attached, so a sensor is moved with SetColliderPose rather than SetBodyPose.
  void Sensor(ShapeDesc shape) {
    const ColliderId c = sim.CreateCollider(shape, nullptr);
    sim.SetLayer(c, kSkill);
    sim.SetTrigger(c, true);
    sim.SetColliderEnabled(c, true);
    sensors.push_back(c);
  }

  // Freezing all three rotation axes keeps the capsule upright when the crowd pushes against it.
  // The hero id means nothing until this has run.
  void Hero() {
    BodyDesc dynamic;
    dynamic.useGravity = false;
    dynamic.freezeRotation = engine::physics::kFreezeX | engine::physics::kFreezeY | engine::physics::kFreezeZ;
    hero = sim.CreateBody(dynamic, Pose{});
    ShapeDesc capsule;
    capsule.kind = ShapeKind::Capsule;
    capsule.radius = 0.5f;
    capsule.height = 1.8f;
    capsule.centre = Vec3(0.0f, 0.9f, 0.0f);
    const ColliderId c = sim.CreateCollider(capsule, nullptr);
    sim.SetLayer(c, kPlayer);
    sim.Attach(c, hero, Pose{});
    sim.SetColliderEnabled(c, true);
    sim.SetBodyEnabled(hero, true);
  }
};

// What a step reported, comparable between the two worlds.
struct Seen {
  // Only the index part of each collider id is kept. It is comparable because both worlds create
  // and destroy in the same order.
  ContactKind kind;
  uint32_t a, b;
  bool operator==(const Seen&) const = default;
  friend std::ostream& operator<<(std::ostream& os, const Seen& s) {
    return os << static_cast<int>(s.kind) << ":" << s.a << "-" << s.b;
  }
};

// The events keep their reported order, so comparing two of these lists demands the same sequence
// and not merely the same set of contacts.
std::vector<Seen> EventsOf(const Simulation& sim) {
  std::vector<Seen> out;
  for (const ContactEvent& e : sim.Events()) out.push_back(Seen{e.kind, e.a.index, e.b.index});
  return out;
}

std::vector<uint32_t> Indices(const std::vector<ColliderId>& ids) {
  std::vector<uint32_t> out;
  for (ColliderId id : ids) out.push_back(id.index);
  return out;
}

TEST(CrowdGridTest, AgreesWithTheBroadphaseOnADenseCrowdEveryStep) {
  World grid(true), tree(false);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> coord(-kHalf, kHalf);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  // Each call runs once per world, so random numbers must be drawn outside the lambda. Drawing
  // inside it would give the two worlds different values and they would drift apart.
  auto both = [&](auto&& f) {
    f(grid);
    f(tree);
  };
  std::vector<Vec3> place;
  for (int i = 0; i < 700; ++i) place.push_back(Vec3(coord(rng), 0.0f, coord(rng)));
  // Every fifth enemy is a sphere, giving 140 spheres and 560 capsules, so both shapes are checked
  // against every kind of sensor.
  for (size_t i = 0; i < place.size(); ++i) both([&](World& w) { w.Enemy(place[i], i % 5 == 0); });
  for (int i = 0; i < 200; ++i) both([](World& w) { w.Shot(); });
  ShapeDesc aura;
  aura.radius = 2.5f;
  ShapeDesc blade;
  blade.kind = ShapeKind::Box;
  blade.size = Vec3(4.0f, 1.0f, 0.6f);
  ShapeDesc spike;
  spike.kind = ShapeKind::Capsule;
  spike.radius = 0.3f;
  spike.height = 5.0f;
  spike.axis = 0;
  for (const ShapeDesc& s : {aura, blade, spike, aura}) both([&](World& w) { w.Sensor(s); });
  both([](World& w) { w.Hero(); });
  // Proves that the tuning took effect: if both worlds kept the crowd in the same structure, their
  // agreement would show nothing.
  EXPECT_EQ(grid.sim.CrowdSize(), 700u);
  EXPECT_EQ(tree.sim.CrowdSize(), 0u);

  std::vector<Vec3> walk(place.size());
  // Totals over the whole run, checked after the loop: two worlds that both reported nothing would
  // agree at every step.
  int triggerEnters = 0, triggerExits = 0, solidEnters = 0, queryHits = 0, rayHits = 0;
  size_t mostMirrored = 0;
  std::vector<ColliderId> foundGrid, foundTree;
  for (int step = 0; step < 240; ++step) {
    const float t = static_cast<float>(step) * 0.02f;
    // The crowd shuffles about (agents place their bodies), drifting toward the middle.
    std::vector<engine::physics::BodyPlacement> moves;
    for (size_t i = 0; i < place.size(); ++i) {
      // Each axis gets a random move of up to 0.08 plus a pull of 0.2% of the distance to the
      // middle. At x = 14 the pull is 0.028, so a single step can still lead outward.
      walk[i] = Vec3(unit(rng), 0.0f, unit(rng)) * 0.08f - place[i] * 0.002f;
      place[i] += walk[i];
      Pose p;
      p.position = place[i];
      p.rotation = glm::angleAxis(static_cast<float>(i) + t, Vec3(0.0f, 1.0f, 0.0f));
      // The ids come from the grid world, yet the same list is applied to both worlds. This relies
      // on their ids being identical.
      moves.push_back({grid.enemies[i], p});
    }
    both([&](World& w) { w.sim.SetBodyPoses(moves); });
    // Shots fly out from the middle in every direction and start again once past the crowd.
    for (size_t i = 0; i < grid.shots.size(); ++i) {
      // The grid world's position alone decides a relaunch for both worlds, so they always
      // relaunch the same shots together.
      const Pose now = grid.sim.BodyPose(grid.shots[i]);
      // The first test staggers the launches: five of the 200 shots go at each step, starting with
      // 0, 40, 80, 120 and 160 at step 0. At 30 units/s a shot covers 0.6 per step, so one from
      // the middle passes the limit of 17 after about 29 steps.
      if (step % 40 == static_cast<int>(i % 40) || glm::length(now.position) > kHalf + 3.0f) {
        const float angle = unit(rng) * 3.14159f;
        Pose from;
        from.position = Vec3(unit(rng) * 3.0f, 0.9f + unit(rng) * 0.5f, unit(rng) * 3.0f);
        const Vec3 v = Vec3(std::cos(angle), 0.0f, std::sin(angle)) * 30.0f;
        both([&](World& w) {
          w.sim.SetBodyPose(w.shots[i], from);
          w.sim.SetVelocity(w.shots[i], v);
        });
      }
    }
    // The skills' areas sweep the crowd; the hero runs a circle through it, placed every step.
    for (size_t i = 0; i < grid.sensors.size(); ++i) {
      Pose p;
      // Every sensor gets its own speed and phase on the circle of radius 8, so the two identical
      // auras (0 and 3) sweep different parts of the crowd.
      const float a = t * (0.7f + 0.3f * static_cast<float>(i)) + static_cast<float>(i);
      p.position = Vec3(std::cos(a) * 8.0f, 0.5f, std::sin(a) * 8.0f);
      p.rotation = glm::angleAxis(a * 2.0f, Vec3(0.0f, 1.0f, 0.0f));
      both([&](World& w) { w.sim.SetColliderPose(w.sensors[i], p); });
    }
    Pose heroPose;
    // The velocity set below is the derivative of this circle, 6 units/s along the tangent.
    // Placing the hero anew each step also discards whatever the solver did to it, so small
    // differences cannot build up between the worlds.
    heroPose.position = Vec3(std::cos(t) * 6.0f, 0.0f, std::sin(t) * 6.0f);
    both([&](World& w) {
      w.sim.SetBodyPose(w.hero, heroPose);
      w.sim.SetVelocity(w.hero, Vec3(-std::sin(t), 0.0f, std::cos(t)) * 6.0f);
    });
    // Churn: enemies go back to their pool and come out again, one changes its layer and back, one
    // dies for good and another is made in its stead.
    if (step % 10 == 3) {
      // Enemy i loses its body while enemy i + 1 loses only its collider. At step 13 these are 13
      // and 14. Slots 9 and 20, used by the special cases below, are never picked.
      const size_t i = static_cast<size_t>(step) % place.size();
      both([&](World& w) { w.sim.SetBodyEnabled(w.enemies[i], false); });
      both([&](World& w) { w.sim.SetColliderEnabled(w.enemyColliders[i + 1], false); });
    }
    if (step % 10 == 8) {
      // Subtracting 5 finds the pair switched off five steps earlier: step 18 brings back 13 and
      // 14.
      const size_t i = static_cast<size_t>(step - 5) % place.size();
      both([&](World& w) { w.sim.SetBodyEnabled(w.enemies[i], true); });
      both([&](World& w) { w.sim.SetColliderEnabled(w.enemyColliders[i + 1], true); });
    }
    // On the skill layer this enemy no longer meets shots, sensors or the hero, and queries masked
    // to kEnemy must skip it until step 90.
    if (step == 50) both([](World& w) { w.sim.SetLayer(w.enemyColliders[9], kSkill); });
    if (step == 90) both([](World& w) { w.sim.SetLayer(w.enemyColliders[9], kEnemy); });
    if (step == 120) {
      both([](World& w) {
        w.sim.DestroyCollider(w.enemyColliders[20]);
        w.sim.DestroyBody(w.enemies[20]);
      });
      place[20] = Vec3(1.0f, 0.0f, 1.0f);
      both([&](World& w) {
        w.Enemy(place[20], false);
        // Enemy appended the new ids at the back. Moving them into slot 20 and popping the tail
        // keeps the lists aligned with place and 700 long.
        w.enemies[20] = w.enemies.back();
        w.enemyColliders[20] = w.enemyColliders.back();
        w.enemies.pop_back();
        w.enemyColliders.pop_back();
      });
    }

    both([](World& w) { w.sim.Step(0.02f); });
    const std::vector<Seen> seen = EventsOf(grid.sim);
    // Stops at the first difference, since later steps would only repeat its consequences.
    ASSERT_EQ(seen, EventsOf(tree.sim)) << "step " << step;
    for (const Seen& e : seen) {
      triggerEnters += e.kind == ContactKind::TriggerEnter;
      triggerExits += e.kind == ContactKind::TriggerExit;
      solidEnters += e.kind == ContactKind::CollisionEnter;
    }
    mostMirrored = std::max(mostMirrored, grid.sim.MirroredCount());

    // Queries between steps, after the crowd has moved again, as the game's detection asks them.
    for (size_t i = 0; i < place.size(); i += 7) {
      Pose p;
      p.position = place[i] + Vec3(0.3f, 0.0f, -0.2f);
      moves[i] = {grid.enemies[i], p};
      // The shift is kept, so the next step walks on from here. moves still holds all 700 entries,
      // and members that were not shifted are simply sent their current pose again.
      place[i] = p.position;
    }
    // No step follows before the queries, so they must already answer from these new poses.
    both([&](World& w) { w.sim.SetBodyPoses(moves); });
    const Vec3 centres[] = {heroPose.position, Vec3(coord(rng), 0.8f, coord(rng)), Vec3(0.0f, 3.0f, 0.0f)};
    // Radius 0 turns the query into a point test, the edge case of the overlap check.
    const float radii[] = {6.0f, 1.2f, 2.5f, 0.0f};
    const uint32_t masks[] = {1u << kEnemy, ~0u, (1u << kEnemy) | (1u << kSkill)};
    for (const Vec3& c : centres) {
      for (float r : radii) {
        for (uint32_t mask : masks) {
          grid.sim.OverlapSphere(c, r, mask, foundGrid);
          tree.sim.OverlapSphere(c, r, mask, foundTree);
          ASSERT_EQ(Indices(foundGrid), Indices(foundTree)) << "step " << step << " radius " << r;
          queryHits += static_cast<int>(foundGrid.size());
        }
      }
    }
    for (int k = 0; k < 3; ++k) {
      const Vec3 origin(coord(rng), 0.8f, coord(rng));
      // The third ray slopes downward, so it meets the shapes at changing heights instead of only
      // at y 0.8.
      const Vec3 direction(unit(rng), k == 2 ? -0.2f : 0.0f, unit(rng));
      RayHit hitGrid, hitTree;
      const bool g = grid.sim.Raycast(origin, direction, 20.0f, 1u << kEnemy, hitGrid);
      ASSERT_EQ(g, tree.sim.Raycast(origin, direction, 20.0f, 1u << kEnemy, hitTree)) << "step " << step;
      // When both worlds miss there is no hit to compare.
      if (!g) continue;
      ++rayHits;
      EXPECT_EQ(hitGrid.collider, hitTree.collider) << "step " << step;
      EXPECT_NEAR(hitGrid.distance, hitTree.distance, 1e-4f);
    }
  }
  // The check saw every kind of contact, and the crowd members near the hero went to Bullet's
  // solver as real objects.
  EXPECT_GT(triggerEnters, 1000);
  EXPECT_GT(triggerExits, 500);
  EXPECT_GT(solidEnters, 20);
  EXPECT_GT(queryHits, 1000);
  EXPECT_GT(rayHits, 100);
  EXPECT_GT(mostMirrored, 3u);
  // Without a body Bullet moves, nothing stays mirrored; the crowd still meets the shots.
  both([](World& w) {
    // The peak above 3 checked earlier shows that the zero expected here is not just a count that
    // never rises.
    w.sim.SetBodyEnabled(w.hero, false);
    w.sim.Step(0.02f);
  });
  EXPECT_EQ(grid.sim.MirroredCount(), 0u);
  EXPECT_EQ(EventsOf(grid.sim), EventsOf(tree.sim));
}

// Members far apart (a crowd spread wider than the grid's cells reach) and members that wander
// off to a huge or broken position are still found where they are, and only there.
TEST(CrowdGridTest, FindsMembersSpreadWideAndSurvivesBrokenPositions) {
  Simulation sim(Vec3(0.0f));
  BodyDesc kinematic;
  kinematic.kind = BodyKind::Kinematic;
  ShapeDesc sphere;
  sphere.radius = 0.5f;
  // Spots 1 and 3 are 0.4 apart with radius 0.5, so they overlap; the others lie thousands of
  // units away.
  const Vec3 spots[] = {Vec3(-3000.0f, 0.0f, 0.0f), Vec3(0.0f), Vec3(2999.0f, 0.0f, 4000.0f), Vec3(0.4f, 0.0f, 0.0f)};
  std::vector<BodyId> bodies;
  std::vector<ColliderId> colliders;
  for (const Vec3& at : spots) {
    Pose p;
    p.position = at;
    bodies.push_back(sim.CreateBody(kinematic, p));
    colliders.push_back(sim.CreateCollider(sphere, nullptr));
    sim.Attach(colliders.back(), bodies.back(), Pose{});
    sim.SetColliderEnabled(colliders.back(), true);
    sim.SetBodyEnabled(bodies.back(), true);
  }
  std::vector<ColliderId> found;
  for (size_t i = 0; i < 3; ++i) {
    sim.OverlapSphere(spots[i], 0.1f, ~0u, found);
    ASSERT_FALSE(found.empty());
    // Only the first result is checked because the query at the origin also reaches the member at
    // 0.4, which is within 0.1 + 0.5. The earlier created collider is expected first.
    EXPECT_EQ(found[0], colliders[i]);
  }
  sim.OverlapSphere(Vec3(0.2f, 0.0f, 0.0f), 0.1f, ~0u, found);
  EXPECT_EQ(found, (std::vector<ColliderId>{colliders[1], colliders[3]}));

  Pose broken;
  // Covers two kinds of bad coordinate at once: NaN, for which ordered comparisons are false, and
  // 1e38, which is finite but overflows a float when squared.
  broken.position = Vec3(std::nanf(""), 0.0f, 1e38f);
  sim.SetBodyPose(bodies[3], broken);
  // Asked before any step: the moved member must vanish from its old place at once, while its
  // former neighbour is still found.
  sim.OverlapSphere(Vec3(0.2f, 0.0f, 0.0f), 0.1f, ~0u, found);
  EXPECT_EQ(found, (std::vector<ColliderId>{colliders[1]}));
  // A step with the broken member present must leave the distant member findable.
  sim.Step(0.02f);
  sim.OverlapSphere(spots[2], 0.1f, ~0u, found);
  EXPECT_EQ(found, (std::vector<ColliderId>{colliders[2]}));
}

}  // namespace
