// Regular enemies: damage, death and its fallback return, deaths without loot, off-screen
// recycling; little enemies' whole-number health.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EnemyWorld.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/fx/Effects.h"
#include "engine/core/fx/ParticleEmitter.h"
#include "game/enemies/EnemyBehaviour.h"
#include "game/enemies/EnemyPool.h"
#include "game/enemies/LittleEnemyController.h"
#include "game/flow/EventManager.h"
#include "game/flow/LevelManager.h"

using enemy_test::World;
using engine::GameObject;
using game::EnemyBehaviour;

namespace {

// Counts how often a watched enemy raises EnemyDeadEvent, so a test can tell an announced death
// from a silent one. Watch must run before the hit or event under test, since only later deaths
// reach Dead.
class DeathWatcher : public engine::Component {
 public:
  void Watch(EnemyBehaviour& e) { e.EnemyDeadEvent.Subscribe(engine::Handler<>::Of<&DeathWatcher::Dead>(this)); }
  void Dead() { ++deaths; }
  int deaths = 0;
};

// An enemy counts as pooled only when both signs agree: it is missing from the pool's active list
// and its object is switched off. An enemy still listed as active gives false even if it is
// already switched off.
bool InPool(World& w, GameObject* enemy) {
  for (const auto& e : w.pool->ActiveEnemies()) {
    if (&e->gameObject() == enemy) return false;
  }
  return !enemy->ActiveSelf();
}

TEST(EnemyDamageTest, HealthStopsAtZeroAndASecondHitInTheSameFrameIsIgnored) {
  struct Case {
    std::vector<float> hits;  // all in one frame, on 10 HP
    float health;             // after them
    bool dead;
    int kills;
    size_t shown;  // hits taken: each shows its full damage
  };
  // In the last case the hits take 10 HP to 4 and then to 0, where the second hit kills. The third
  // finds the enemy dying, so it adds no kill and no number, which leaves two numbers shown.
  const Case cases[] = {
      {{4.0f}, 6.0f, false, 0, 1}, {{9.75f}, 0.25f, false, 0, 1},      {{10.0f}, 0.0f, true, 1, 1},
      {{25.0f}, 0.0f, true, 1, 1}, {{25.0f, 25.0f}, 0.0f, true, 1, 1}, {{6.0f, 6.0f, 6.0f}, 0.0f, true, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.hits.size() << " hits, first " << c.hits[0]);
    World w;
    // The pool creates its enemies when it starts, so this step must come before AddHitFeedback,
    // which walks the enemies the pool already holds.
    w.engine.Step();
    w.AddHitFeedback();
    EnemyBehaviour* e = w.Behaviour(w.Spawn("Grunt", {2, 0, 1}));
    auto* watcher = w.engine.scene().CreateObject("Watcher")->AddComponent<DeathWatcher>();
    watcher->Watch(*e);
    // The enemy gets one frame before the hits. The assert then confirms that its full health was
    // recorded, as the expected values all start from 10.
    w.engine.Step();
    ASSERT_FLOAT_EQ(e->originalHealth, 10.0f);
    // No engine step runs between the hits, so they all fall in one frame.
    for (float h : c.hits) e->OnTakeDamage(h, true);
    EXPECT_FLOAT_EQ(e->enemyHealth, c.health);
    EXPECT_EQ(e->die, c.dead);
    EXPECT_EQ(w.level->TotalKill(), c.kills);
    // Without an animation controller the death is announced once.
    EXPECT_EQ(watcher->deaths, c.kills);
    // Damage numbers 3 units above the enemy, with the full damage and the critical look.
    const auto popups = engine::Effects::Of(w.engine).DamagePopups();
    ASSERT_EQ(popups.size(), c.shown);
    // The last number belongs to the last hit that was taken, not the last one dealt: for three
    // hits with two shown it is compared with hits[1]. The value is the damage dealt, not the
    // health lost, so 25 on 10 HP shows 25.
    EXPECT_FLOAT_EQ(popups.back().value, c.hits[c.shown - 1]);
    EXPECT_TRUE(popups.back().critical);
    EXPECT_EQ(popups[0].position, engine::Vec3(2, 3, 1));
    // One burst of sparks however many hits, in the shared particles; the enemy's own emitter
    // only gives the settings.
    EXPECT_EQ(engine::Effects::Of(w.engine).BurstParticleCount(), 12u);
    EXPECT_FALSE(e->hitVFX->IsPlaying());
  }
}

TEST(EnemyDamageTest, HitSparksShowOnceAtATimeAndAgainOnceTheyHaveDied) {
  World w;
  w.engine.Step();
  w.AddHitFeedback();
  EnemyBehaviour* e = w.Behaviour(w.Spawn("Grunt", {2, 0, 1}));
  w.engine.Step();
  // Raised far above the six hits of 1 that follow, so no death can interfere with the sparks.
  e->enemyHealth = 1000.0f;
  const engine::Effects& fx = engine::Effects::Of(w.engine);
  struct Hit {
    int framesBefore;
    size_t sparked;  // spark particles the hit added
  };
  // Sparks live 0.15 to 0.3 s (9 to 18 frames): a hit while they fly adds none.
  const Hit hits[] = {{0, 12}, {3, 0}, {6, 0}, {20, 12}, {1, 0}};
  for (const Hit& h : hits) {
    SCOPED_TRACE(h.framesBefore);
    w.engine.Step(h.framesBefore);
    const size_t before = fx.BurstParticleCount();
    e->OnTakeDamage(1.0f, false);
    EXPECT_EQ(fx.BurstParticleCount() - before, h.sparked);
  }
  EXPECT_FALSE(e->hitVFX->IsPlaying());
  // Switched off and on again (reused), it sparks at its first hit, as its own emitter did.
  e->gameObject().SetActive(false);
  e->gameObject().SetActive(true);
  // Measured as a difference, because sparks of the earlier burst may still be flying in the
  // shared particles when the reused enemy is hit.
  const size_t before = fx.BurstParticleCount();
  e->OnTakeDamage(1.0f, false);
  EXPECT_EQ(fx.BurstParticleCount() - before, 12u);
}

TEST(EnemyDeathTest, WithoutAnimationTheEnemyGoesBackAfterDieCheckTimeWithoutASecondKill) {
  World w;
  w.engine.Step();
  GameObject* enemy = w.Spawn();
  EnemyBehaviour* e = w.Behaviour(enemy);
  w.engine.Step();
  e->OnTakeDamage(50.0f, true);
  // The two waits bracket the return: 1.45 s is 87 frames, with the enemy still in play, and 0.1 s
  // adds 6, after which it must be back. A changed return time has to stay inside that window or
  // these numbers must move with it.
  w.StepSeconds(1.45f);
  EXPECT_TRUE(enemy->ActiveSelf());
  w.StepSeconds(0.1f);
  EXPECT_TRUE(InPool(w, enemy));
  EXPECT_EQ(w.level->TotalKill(), 1);
  // Back in the pool it is whole again and comes out fresh.
  EXPECT_FALSE(e->die);
  EXPECT_FLOAT_EQ(e->enemyHealth, 10.0f);
}

TEST(EnemyDeathTest, WinAndReviveKillWithoutLootAndCountEachKillOnce) {
  World w;
  w.engine.Step();
  EnemyBehaviour* a = w.Behaviour(w.Spawn());
  EnemyBehaviour* b = w.Behaviour(w.Spawn());
  auto* watcher = w.engine.scene().CreateObject("Watcher")->AddComponent<DeathWatcher>();
  watcher->Watch(*a);
  w.engine.Step();
  b->OnTakeDamage(10.0f, false);  // already dying: not killed again
  EXPECT_EQ(w.level->TotalKill(), 1);
  // The win kills the living enemy and passes over the one already dying, so the total goes from 1
  // to 2, not 3.
  game::EventManager::WinEvent();
  EXPECT_TRUE(a->die);
  EXPECT_EQ(w.level->TotalKill(), 2);
  // This is how the missing loot shows here: a death by damage raises EnemyDeadEvent, while the
  // death by winning counts as a kill but leaves the event silent.
  EXPECT_EQ(watcher->deaths, 0);
  a->KillOnRevive();
  EXPECT_EQ(w.level->TotalKill(), 2);
  // Two seconds are longer than the fallback return takes, so both enemies must have left play
  // without adding to the count.
  w.StepSeconds(2.0f);
  EXPECT_EQ(w.pool->currentActiveEnemycount, 0);
  EXPECT_EQ(w.level->TotalKill(), 2);
}

TEST(EnemyDeathTest, OnLoseStopsTheLivingAndLetsTheDyingFinishSoNoKillCountsTwice) {
  World w;
  w.engine.Step();
  EnemyBehaviour* dying = w.Behaviour(w.Spawn());
  EnemyBehaviour* living = w.Behaviour(w.Spawn());
  w.engine.Step();
  dying->OnTakeDamage(10.0f, false);
  // Losing only halts the living enemy: it stops moving but is not killed, so the total stays at
  // the one kill made by damage.
  game::EventManager::LoseEvent();
  EXPECT_TRUE(dying->die);
  EXPECT_FALSE(living->die);
  EXPECT_FALSE(living->move);
  EXPECT_EQ(w.level->TotalKill(), 1);
  // The revive kills what is in play: the living one counts, the dying one was counted already.
  dying->KillOnRevive();
  living->KillOnRevive();
  EXPECT_EQ(w.level->TotalKill(), 2);
  w.StepSeconds(2.0f);
  EXPECT_EQ(w.pool->currentActiveEnemycount, 0);
  EXPECT_EQ(w.level->TotalKill(), 2);
}

TEST(EnemyRecyclingTest, OffScreenEnemiesGoBackToThePoolWithoutAKill) {
  struct Case {
    const char* name;
    bool bursted;
    bool seenFirst;
    engine::Vec3 offScreen;  // the character stands at the origin
    float seconds;           // off screen before the recycling; 0: at once
  };
  // Three limits apply: 15 s for a burst enemy that was never seen, 5 s for the others, and no
  // wait once a seen enemy is more than 15 units away. The distance rule needs the enemy to have
  // been seen, which is why the one at 30 units still waits its 5 s.
  const Case cases[] = {
      {"burst, never seen", true, false, {12, 0, 0}, 15.0f},
      {"burst, seen once", true, true, {12, 0, 0}, 5.0f},
      {"regular, never seen", false, false, {12, 0, 0}, 5.0f},
      {"regular, far off and never seen", false, false, {30, 0, 0}, 5.0f},
      {"seen, then more than 15 units behind", false, true, {16, 0, 0}, 0.0f},
      {"burst, seen, then more than 15 units behind", true, true, {0, 0, -20}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    // The camera can be added before the first step, but the renderers have to wait for it, since
    // they are attached to the enemies that the pool creates at its start.
    w.AddCamera();
    w.engine.Step();
    w.AddRenderers();
    GameObject* enemy = w.Spawn("Grunt", c.seenFirst ? engine::Vec3(0, 0, 3) : c.offScreen);
    EnemyBehaviour* e = w.Behaviour(enemy);
    // Set before the first frame, because being seen clears the flag. That is why a burst enemy
    // seen once waits 5 s instead of 15.
    e->Bursted(c.bursted);
    w.engine.Step();
    if (c.seenFirst) {
      EXPECT_TRUE(e->rearrange);
      EXPECT_FALSE(e->Bursted());
      enemy->transform().SetPosition(c.offScreen);
    }
    if (c.seconds > 0.0f) {
      // Checks shortly before and shortly after the limit: for 5 s the enemy must still be active
      // at about 4.9 s and pooled at about 5.1 s.
      w.StepSeconds(c.seconds - 0.1f);
      EXPECT_TRUE(enemy->ActiveSelf());
      w.StepSeconds(0.2f);
    } else {
      w.engine.Step();
    }
    EXPECT_TRUE(InPool(w, enemy));
    EXPECT_EQ(w.level->TotalKill(), 0);
    EXPECT_FLOAT_EQ(e->invisibleTimer, 0.0f);
    EXPECT_FALSE(e->Bursted());
  }
}

TEST(EnemyRecyclingTest, TheOffScreenTimeAddsUpOverSeparateSpells) {
  World w;
  w.AddCamera();
  w.engine.Step();
  w.AddRenderers();
  GameObject* enemy = w.Spawn("Grunt", {12, 0, 0});
  w.StepSeconds(3.0f);
  enemy->transform().SetPosition({0, 0, 2});
  // Time in view neither counts nor resets the timer. The spells off screen add up to 3.0 + 1.9 =
  // 4.9 s, just under the 5 s limit, and the last 0.2 s passes it.
  w.StepSeconds(3.0f);
  enemy->transform().SetPosition({12, 0, 0});
  w.StepSeconds(1.9f);
  EXPECT_TRUE(enemy->ActiveSelf());
  w.StepSeconds(0.2f);
  EXPECT_TRUE(InPool(w, enemy));
}

TEST(EnemyRecyclingTest, WithoutARendererOrACameraNothingIsRecycled) {
  World w;
  w.engine.Step();
  GameObject* enemy = w.Spawn("Grunt", {40, 0, 40});
  // Longer than the longest recycling limit of 15 s, and the enemy stands far beyond 15 units, so
  // neither rule may act here.
  w.StepSeconds(20.0f);
  EXPECT_TRUE(enemy->ActiveSelf());
}

TEST(LittleEnemyTest, HealthIsAWholeNumber) {
  struct Case {
    float damage;
    int health;  // from 20
    bool dead;
  };
  // The health lost is the whole part of the damage: 2.9 takes 2 from 20 and leaves 18, while 0.9
  // takes nothing. Damage beyond the remaining health stops at 0.
  const Case cases[] = {{2.9f, 18, false}, {0.9f, 20, false}, {19.99f, 1, false}, {20.0f, 0, true}, {64.5f, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    World w(enemy_test::BaseFiles(), false);
    GameObject* little = w.engine.scene().CreateObject("Little_Spider");
    auto* controller = little->AddComponent<game::LittleEnemyController>();
    controller->enemyHealth = 20;
    w.engine.Step();
    EXPECT_EQ(controller->originalHealth, 20);
    controller->OnTakeDamage(c.damage, false);
    EXPECT_EQ(controller->enemyHealth, c.health);
    EXPECT_EQ(controller->dead, c.dead);
    controller->OnTakeDamage(5.0f, false);
    // A second hit of 5 takes 18 to 13 and stops 1 at 0. On a dead one the health has to stay at
    // 0.
    EXPECT_EQ(controller->enemyHealth, c.dead ? 0 : std::max(0, c.health - 5));
  }
}

TEST(LittleEnemyTest, ExplodesNearTheCharacterAndLeavesTheExplosionBehind) {
  World w(enemy_test::BaseFiles(), false);
  GameObject* little = w.engine.scene().CreateObject("Little_Spider");
  little->transform().SetPosition({5, 0, 0});
  GameObject* explosion = w.engine.scene().CreateObject("Explosion", &little->transform(), false);
  auto* controller = little->AddComponent<game::LittleEnemyController>();
  controller->enemyHealth = 20;
  controller->explosionRange = 1.8f;
  controller->explosionVFX = explosion;
  w.engine.Step();
  EXPECT_TRUE(controller->move);
  // With the little enemy at x = 5 and a range of 1.8, a character at 3.0 is 2.0 away and sets
  // nothing off. At 3.3 the gap is 1.7, which does.
  w.player->transform().SetPosition({3.0f, 0, 0});
  w.engine.Step();
  EXPECT_TRUE(little->ActiveSelf());
  w.player->transform().SetPosition({3.3f, 0, 0});
  // A little enemy from no pool is switched off as it goes off and removed at the frame's end: seen
  // through a reference.
  const engine::Ref<game::LittleEnemyController> ref(controller);
  const engine::Ref<GameObject> littleRef(little);
  w.engine.Step();
  // From this step on the raw pointers `little` and `controller` must not be used, as their
  // objects are gone. `explosion` stays valid because it was detached first.
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_EQ(littleRef.Get(), nullptr);
  EXPECT_TRUE(explosion->ActiveSelf());
  EXPECT_EQ(explosion->transform().Parent(), nullptr);
  EXPECT_EQ(explosion->transform().Position(), engine::Vec3(5, 0, 0));
}

}  // namespace
