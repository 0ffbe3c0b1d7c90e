// Pick-ups and coins: the two-leg collection (back away, then in) and the magnet's direct flight,
// each applying its effect once; the enemy's experience gem, flying level to the hero and back
// under its enemy for reuse; the two coin purses and the stored total.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/render/Renderers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/GameModule.h"
#include "game/collectables/BulletItem.h"
#include "game/collectables/CoinItem.h"
#include "game/collectables/CoinManager.h"
#include "game/collectables/DamageItem.h"
#include "game/collectables/DefenseItem.h"
#include "game/collectables/ElectricBallItem.h"
#include "game/collectables/FireRateItem.h"
#include "game/collectables/HeartItem.h"
#include "game/collectables/XPItem.h"
#include "game/enemies/EnemyBehaviour.h"
#include "game/flow/LevelManager.h"
#include "game/flow/StoredValues.h"
#include "game/player/PlayerCollector.h"
#include "game/player/PlayerController.h"
#include "game/records/PlayerStatsScriptable.h"
#include "game/skills/PlayerSkillController.h"
#include "game/weapons/WeaponUser.h"
#include "tests/support/LogCapture.h"

namespace collectables_test {
namespace {

using engine::Vec3;

// A level clock with a long experience table, the coin purses, the items' container and the hero:
// health, collector (its trigger volume of radius 1) and skill inventory.
struct Arena {
  explicit Arena(Vec3 heroAt = Vec3(0.0f)) : physics(engine.AddSystem<engine::PhysicsWorld>(engine)) {
    game::RegisterGameTypes();
    engine::Scene& scene = engine.scene();
    level = scene.CreateObject("LevelManager")->AddComponent<game::LevelManager>();
    // The tests here step through a few hundred frames at most, so a level of 100000 seconds stays
    // far from its end and the clock cannot interfere with a check.
    level->levelTimeToEnd = 100000.0f;
    level->totalStepsInLevel = 2;
    // The largest sum of experience a test here collects is 14, well below the first entry of 100,
    // so characterExperience can be compared with plain sums of gem amounts.
    level->experienceToLevelUp = {100, 200};
    coins = scene.CreateObject("CoinManager")->AddComponent<game::CoinManager>();
    container = scene.CreateObject("CollectableItems");
    // The baseline for the effect checks: 100 health less 50 damage plus 20 healing gives 70, and
    // a multiplier of 1 plus 0.02 gives 1.02. Changing either value breaks the expected numbers in
    // the kind cases.
    stats.health = 100.0f;
    stats.damageMultiplier = 1.0f;
    hero = scene.BeginBuild("Player");
    hero->tag = "Player";
    hero->transform().SetPosition(heroAt);
    auto* volume = hero->AddComponent<engine::SphereCollider>();
    volume->isTrigger = true;
    volume->radius = 1.0f;
    controller = hero->AddComponent<game::PlayerController>();
    // The controller is given the address of this Arena's own stats, so each test starts from
    // fresh values and shares none with another test.
    controller->playerStatsPersistent = &stats;
    hero->AddComponent<game::PlayerCollector>()->collectibleItemParent = container;
    hero->AddComponent<game::PlayerSkillController>()->ultiLoadAmountsOnEveryStage = {1000};
    weapons = hero->AddComponent<game::WeaponUser>();
    scene.EndBuild(*hero);
    // One frame runs before the constructor returns, so a test adds its items to a scene whose
    // hero, level and coin manager have already been stepped.
    engine.Step();
  }

  // An item of kind K at `at`, gravity off so that only the kick and the collection move it.
  template <class K>
  K* Item(Vec3 at) {
    // The pointer returned is raw and dangles once the item has been collected or destroyed. Tests
    // that step that far keep the item in an engine::Ref, which turns false when its object is
    // gone.
    engine::GameObject* o = engine.scene().BeginBuild("Item");
    o->tag = "Gem";
    o->transform().SetPosition(at);
    auto* body = o->AddComponent<engine::RigidBody>();
    body->useGravity = false;
    body->drag = 1.0f;
    auto* sphere = o->AddComponent<engine::SphereCollider>();
    // With the collector's radius of 1, the two spheres meet when their centres are 1.3 apart. An
    // item held 2 or more units from the hero is therefore not collected by touch, while one at
    // 0.9 is.
    sphere->radius = 0.3f;
    auto* item = o->AddComponent<K>();
    item->itemCollider = sphere;
    item->rb = body;
    engine.scene().EndBuild(*o);
    return item;
  }
  game::CoinItem* Coin(Vec3 at, int amount = 1) {
    game::CoinItem* coin = Item<game::CoinItem>(at);
    // The amount is filled in after the build has ended but before any step. That is early enough
    // because a coin pays on arrival, not when it starts.
    coin->coinAmount = amount;
    return coin;
  }

  // Lets a fresh coin start (kick, container), then holds it still at `at`.
  game::CoinItem* SettledCoin(Vec3 at, int amount = 1) {
    // The coin starts 20 units to the side so that the hero's volume cannot touch it during the
    // step that starts it. The freeze normally due after three seconds is then called by hand, and
    // the position is set last, because the kick has already moved the coin from where it was
    // made.
    game::CoinItem* coin = Coin(at + Vec3(20.0f, 0.0f, 0.0f), amount);
    engine.Step();
    coin->DisableRigidbodyAfterXSec();
    coin->transform().SetPosition(at);
    return coin;
  }

  // Steps until `item` is gone (at most `frames`); returns its last distance to the hero.
  float RunUntilCollected(engine::Ref<game::CoinItem> item, int frames = 240) {
    // The value stays -1 if the item is already gone on entry. The default of 240 frames is four
    // seconds at 60 frames a second.
    float last = -1.0f;
    for (int i = 0; i < frames && item; ++i) {
      // The distance is taken before the step, so the final sample shows where the item stood one
      // frame before it was delivered. Callers that compare it with an arrival radius must add one
      // frame of travel.
      last = engine::Distance(item->transform().Position(), hero->transform().Position());
      engine.Step();
    }
    EXPECT_FALSE(item) << "the item was not collected";
    return last;
  }

  // Declaration order matters here: members are initialised from top to bottom, and both the log
  // capture and the physics reference are made from the engine, so it has to stay above them.
  engine::Engine engine;
  testing_support::LogCapture logs{engine.log()};
  engine::PhysicsWorld& physics;
  game::PlayerStatsScriptable stats;
  game::LevelManager* level = nullptr;
  game::CoinManager* coins = nullptr;
  engine::GameObject* container = nullptr;
  engine::GameObject* hero = nullptr;
  game::PlayerController* controller = nullptr;
  game::WeaponUser* weapons = nullptr;
};

TEST(CollectableItemTest, ANewItemJumpsUpIntoTheContainerAndSettlesAfterThreeSeconds) {
  Arena a;
  game::CoinItem* coin = a.Coin(Vec3(5.0f, 0.0f, 0.0f));
  a.engine.Step(3);
  EXPECT_EQ(coin->transform().Parent(), &a.container->transform());
  EXPECT_GT(coin->rb->Velocity().y, 0.0f);
  EXPECT_FALSE(coin->rb->IsKinematic());
  // Together with the three steps above this makes 188 frames. Three seconds are 180 frames at 60
  // a second, which leaves a margin of 8.
  a.engine.Step(185);
  EXPECT_TRUE(coin->rb->IsKinematic());
}

// The expected point lies 1.5 units from the item along the line from hero to item, with its
// height then replaced by 0.5. For an item at (0, 0, 3) and a hero at (0, 4, 0) the offset is (0,
// -4, 3) with length 5, so z grows by 1.5 * 3 / 5 = 0.9 to 3.9. An offset of 0.00001 counts as no
// direction and leaves x and z alone; 0.00002 already gives the full 1.5.
struct BackAwayCase {
  const char* name;
  Vec3 item;
  Vec3 hero;
  Vec3 backAwayPoint;
};

class BackAwayTest : public ::testing::TestWithParam<BackAwayCase> {};

TEST_P(BackAwayTest, TheItemBacksAwayAtHalfAUnitUpThenFliesIntoTheHeroAndPaysOnce) {
  const BackAwayCase& c = GetParam();
  Arena a(c.hero);
  engine::Ref<game::CoinItem> coin = a.SettledCoin(c.item, 3);
  coin->CollectItem();
  // No step has run since CollectItem, so these checks show that the trigger switch, the first leg
  // and its target are all settled inside the call itself.
  EXPECT_TRUE(coin->itemCollider->IsTrigger());
  EXPECT_TRUE(coin->goback);
  EXPECT_NEAR(coin->targetPosition.x, c.backAwayPoint.x, 1e-5f);
  EXPECT_FLOAT_EQ(coin->targetPosition.y, 0.5f);
  EXPECT_NEAR(coin->targetPosition.z, c.backAwayPoint.z, 1e-5f);
  const float last = a.RunUntilCollected(coin);
  // The second leg ends within 0.5 of the hero, but the last sample is one frame older. At 18
  // units a second a frame covers 0.3, so the bound is 0.8.
  EXPECT_LE(last, 0.5f + 18.0f / 60.0f);
  EXPECT_EQ(a.coins->EarnedCoin(), 3);
}

// The last argument turns each case's name into part of the test name, so names must be unique and
// made of letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Points, BackAwayTest,
                         ::testing::Values(BackAwayCase{"AwayFromTheHero", Vec3(3.0f, 0.0f, 0.0f), Vec3(0.0f),
                                                        Vec3(4.5f, 0.5f, 0.0f)},
                                           // The direction is normalised by its full length, height included.
                                           BackAwayCase{"HeightShortensTheGroundStep", Vec3(0.0f, 0.0f, 3.0f),
                                                        Vec3(0.0f, 4.0f, 0.0f), Vec3(0.0f, 0.5f, 3.9f)},
                                           BackAwayCase{"OnTheHeroItStaysOverItsPlace", Vec3(2.0f, 0.0f, 2.0f),
                                                        Vec3(2.0f, 0.0f, 2.0f), Vec3(2.0f, 0.5f, 2.0f)},
                                           BackAwayCase{"AtTheToleranceItStaysOverItsPlace", Vec3(0.0f),
                                                        Vec3(0.00001f, 0.0f, 0.0f), Vec3(0.0f, 0.5f, 0.0f)},
                                           BackAwayCase{"JustBeyondTheToleranceItBacksAway", Vec3(0.0f),
                                                        Vec3(0.00002f, 0.0f, 0.0f), Vec3(-1.5f, 0.5f, 0.0f)}),
                         [](const ::testing::TestParamInfo<BackAwayCase>& p) { return std::string(p.param.name); });

TEST(CollectableItemTest, TheHerosTouchCollectsAndASecondTouchChangesNothing) {
  Arena a;
  engine::Ref<game::CoinItem> coin = a.SettledCoin(Vec3(4.0f, 0.0f, 0.0f), 2);
  EXPECT_FALSE(coin->collecting);
  // The collector's volume meets the item at the next physics step.
  coin->transform().SetPosition(Vec3(0.9f, 0.0f, 0.0f));
  a.engine.Step(2);
  ASSERT_TRUE(coin->collecting);
  const Vec3 backAway = coin->targetPosition;
  // The target is 0.9 + 1.5 = 2.4, measured from the place where the touch happened.
  EXPECT_NEAR(backAway.x, 2.4f, 1e-5f);
  // The coin moves during this step, so a target worked out again from its new place would differ
  // from the saved one. The exact comparison below therefore shows that the second call was
  // ignored.
  a.engine.Step();
  coin->CollectItem();
  EXPECT_EQ(coin->targetPosition, backAway);
  EXPECT_TRUE(coin->goback);
  a.RunUntilCollected(coin);
  EXPECT_EQ(a.coins->EarnedCoin(), 2);
}

TEST(CollectableItemTest, AMagnetPullDuringTheBackAwayFliesStraightInAndPaysOnce) {
  Arena a;
  engine::Ref<game::CoinItem> coin = a.SettledCoin(Vec3(3.0f, 0.0f, 0.0f), 4);
  coin->CollectItem();
  // Two frames are enough to move the coin outwards from 3 but not to reach the back-away point at
  // 4.5, so the pull below interrupts the first leg.
  a.engine.Step(2);
  ASSERT_TRUE(coin->goback);
  const float before = coin->transform().Position().x;
  EXPECT_GT(before, 3.0f);
  // The pull replaces the outward target at once: the very next step must already bring the coin
  // nearer to the hero. Its collider is disabled for the flight, whereas CollectItem keeps it and
  // makes it a trigger.
  coin->DirectCollect();
  EXPECT_FALSE(coin->itemCollider->Enabled());
  a.engine.Step();
  EXPECT_LT(coin->transform().Position().x, before);
  // The direct flight ends within 0.1 of the hero.
  EXPECT_LE(a.RunUntilCollected(coin), 0.1f + 18.0f / 60.0f);
  EXPECT_EQ(a.coins->EarnedCoin(), 4);
}

TEST(CollectableItemTest, AnItemFallingOutOfTheArenaIsDestroyedWithoutEffect) {
  Arena a;
  engine::Ref<game::CoinItem> coin = a.SettledCoin(Vec3(3.0f, -5.0f, 0.0f));
  // The limit is strict: a coin at exactly -5 survives a step and one at -5.01 does not. The coin
  // is kinematic by now, so gravity and leftover speed cannot shift it across the limit between
  // the two checks.
  a.engine.Step();
  EXPECT_TRUE(coin);
  coin->transform().SetPosition(Vec3(3.0f, -5.01f, 0.0f));
  a.engine.Step();
  EXPECT_FALSE(coin);
  EXPECT_EQ(a.coins->EarnedCoin(), 0);
}

TEST(CollectableItemTest, WithoutACoinManagerTheCoinsAreReportedLost) {
  Arena a;
  // From here on a.coins points to a destroyed component and must not be read, which is why this
  // test judges the outcome by the log alone.
  a.engine.scene().Destroy(&a.coins->gameObject());
  a.engine.Step();
  engine::Ref<game::CoinItem> coin = a.SettledCoin(Vec3(2.0f, 0.0f, 0.0f), 6);
  coin->DirectCollect();
  a.RunUntilCollected(coin);
  a.logs.Expect("CoinItem: no CoinManager in the scene; 6 coins were lost");
}

// Both members are plain function pointers, so the lambdas given for them cannot capture anything
// and get the Arena as an argument. The makers spell out their return type because a lambda
// returning, say, HeartItem* would not convert to a pointer to a function returning the base
// class.
struct KindCase {
  const char* name;
  // Makes the item at the given place, with its amount.
  game::CollectableItem* (*make)(Arena&, Vec3);
  // The effect, checked after the item has arrived.
  void (*check)(Arena&);
};

class KindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(KindTest, EachKindAppliesItsEffectOnceOnArrival) {
  Arena a;
  // The hero has to be hurt first, or healing would have no room to show. No defense has been
  // collected yet, so the full 50 is lost.
  a.controller->OnTakeDamage(50.0f);
  // Made out of the collector's reach so that its starting step passes untouched, then moved to 2
  // units from the hero and collected by a direct call.
  engine::Ref<game::CollectableItem> item = GetParam().make(a, Vec3(20.0f, 0.0f, 0.0f));
  a.engine.Step();
  item->transform().SetPosition(Vec3(2.0f, 0.0f, 0.0f));
  item->CollectItem();
  for (int i = 0; i < 240 && item; ++i) a.engine.Step();
  EXPECT_FALSE(item);
  GetParam().check(a);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, KindTest,
    ::testing::Values(KindCase{"Heart",
                               [](Arena& a, Vec3 at) -> game::CollectableItem* {
                                 auto* i = a.Item<game::HeartItem>(at);
                                 i->healAmount = 20;
                                 return i;
                               },
                               [](Arena& a) { EXPECT_FLOAT_EQ(a.controller->Health(), 70.0f); }},
                      KindCase{"Damage",
                               [](Arena& a, Vec3 at) -> game::CollectableItem* {
                                 auto* i = a.Item<game::DamageItem>(at);
                                 i->damageAmount = 0.02f;
                                 return i;
                               },
                               [](Arena& a) { EXPECT_FLOAT_EQ(a.controller->DamageMultiplier(), 1.02f); }},
                      KindCase{"Defense",
                               [](Arena& a, Vec3 at) -> game::CollectableItem* {
                                 auto* i = a.Item<game::DefenseItem>(at);
                                 i->defenseAmount = 0.3f;
                                 return i;
                               },
                               [](Arena& a) { EXPECT_FLOAT_EQ(a.controller->Defense(), 0.3f); }},
                      KindCase{"FireRate",
                               [](Arena& a, Vec3 at) -> game::CollectableItem* {
                                 auto* i = a.Item<game::FireRateItem>(at);
                                 i->fireRateIncreaseValue = 0.1f;
                                 return i;
                               },
                               [](Arena& a) {
                                 // The pick-up is recorded twice, in the weapon and in the
                                 // controller's running total. Checking both for a single 0.1
                                 // catches an effect that was applied twice or that missed one
                                 // side.
                                 EXPECT_FLOAT_EQ(a.weapons->fireRateDecreaser, 0.1f);
                                 EXPECT_FLOAT_EQ(a.controller->totalAddedFireRate, 0.1f);
                               }},
                      KindCase{"Bullet",
                               [](Arena& a, Vec3 at) -> game::CollectableItem* {
                                 auto* i = a.Item<game::BulletItem>(at);
                                 i->extraBulletCount = 2;
                                 return i;
                               },
                               [](Arena& a) {
                                 EXPECT_EQ(a.weapons->extraBullet, 2);
                                 EXPECT_EQ(a.controller->totalAddedExtraBullet, 2);
                               }},
                      KindCase{"ElectricBall",
                               [](Arena& a, Vec3 at) -> game::CollectableItem* {
                                 return a.Item<game::ElectricBallItem>(at);
                               },
                               [](Arena& a) {
                                 EXPECT_EQ(a.hero->GetComponent<game::PlayerSkillController>()->electricBallCounter, 1);
                                 EXPECT_EQ(a.logs.Count("Electric ball collected."), 1);
                               }}),
    [](const ::testing::TestParamInfo<KindCase>& p) { return std::string(p.param.name); });

TEST(KindTest, AKindWhoseReceiverIsMissingSaysSo) {
  Arena a;
  // The component is removed and a frame passes before the item exists, so the item finds no
  // receiver when it arrives. a.weapons must not be used after this.
  a.engine.scene().DestroyComponent(a.weapons);
  a.engine.Step();
  engine::Ref<game::FireRateItem> item = a.Item<game::FireRateItem>(Vec3(2.0f, 0.0f, 0.0f));
  a.engine.Step();
  item->DirectCollect();
  for (int i = 0; i < 120 && item; ++i) a.engine.Step();
  a.logs.Expect("FireRateItem: no WeaponUser on the character; the pick-up had no effect");
  // The controller's total stays at zero too, so a pick-up without a receiver is not counted as
  // collected fire rate.
  EXPECT_FLOAT_EQ(a.controller->totalAddedFireRate, 0.0f);
}

// ---- The experience gem ----

// An enemy at `at` whose gem hangs at local (0, 1, 0), with its hidden crystal and trail.
struct GemEnemy {
  // The gem component, its renderer and its trail all start switched off, which is the state
  // Resting() looks for. Without a behaviour nothing releases the gem on death, so those tests
  // call SetXPAmount themselves.
  GemEnemy(Arena& a, Vec3 at, bool withBehaviour) {
    engine::Scene& scene = a.engine.scene();
    enemy = scene.BeginBuild("Enemy");
    enemy->tag = "Enemy";
    enemy->transform().SetPosition(at);
    engine::GameObject* g = scene.CreateObject("XPGem", &enemy->transform());
    g->transform().SetLocalPosition(Vec3(0.0f, 1.0f, 0.0f));
    gem = g->AddComponent<game::XPItem>();
    gem->SetEnabled(false);
    engine::GameObject* mesh = scene.CreateObject("GemMesh", &g->transform());
    auto* renderer = mesh->AddComponent<engine::MeshRenderer>();
    renderer->SetEnabled(false);
    gem->itemMesh = renderer;
    gem->trailVFX = scene.CreateObject("GemTrail", &g->transform(), false);
    if (withBehaviour) {
      behaviour = enemy->AddComponent<game::EnemyBehaviour>();
      behaviour->enemyHealth = 10.0f;
      behaviour->expAmount = 7;
      behaviour->xpItem = gem;
    }
    scene.EndBuild(*enemy);
  }

  // The position is compared exactly, so a returning gem must be put back on its original local
  // place and not merely near it. Parent, flags and visuals are checked together because a gem
  // left half reset would spoil the enemy's next life.
  bool Resting() const {
    return gem->transform().Parent() == &enemy->transform() &&
           gem->transform().LocalPosition() == Vec3(0.0f, 1.0f, 0.0f) && !gem->Enabled() && !gem->moveToPlayer &&
           !gem->itemMesh->Enabled() && !gem->trailVFX->ActiveSelf();
  }

  engine::GameObject* enemy = nullptr;
  game::XPItem* gem = nullptr;
  game::EnemyBehaviour* behaviour = nullptr;
};

TEST(XPItemTest, AKilledEnemysGemFliesToTheHeroAndComesBackForTheEnemysNextLife) {
  Arena a;
  GemEnemy e(a, Vec3(6.0f, 0.0f, 0.0f), true);
  a.engine.Step();
  ASSERT_TRUE(e.Resting());
  // Damage equal to the remaining health kills: 10 - 10 = 0. The checks that follow run before any
  // step, so the gem is released within this call, and leaving its parent keeps its world place at
  // (6, 0, 0) + (0, 1, 0).
  e.behaviour->OnTakeDamage(10.0f, false);
  EXPECT_EQ(e.gem->transform().Parent(), nullptr);
  EXPECT_EQ(e.gem->transform().Position(), Vec3(6.0f, 1.0f, 0.0f));
  EXPECT_TRUE(e.gem->moveToPlayer);
  EXPECT_TRUE(e.gem->itemMesh->Enabled());
  EXPECT_TRUE(e.gem->trailVFX->ActiveSelf());
  a.engine.Step(30);
  EXPECT_EQ(a.controller->characterExperience, 7);
  EXPECT_TRUE(e.Resting());
  // Without a pool the dying enemy switches itself off; the pool would hand it out again.
  a.engine.Step(90);
  a.logs.ExpectContains("no EnemyPool in the scene");
  EXPECT_FALSE(e.enemy->ActiveSelf());
  // Stands in for the pool by waking the same enemy. The total then goes from 7 to 14, which shows
  // that the one gem was released and paid a second time.
  e.enemy->SetActive(true);
  e.behaviour->OnTakeDamage(25.0f, false);
  a.engine.Step(30);
  EXPECT_EQ(a.controller->characterExperience, 14);
  EXPECT_TRUE(e.Resting());
  a.engine.Step(90);
  a.logs.ExpectContains("no EnemyPool in the scene");
}

TEST(XPItemTest, TheGemFliesLevelAtItsReleaseHeightAndArrivesWithinHalfAUnit) {
  // The hero stands 3 units below the gem's flight height of 1, so the true distance between them
  // never drops under 3. The gem can arrive only if height is left out of the measure.
  Arena a(Vec3(0.0f, -2.0f, 0.0f));
  GemEnemy e(a, Vec3(0.0f, 0.0f, 8.0f), false);
  a.engine.Step();
  e.gem->SetXPAmount(3, a.controller);
  float nearest = 100.0f;
  for (int i = 0; i < 60 && e.gem->moveToPlayer; ++i) {
    a.engine.Step();
    // A delivered gem is already back under its enemy, so its position is no longer a sample of
    // the flight.
    if (!e.gem->moveToPlayer) break;
    const Vec3 p = e.gem->transform().Position();
    EXPECT_FLOAT_EQ(p.y, 1.0f);
    EXPECT_FLOAT_EQ(p.x, 0.0f);
    // The hero is at x = 0 and z = 0 and the gem keeps x = 0, so z alone is the level distance
    // between them.
    nearest = std::min(nearest, p.z);
  }
  EXPECT_EQ(a.controller->characterExperience, 3);
  // Measured at the gem's height: the frame that comes within 0.5 delivers.
  EXPECT_GE(nearest, 0.5f);
  EXPECT_TRUE(e.Resting());
}

TEST(XPItemTest, AGemArrivingWhileTheHeroIsDeadGoesBackAndTheExperienceIsIgnored) {
  Arena a;
  GemEnemy e(a, Vec3(4.0f, 0.0f, 0.0f), false);
  a.engine.Step();
  e.gem->SetXPAmount(5, a.controller);
  // The gem is released first and the hero killed afterwards, so the gem is on its way when its
  // receiver dies. Damage of 1000 against 100 health leaves no doubt about the death.
  a.controller->OnTakeDamage(1000.0f);
  ASSERT_TRUE(a.controller->dead);
  a.engine.Step(30);
  EXPECT_EQ(a.controller->characterExperience, 0);
  EXPECT_FLOAT_EQ(a.hero->GetComponent<game::PlayerSkillController>()->ultiAmount, 0.0f);
  EXPECT_TRUE(e.Resting());
}

TEST(XPItemTest, AGemStillFlyingWhenItsEnemyDiesAgainDeliversFirst) {
  Arena a;
  GemEnemy e(a, Vec3(10.0f, 0.0f, 0.0f), false);
  a.engine.Step();
  e.gem->SetXPAmount(5, a.controller);
  a.engine.Step(2);
  // After two frames the gem is still far from the hero. Releasing it again pays the 5 it carries
  // at once, with no step in between, and the new 2 then fly from the enemy, giving 7 in the end.
  // Without the early payment the first amount would be lost.
  e.gem->SetXPAmount(2, a.controller);
  EXPECT_EQ(a.controller->characterExperience, 5);
  a.engine.Step(40);
  EXPECT_EQ(a.controller->characterExperience, 7);
  EXPECT_TRUE(e.Resting());
}

// ---- Coins ----

TEST(CoinManagerTest, AFreshInstallShowsNoCoins) {
  Arena a;
  EXPECT_EQ(a.coins->TotalCoin(), 0);
  EXPECT_EQ(a.coins->EarnedCoin(), 0);
}

TEST(CoinManagerTest, LevelCoinsAddUpAreSpentAndAreBankedIntoTheStoredTotal) {
  engine::Engine engine;
  testing_support::LogCapture logs(engine.log());
  game::RegisterGameTypes();
  // The stored total is written before the manager is created, because the manager takes its
  // starting total from the settings.
  game::StoredValues::TotalCoin.Write(engine.settings(), 40);
  auto* coins = engine.scene().CreateObject("CoinManager")->AddComponent<game::CoinManager>();
  engine.Step();
  EXPECT_EQ(coins->TotalCoin(), 40);
  coins->AddLevelCoin(5);
  coins->AddLevelCoin(7);
  EXPECT_EQ(coins->EarnedCoin(), 12);
  // The test for enough is inclusive: with 5 + 7 = 12 coins a price of 12 can be paid and 13
  // cannot.
  EXPECT_TRUE(coins->CheckIfCoinEnoughLevel(12));
  EXPECT_FALSE(coins->CheckIfCoinEnoughLevel(13));
  coins->DecreaseCoin(10);
  EXPECT_EQ(coins->EarnedCoin(), 2);
  // The level purse is never stored; the total is stored at every write.
  EXPECT_EQ(game::StoredValues::TotalCoin.Read(engine.settings()), 40);
  // Banking adds what is left in the level purse, 12 - 10 = 2, to the total of 40. The purchase
  // that follows takes 30 from the 42 and leaves 12 in the settings straight away.
  coins->SaveTotalCoinOnLevelEnd();
  EXPECT_EQ(coins->TotalCoin(), 42);
  EXPECT_EQ(game::StoredValues::TotalCoin.Read(engine.settings()), 42);
  coins->PurchaseOnMainMenu(30);
  EXPECT_EQ(game::StoredValues::TotalCoin.Read(engine.settings()), 12);
  EXPECT_TRUE(coins->CheckIfTheCoinEnough(12));
  EXPECT_FALSE(coins->CheckIfTheCoinEnough(13));
}

TEST(CoinManagerTest, ThePKeyAddsFiveHundredToTheTotal) {
  engine::Engine engine;
  testing_support::LogCapture logs(engine.log());
  game::RegisterGameTypes();
  bool press = false;
  // The lambda reads press by reference, so changing the variable changes which keys are reported
  // as held from the next step on.
  engine.input().SetBackend(std::make_unique<engine::ScriptedInput>([&press](uint64_t, engine::InputFrame& f) {
    if (press) f.keysHeld.set(static_cast<size_t>(engine::Key::P));
  }));
  auto* coins = engine.scene().CreateObject("CoinManager")->AddComponent<game::CoinManager>();
  coins->inLevel = false;
  // One frame passes with the key up, so that the key going down later counts as a fresh press.
  engine.Step();
  press = true;
  // The key stays held for three frames, yet the total is 500 and not 1500: the press counts once,
  // not each frame it lasts.
  engine.Step(3);
  EXPECT_EQ(coins->TotalCoin(), 500);
  EXPECT_EQ(game::StoredValues::TotalCoin.Read(engine.settings()), 500);
}

}  // namespace
}  // namespace collectables_test
