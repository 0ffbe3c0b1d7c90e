// Bullets: the damage formula with its random band and the drill factor, the hit limit, which
// colliders count, side bullets on the first hit, the hit effect going back to its pool, the range
// measured from the character, the acceleration per physics step, and the boss bullet's exact
// damage.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "WeaponWorld.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/fx/Effects.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/ObjectPool.h"
#include "game/player/PlayerController.h"
#include "game/weapons/BossBullet.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/SideBullet.h"

namespace weapon_test {
namespace {

using engine::Vec3;

// Records every hit it takes.
class ProbeEnemy : public game::Enemy {
 public:
  std::vector<std::pair<float, bool>> hits;
  // The override only records and never calls the base class, so a probe loses no health and never
  // dies; one probe can take hundreds of hits.
  void OnTakeDamage(float damageAmount, bool criticHit) override { hits.emplace_back(damageAmount, criticHit); }
};

// Both pointers belong to the scene. The collider is kept because the tests pass it to
// OnTriggerEnter themselves instead of waiting for the physics to report an overlap.
struct Target {
  ProbeEnemy* enemy;
  engine::SphereCollider* collider;
};

Target AddEnemy(World& w, const std::string& name, Vec3 at, const std::string& tag = "Enemy") {
  engine::GameObject* o = w.engine.scene().CreateObject(name);
  o->tag = tag;
  o->layer = kEnemyLayer;
  o->transform().SetPosition(at);
  auto* collider = o->AddComponent<engine::SphereCollider>();
  collider->isTrigger = true;
  return {o->AddComponent<ProbeEnemy>(), collider};
}

// A main bullet handed out at `at` facing +Z with `damage`, started.
game::Bullet* Fire(World& w, Vec3 at, float damage) {
  engine::GameObject* o = w.bulletPool->GetBulletFromPool(at);
  // The facing is set here so that the flight and side directions don't depend on the rotation the
  // pool hands out.
  o->transform().SetRotation(engine::kIdentity);
  auto* bullet = o->GetComponent<game::Bullet>();
  bullet->SetBulletDamage(damage);
  // The bullet starts in this frame, so tests give the controller its upgrades before calling
  // Fire.
  w.engine.Step();
  return bullet;
}

// Each case needs exactly three entries in `received`: the test sets a hit limit of 3 and ends by
// checking that the bullet is spent.
struct DamageCase {
  const char* name;
  float baseDamage;
  float multiplier;
  float drill;
  std::vector<float> received;  // by the 1st, 2nd, 3rd enemy
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of the struct's raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class BulletDamageTest : public ::testing::TestWithParam<DamageCase> {};

// Hit n scales the bullet's damage by M / n × drill; the enemy gets it truncated toward zero.
TEST_P(BulletDamageTest, DamageCompoundsFromEnemyToEnemy) {
  World w;
  const DamageCase& c = GetParam();
  w.controller->playerStatsRuntime->damageMultiplier = c.multiplier;
  w.controller->DrillBulletDamageMultiplier(c.drill);
  w.controller->BulletHitCount(3);
  game::Bullet* bullet = Fire(w, Vec3(0.0f, 1.4f, 0.0f), c.baseDamage);
  for (size_t i = 0; i < c.received.size(); ++i) {
    Target t = AddEnemy(w, "Enemy" + std::to_string(i), Vec3(0.0f, 0.0f, 2.0f + static_cast<float>(i)));
    bullet->OnTriggerEnter(*t.collider);
    ASSERT_EQ(t.enemy->hits.size(), 1u);
    EXPECT_FLOAT_EQ(t.enemy->hits[0].first, c.received[i]) << "enemy " << i;
  }
  // The third hit reached the limit: back in its pool.
  EXPECT_FALSE(bullet->gameObject().ActiveSelf());
  // The count goes back to 0 with the return, so the next shot using this object starts with its
  // full number of hits.
  EXPECT_EQ(bullet->hitCount, 0);
  EXPECT_EQ(w.BulletsOut(), 0);
}

// In BelowOne the bullet still carries a fraction from hit to hit: 1.5 × 0.6 = 0.9, then 0.9 ×
// 0.6/2 = 0.27, then 0.27 × 0.6/3 = 0.054, each truncated to 0 for the enemy.
INSTANTIATE_TEST_SUITE_P(Formula, BulletDamageTest,
                         ::testing::Values(
                             // 10 × 1/2 = 5; 5 × 1/3 = 1.67, given as 1.
                             DamageCase{"Plain", 10.0f, 1.0f, 1.0f, {10.0f, 5.0f, 1.0f}},
                             // 20, then 20 × 2/2 = 20, then 20 × 2/3 = 13.3.
                             DamageCase{"Drill", 10.0f, 1.0f, 2.0f, {20.0f, 20.0f, 13.0f}},
                             // 15, then 15 × 1.5/2 = 11.25, then 11.25 × 1.5/3 = 5.6.
                             DamageCase{"Multiplier", 10.0f, 1.5f, 1.0f, {15.0f, 11.0f, 5.0f}},
                             // A damage scaled below 1 reaches the enemy as 0.
                             DamageCase{"BelowOne", 1.5f, 0.6f, 1.0f, {0.0f, 0.0f, 0.0f}}),
                         [](const ::testing::TestParamInfo<DamageCase>& p) { return std::string(p.param.name); });

// A plain TEST may share the name with the parameterized suite, because GoogleTest registers that
// one under its prefix, as Formula/BulletDamageTest.
TEST(BulletDamageTest, TheMultiplierIsDrawnFromItsBandAtEveryHitAndHalfTheHitsAreCritical) {
  World w;
  w.controller->playerStatsRuntime->damageMultiplier = 1.0f;
  Target t = AddEnemy(w, "Enemy", Vec3(0.0f, 0.0f, 2.0f));
  int critical = 0;
  float low = 1e9f, high = 0.0f;
  // With the default hit limit of 1 each bullet is spent by its single hit and goes back before
  // the next is fired, so 200 shots don't drain the pool.
  for (int i = 0; i < 200; ++i) {
    game::Bullet* bullet = Fire(w, Vec3(0.0f), 1000.0f);
    // A randomizer of 0.2 widens the multiplier 1.0 to a band of 1.0 to 1.2, so a bullet of 1000
    // gives 1000 to 1200. The large base keeps the loss by truncation negligible.
    bullet->damageRandomizer = 0.2f;
    bullet->OnTriggerEnter(*t.collider);
    ASSERT_FALSE(bullet->gameObject().ActiveSelf());
  }
  for (const auto& [damage, crit] : t.enemy->hits) {
    low = std::min(low, damage);
    high = std::max(high, damage);
    critical += crit ? 1 : 0;
  }
  EXPECT_GE(low, 1000.0f);
  EXPECT_LE(high, 1200.0f);
  // A multiplier drawn once and reused would give a spread of 0; 200 separate draws over a band
  // 200 wide should cover well over 150 of it.
  EXPECT_GT(high - low, 150.0f);
  // At even odds 200 hits give 100 criticals with a standard deviation of about 7, so the bounds
  // of 60 and 140 lie more than five deviations out and chance failures are very rare.
  EXPECT_GT(critical, 60);
  EXPECT_LT(critical, 140);
}

TEST(BulletHitTest, OnlyCollidersTaggedEnemyAreHit) {
  World w;
  game::Bullet* bullet = Fire(w, Vec3(0.0f), 10.0f);
  // Two of these tags contain "Enemy", so a substring match would fail here. All three objects
  // share the enemy layer, which leaves the tag alone to decide.
  for (const char* tag : {"BossEnemy", "LittleEnemy", "Untagged"}) {
    Target t = AddEnemy(w, tag, Vec3(0.0f, 0.0f, 2.0f), tag);
    bullet->OnTriggerEnter(*t.collider);
    EXPECT_TRUE(t.enemy->hits.empty()) << tag;
  }
  EXPECT_TRUE(bullet->gameObject().ActiveSelf());
  // An ignored contact must not use up the hit limit, or the real enemy below would meet a bullet
  // already spent.
  EXPECT_EQ(bullet->hitCount, 0);
  // With the default hit count of 1 the first enemy spends the bullet in the same contact.
  Target t = AddEnemy(w, "Enemy", Vec3(0.0f, 0.0f, 2.0f));
  bullet->OnTriggerEnter(*t.collider);
  EXPECT_EQ(t.enemy->hits.size(), 1u);
  EXPECT_FALSE(bullet->gameObject().ActiveSelf());
}

TEST(BulletHitTest, EveryHitLeavesAnEffectThatReturnsToItsPoolWhenItsParticlesEnd) {
  World w;
  engine::Effects::Of(w.engine);
  Target t = AddEnemy(w, "Enemy", Vec3(3.0f, 0.0f, 4.0f));
  Fire(w, Vec3(0.0f), 10.0f)->OnTriggerEnter(*t.collider);
  game::TemplatePool& effects = w.bulletPool->explosionObjectPool;
  // Objects made minus objects queued is the number currently out of the pool.
  ASSERT_EQ(effects.Made() - effects.Queued(), 1);
  engine::GameObject* effect = nullptr;
  for (int i = 0; i < w.bulletPool->transform().ChildCount(); ++i) {
    engine::GameObject& o = w.bulletPool->transform().GetChild(i)->gameObject();
    // Bullets and effects are children of the same pool object, so the effect is picked out as the
    // active child that has no Bullet component.
    if (o.ActiveSelf() && !o.GetComponent<game::Bullet>()) effect = &o;
  }
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->transform().Position(), Vec3(3.0f, 0.0f, 4.0f));
  w.StepSeconds(0.5f);
  EXPECT_FALSE(effect->ActiveSelf());
  EXPECT_EQ(effects.Queued(), effects.Made());
}

// The order of `directions` matters: entry i is compared with the i-th active child of the side
// pool.
struct SideCase {
  const char* name;
  bool fourDirections;
  std::vector<Vec3> directions;
};
void PrintTo(const SideCase& c, std::ostream* os) { *os << c.name; }

class SideBulletTest : public ::testing::TestWithParam<SideCase> {};

TEST_P(SideBulletTest, TheFirstHitSplitsOffSideBulletsAtTheEnemyAtTheBulletsHeight) {
  World w;
  w.controller->SideBullet(true);
  w.controller->FourDirectionBullet(GetParam().fourDirections);
  // A limit of 2 keeps the main bullet alive after the first hit, so that a second hit can show
  // that it doesn't split again.
  w.controller->BulletHitCount(2);
  game::Bullet* bullet = Fire(w, Vec3(0.0f, 1.4f, 0.0f), 10.0f);
  Target first = AddEnemy(w, "First", Vec3(2.0f, 0.0f, 5.0f));
  bullet->OnTriggerEnter(*first.collider);
  std::vector<game::SideBullet*> sides;
  for (int i = 0; i < w.sidePool->transform().ChildCount(); ++i) {
    engine::GameObject& o = w.sidePool->transform().GetChild(i)->gameObject();
    // Side bullets still waiting in the pool are inactive children and must not be counted.
    if (o.ActiveSelf()) {
      if (auto* s = o.GetComponent<game::SideBullet>()) sides.push_back(s);
    }
  }
  ASSERT_EQ(sides.size(), GetParam().directions.size());
  for (size_t i = 0; i < sides.size(); ++i) {
    SCOPED_TRACE(i);
    // x and z come from the enemy at (2, 0, 5), while the height 1.4 is the main bullet's.
    EXPECT_EQ(sides[i]->transform().Position(), Vec3(2.0f, 1.4f, 5.0f));
    EXPECT_NEAR(engine::Distance(sides[i]->transform().Forward(), GetParam().directions[i]), 0.0f, 1e-5f);
    // The main bullet's damage after the hit (10), divided by the side bullet's divider (2).
    EXPECT_FLOAT_EQ(sides[i]->damage, 5.0f);
  }
  // Only the first hit splits.
  Target second = AddEnemy(w, "Second", Vec3(0.0f, 0.0f, 7.0f));
  bullet->OnTriggerEnter(*second.collider);
  // No frame has passed since the first hit, so the first side bullets are still out and a second
  // split would show as a higher count.
  int active = 0;
  for (int i = 0; i < w.sidePool->transform().ChildCount(); ++i) {
    active += w.sidePool->transform().GetChild(i)->gameObject().ActiveSelf() ? 1 : 0;
  }
  EXPECT_EQ(active, static_cast<int>(GetParam().directions.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Directions, SideBulletTest,
    ::testing::Values(SideCase{"Sideways", false, {engine::kRight, -engine::kRight}},
                      SideCase{
                          "FourWays", true, {engine::kRight, -engine::kRight, engine::kForward, -engine::kForward}}),
    [](const ::testing::TestParamInfo<SideCase>& p) { return std::string(p.param.name); });

// The divider of 2 applies twice: setting the damage turns 10 into 5, and the hit turns 5 into
// 2.5.
TEST(SideBulletTest, ASideHitScalesByTheBandOverTheDividerAndSpendsTheBullet) {
  World w;
  w.controller->playerStatsRuntime->damageMultiplier = 1.0f;
  engine::GameObject* o = w.sidePool->GetBulletFromPool(Vec3(0.0f));
  auto* side = o->GetComponent<game::SideBullet>();
  side->SetBulletDamage(10.0f);  // 10 / 2
  w.engine.Step();
  Target t = AddEnemy(w, "Enemy", Vec3(0.0f, 0.0f, 2.0f));
  side->OnTriggerEnter(*t.collider);
  // 5 × (1 / 2 / 1) = 2.5, given as 2.
  ASSERT_EQ(t.enemy->hits.size(), 1u);
  EXPECT_FLOAT_EQ(t.enemy->hits[0].first, 2.0f);
  EXPECT_FALSE(o->ActiveSelf());
  EXPECT_EQ(side->hitcounter, 0);
}

TEST(BulletRangeTest, ABulletIsReturnedOnceFartherThanItsLifetimeFromTheCharacterWhereverItMoved) {
  World w;
  game::Bullet* bullet = Fire(w, Vec3(0.0f, 0.0f, 13.9f), 10.0f);
  w.engine.Step(10);
  EXPECT_TRUE(bullet->gameObject().ActiveSelf());
  w.player->transform().SetPosition(Vec3(0.0f, 0.0f, -1.0f));
  w.engine.Step();
  EXPECT_FALSE(bullet->gameObject().ActiveSelf());
  EXPECT_EQ(w.BulletsOut(), 0);
}

TEST(BulletFlightTest, EveryPhysicsStepAddsTheSpeedAlongTheFacingUntilTheBulletIsReturned) {
  World w;
  // Bodies come from the bullet's template in the game; this pool's bullets get theirs here.
  engine::GameObject& pooled = w.bulletPool->transform().GetChild(0)->gameObject();
  auto* body = pooled.AddComponent<engine::RigidBody>();
  // With gravity off, the body's velocity comes from the bullet's own acceleration alone.
  body->useGravity = false;
  engine::GameObject* o = w.bulletPool->GetBulletFromPool(Vec3(0.0f));
  // The pool must hand out the very child that was given the body; otherwise the velocity read
  // below would be that of an idle bullet.
  ASSERT_EQ(o, &pooled);
  o->transform().SetRotation(engine::AngleAxis(90.0f, engine::kUp));  // facing +X
  // The bullet starts at the beginning of the next frame, before that frame's physics steps.
  const uint64_t before = w.physics.StepCount();
  w.engine.Step(7);
  // Frames and physics steps need not match one to one, so the steps are counted rather than
  // assumed. At 3 per step, 6 steps would give a velocity of 18 along +X.
  const float steps = static_cast<float>(w.physics.StepCount() - before);
  ASSERT_GT(steps, 4.0f);
  const Vec3 v = body->Velocity();
  EXPECT_NEAR(v.x, 3.0f * steps, 1e-3f);
  EXPECT_NEAR(v.z, 0.0f, 1e-4f);
  o->GetComponent<game::Bullet>()->EnqueueTheBullet();
  // The return clears the velocity, so the next shot from this object doesn't inherit the old
  // flight.
  EXPECT_EQ(body->Velocity(), Vec3(0.0f));
  EXPECT_FALSE(o->ActiveSelf());
}

struct BossHitCase {
  const char* name;
  float defense;
  float bulletDamage;
  bool shielded;
  float healthLost;
};
void PrintTo(const BossHitCase& c, std::ostream* os) { *os << c.name; }

class BossBulletTest : public ::testing::TestWithParam<BossHitCase> {};

TEST_P(BossBulletTest, DealsExactlyItsDamageWhateverTheDefenseAndIsDestroyed) {
  std::map<std::string, std::string> files = BaseFiles();
  // The templates are supplied as in-memory files, and the bullet's template names the blast
  // template as its explosion. The blast has no components because only its creation and position
  // are checked.
  files["templates/BossHit_Test.json"] = R"({"components": []})";
  files["templates/BossBullet_Test.json"] = R"({
    "components": [{"type": "BossBullet", "explosionVFX": "BossHit_Test", "bulletSpeed": 0.7, "lifeTime": 3.5}]
  })";
  World w({}, files);
  const BossHitCase& c = GetParam();
  w.controller->playerStatsRuntime->defense = c.defense;
  // OnUltiStage is what shields the character in the shielded case, and the hit then costs no
  // health.
  if (c.shielded) w.controller->OnUltiStage();
  auto* playerCollider = w.player->AddComponent<engine::SphereCollider>();
  playerCollider->isTrigger = true;
  w.player->transform().SetPosition(Vec3(1.0f, 0.0f, 2.0f));
  engine::GameObject* o =
      w.Template("BossBullet_Test")->Instantiate(w.engine.scene(), Vec3(0.0f, 1.0f, 10.0f), engine::kIdentity);
  auto* bullet = o->GetComponent<game::BossBullet>();
  bullet->SetBullet(c.bulletDamage, w.controller);
  w.engine.Step();
  // Anything but the character is flown through.
  Target other = AddEnemy(w, "Enemy", Vec3(0.0f));
  bullet->OnTriggerEnter(*other.collider);
  EXPECT_FALSE(o->IsDestroyed());
  bullet->OnTriggerEnter(*playerCollider);
  // The destroyed mark is read straight after the contact, with no frame stepped in between.
  EXPECT_TRUE(o->IsDestroyed());
  EXPECT_FLOAT_EQ(w.controller->Health(), 100.0f - c.healthLost);
  engine::GameObject* blast = w.engine.scene().Find("BossHit_Test");
  ASSERT_NE(blast, nullptr);
  // The blast appears 2 above the character at (1, 0, 2), not where the bullet was created.
  EXPECT_EQ(blast->transform().Position(), Vec3(1.0f, 2.0f, 2.0f));
}

// Defense 0 and defense 4 both lose the full 10, so defense takes nothing off. A bullet of 0 still
// costs 1, leaving 99 of the 100 health.
INSTANTIATE_TEST_SUITE_P(Hits, BossBulletTest,
                         ::testing::Values(BossHitCase{"NoDefense", 0.0f, 10.0f, false, 10.0f},
                                           BossHitCase{"Defense", 4.0f, 10.0f, false, 10.0f},
                                           BossHitCase{"AtLeastOne", 4.0f, 0.0f, false, 1.0f},
                                           BossHitCase{"Shielded", 4.0f, 10.0f, true, 0.0f}),
                         [](const ::testing::TestParamInfo<BossHitCase>& p) { return std::string(p.param.name); });

TEST(BossBulletTest, AnUnspentBulletIsDestroyedAfterItsLifeTime) {
  World w;
  engine::GameObject* o = w.engine.scene().CreateObject("BossBullet");
  o->AddComponent<game::BossBullet>()->lifeTime = 0.5f;
  // The Ref turns false once the object is gone, whereas the raw pointer could no longer be used
  // to ask.
  const engine::Ref<engine::GameObject> ref(o);
  // The two waits bracket the lifetime of 0.5 s: the bullet must exist at 0.45 s and be gone by
  // 0.55 s.
  w.StepSeconds(0.45f);
  EXPECT_TRUE(ref);
  w.StepSeconds(0.1f);
  EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace weapon_test
