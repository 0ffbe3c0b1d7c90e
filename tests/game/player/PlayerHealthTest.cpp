// The character's health and stats: the defense with its minimum of 1 per hit and the exact-amount
// callers, death and the lose event, the shield, fog ticks, healing and revive, and experience
// with the surplus rule, one level per gem and the maximum level.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/anim/Animator.h"
#include "engine/core/fx/ParticleEmitter.h"
#include "engine/core/ui/Slider.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "game/GameModule.h"
#include "game/flow/EventManager.h"
#include "game/flow/LevelManager.h"
#include "game/player/PlayerController.h"
#include "game/records/PlayerStatsScriptable.h"
#include "game/skills/PlayerSkillController.h"
#include "tests/support/GameWorld.h"
#include "tests/support/LogCapture.h"

namespace health_test {
namespace {

using engine::Vec3;

// The game's own character machine (it holds the "Dead" trigger).
using testing_support::PlayerMachine;

int loses = 0;
void CountLose(void*) { ++loses; }

struct HeroSetup {
  float health = 100.0f;
  float defense = 0.0f;
  std::vector<int> experienceTable{10, 20, 30};
  bool withLevelManager = true;
};

// A level clock holding the experience table, and the character: its trigger volume on the
// Player layer, its model with the game's animator, a health bar and feedback effects.
struct Hero {
  explicit Hero(const HeroSetup& setup = {}) : physics(engine.AddSystem<engine::PhysicsWorld>(engine)) {
    game::RegisterGameTypes();
    engine::Scene& scene = engine.scene();
    if (setup.withLevelManager) {
      engine::GameObject* clock = scene.CreateObject("LevelManager");
      level = clock->AddComponent<game::LevelManager>();
      level->levelTimeToEnd = 100000.0f;
      level->totalStepsInLevel = 2;
      level->experienceToLevelUp = setup.experienceTable;
    }
    stats.health = setup.health;
    stats.defense = setup.defense;
    stats.damageMultiplier = 1.0f;
    player = scene.BeginBuild("Player");
    player->tag = "Player";
    player->layer = 3;
    volume = player->AddComponent<engine::SphereCollider>();
    volume->isTrigger = true;
    volume->radius = 1.0f;
    controller = player->AddComponent<game::PlayerController>();
    controller->playerStatsPersistent = &stats;
    skills = player->AddComponent<game::PlayerSkillController>();
    skills->ultiLoadAmountsOnEveryStage = {1000};
    controller->fogDamageToplayer = 25;
    controller->timeStepToTakeDamageFromFog = 1.0f;
    engine::GameObject* model = scene.CreateObject("Model", &player->transform());
    animator = model->AddComponent<engine::Animator>(PlayerMachine());
    engine::GameObject* canvas = scene.CreateObject("PlayerCanvas", &player->transform(), false);
    controller->playerCanvas = canvas;
    bar = canvas->AddComponent<engine::Slider>();
    controller->playerHealthSlider = bar;
    for (engine::Ref<engine::ParticleEmitter>* effect :
         {&controller->collectedXP, &controller->levelUpVFX, &controller->healParticle}) {
      engine::GameObject* o = scene.CreateObject("Effect", &player->transform());
      auto* e = o->AddComponent<engine::ParticleEmitter>();
      e->playOnAwake = false;
      e->duration = 0.2f;
      *effect = e;
    }
    scene.EndBuild(*player);
    loses = 0;
    game::EventManager::OnLose.Subscribe(engine::Handler<>::Of(&CountLose, nullptr));
    engine.Step();
  }
  ~Hero() {
    game::EventManager::OnLose.Unsubscribe(engine::Handler<>::Of(&CountLose, nullptr));
    // No skill offers in this level: the first level-up says so once.
    if (logs.Contains("level-ups offer no skills")) logs.ExpectContains("level-ups offer no skills");
  }

  // A trigger box on the given tag, 10 units away until moved onto the character.
  engine::BoxCollider* AddVolume(const std::string& tag) {
    engine::GameObject* o = engine.scene().CreateObject(tag);
    o->tag = tag;
    o->transform().SetPosition(Vec3(10.0f, 0.0f, 0.0f));
    auto* box = o->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    return box;
  }
  void Move(engine::Collider& c, Vec3 at) { c.transform().SetPosition(at); }

  engine::Engine engine;
  testing_support::LogCapture logs{engine.log()};
  engine::PhysicsWorld& physics;
  game::PlayerStatsScriptable stats;
  game::LevelManager* level = nullptr;
  engine::GameObject* player = nullptr;
  engine::SphereCollider* volume = nullptr;
  game::PlayerController* controller = nullptr;
  game::PlayerSkillController* skills = nullptr;
  engine::Animator* animator = nullptr;
  engine::Slider* bar = nullptr;
};

TEST(PlayerStartTest, TheLevelRunsOnAWorkingCopyOfThePersistentStats) {
  Hero h({.health = 250.0f, .defense = 4.0f});
  EXPECT_FLOAT_EQ(h.controller->Health(), 250.0f);
  EXPECT_FLOAT_EQ(h.controller->Defense(), 4.0f);
  EXPECT_FLOAT_EQ(h.controller->DamageMultiplier(), 1.0f);
  EXPECT_FLOAT_EQ(h.controller->originalHealth, 250.0f);
  EXPECT_EQ(h.controller->ExperienceToLevelUp(), 10);
  EXPECT_EQ(h.controller->maxLevel, 3);
  EXPECT_FLOAT_EQ(h.bar->MaxValue(), 250.0f);
  EXPECT_FLOAT_EQ(h.bar->Value(), 250.0f);
  EXPECT_EQ(game::PlayerController::Instance.Get(), h.controller);
  h.controller->OnTakeDamage(50.0f);
  h.controller->AddDamageToRuntimeStats(0.5f);
  EXPECT_FLOAT_EQ(h.stats.health, 250.0f);
  EXPECT_FLOAT_EQ(h.stats.damageMultiplier, 1.0f);
  EXPECT_FLOAT_EQ(h.controller->DamageMultiplier(), 1.5f);
  EXPECT_FLOAT_EQ(h.bar->Value(), 204.0f);  // 50 less the defense of 4
  // The health bar shows on landing.
  EXPECT_FALSE(h.controller->playerCanvas->ActiveSelf());
  game::EventManager::CharacterLanded();
  EXPECT_TRUE(h.controller->playerCanvas->ActiveSelf());
}

struct HitCase {
  const char* name;
  float defense;
  // Applied to the character; returns nothing.
  void (*hit)(Hero&);
  float lost;
};
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

class DefenseTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(DefenseTest, EveryHitCostsItsAmountLessTheDefenseAndAtLeastOne) {
  Hero h({.defense = GetParam().defense});
  GetParam().hit(h);
  h.engine.Step(3);  // volumes touch at the next physics step
  EXPECT_FLOAT_EQ(h.controller->Health(), 100.0f - GetParam().lost);
}

INSTANTIATE_TEST_SUITE_P(
    Hits, DefenseTest,
    ::testing::Values(
        HitCase{"Ten", 4.0f, [](Hero& h) { h.controller->OnTakeDamage(10.0f); }, 6.0f},
        HitCase{"AbsorbedStillCostsOne", 4.0f, [](Hero& h) { h.controller->OnTakeDamage(3.0f); }, 1.0f},
        HitCase{"ExactlyTheDefense", 4.0f, [](Hero& h) { h.controller->OnTakeDamage(4.0f); }, 1.0f},
        // Callers that must deal an exact amount add the defense first.
        HitCase{"ExactAmountCaller", 7.0f, [](Hero& h) { h.controller->OnTakeDamage(h.controller->Defense() + 12.0f); },
                12.0f},
        HitCase{"Explosion", 4.0f, [](Hero& h) { h.Move(*h.AddVolume("Explosion"), Vec3(0.0f)); }, 10.0f},
        HitCase{"BossExplosion", 4.0f, [](Hero& h) { h.Move(*h.AddVolume("BossExplosion"), Vec3(0.0f)); }, 20.0f},
        HitCase{"ExplosionWithoutDefense", 0.0f, [](Hero& h) { h.Move(*h.AddVolume("Explosion"), Vec3(0.0f)); }, 10.0f},
        HitCase{"OtherVolumesDoNothing", 4.0f, [](Hero& h) { h.Move(*h.AddVolume("Enemy"), Vec3(0.0f)); }, 0.0f}),
    [](const ::testing::TestParamInfo<HitCase>& p) { return std::string(p.param.name); });

TEST(DefenseTest, AnExplosionHitsOnceAndIsSwitchedOff) {
  Hero h;
  engine::BoxCollider* blast = h.AddVolume("Explosion");
  h.Move(*blast, Vec3(0.0f));
  h.engine.Step(10);
  EXPECT_FLOAT_EQ(h.controller->Health(), 90.0f);
  EXPECT_FALSE(blast->Enabled());
}

TEST(DeathTest, HealthStopsAtZeroTheLoseEventIsRaisedOnceAndLaterHitsAreIgnored) {
  Hero h({.health = 5.0f});
  h.controller->OnTakeDamage(20.0f);
  h.controller->OnTakeDamage(20.0f);
  EXPECT_FLOAT_EQ(h.controller->Health(), 0.0f);
  EXPECT_TRUE(h.controller->dead);
  EXPECT_EQ(loses, 1);
  EXPECT_EQ(h.logs.Count("Character is dead"), 1);
  h.engine.Step(2);
  EXPECT_EQ(h.animator->CurrentStateName(), "Dead");
  // Experience is ignored too; healing refills but does not revive.
  h.controller->OnGetExperience(50);
  EXPECT_EQ(h.controller->characterExperience, 0);
  h.controller->AddHealth(3);
  EXPECT_FLOAT_EQ(h.controller->Health(), 3.0f);
  EXPECT_TRUE(h.controller->dead);
}

TEST(DeathTest, ReviveRestoresFullHealthAndKeepsTheLevel) {
  Hero h;
  h.controller->OnGetExperience(12);
  ASSERT_EQ(h.controller->CharacterLevel(), 2);
  h.controller->OnTakeDamage(500.0f);
  ASSERT_TRUE(h.controller->dead);
  game::EventManager::ReviveEvent();
  EXPECT_FALSE(h.controller->dead);
  EXPECT_FLOAT_EQ(h.controller->Health(), 100.0f);
  EXPECT_FLOAT_EQ(h.bar->Value(), 100.0f);
  EXPECT_TRUE(h.controller->healParticle->IsPlaying());
  EXPECT_EQ(h.controller->CharacterLevel(), 2);
  EXPECT_EQ(h.controller->characterExperience, 2);
  // No period of invulnerability after a revive.
  h.controller->OnTakeDamage(10.0f);
  EXPECT_FLOAT_EQ(h.controller->Health(), 90.0f);
}

TEST(HealTest, HealingNeverExceedsTheStartingHealthButRaisingTheMaximumDoes) {
  Hero h;
  h.controller->OnTakeDamage(30.0f);
  h.controller->AddHealth(20);
  EXPECT_FLOAT_EQ(h.controller->Health(), 90.0f);
  h.controller->AddHealth(500);
  EXPECT_FLOAT_EQ(h.controller->Health(), 100.0f);
  h.controller->IncreaseMaxHealthToRuntimeStats(40);
  EXPECT_FLOAT_EQ(h.controller->Health(), 140.0f);
  EXPECT_FLOAT_EQ(h.bar->Value(), 100.0f);  // the bar is not told
  h.controller->AddHealth(1);
  EXPECT_FLOAT_EQ(h.controller->Health(), 100.0f);
}

TEST(ShieldTest, DuringTheUltimateNothingHurtsNotEvenTheFog) {
  Hero h;
  h.controller->OnUltiStage();
  h.controller->OnTakeDamage(50.0f);
  h.Move(*h.AddVolume("Explosion"), Vec3(0.0f));
  h.Move(*h.AddVolume("Fog"), Vec3(0.0f));
  h.engine.Step(200);
  EXPECT_FLOAT_EQ(h.controller->Health(), 100.0f);
  h.controller->OnUltiStopped();
  h.controller->OnTakeDamage(50.0f);
  EXPECT_FLOAT_EQ(h.controller->Health(), 50.0f);
}

TEST(FogTest, DamageOnEntryThenOnTheFirstFrameMoreThanAStepLaterAndAgainOnReentry) {
  Hero h({.health = 1000.0f});
  engine::BoxCollider* fog = h.AddVolume("Fog");
  h.Move(*fog, Vec3(0.0f));
  std::vector<int> ticks;
  float health = h.controller->Health();
  for (int f = 0; f < 130; ++f) {
    h.engine.Step();
    if (h.controller->Health() < health) ticks.push_back(f);
    health = h.controller->Health();
  }
  // The entry frame's own time already counts, so the first tick comes 60 frames after the entry;
  // after a tick the timer restarts at 0 and needs 61 frames of 1/60 s to pass 1 s.
  ASSERT_EQ(ticks.size(), 3u);
  EXPECT_EQ(ticks[1] - ticks[0], 60);
  EXPECT_EQ(ticks[2] - ticks[1], 61);
  EXPECT_FLOAT_EQ(h.controller->Health(), 1000.0f - 3 * 25.0f);
  h.Move(*fog, Vec3(10.0f, 0.0f, 0.0f));
  h.engine.Step(2);
  EXPECT_FALSE(h.controller->inFog);
  EXPECT_FLOAT_EQ(h.controller->timerToTakeDamageFromFog, 0.0f);
  h.Move(*fog, Vec3(0.0f));
  h.engine.Step(2);
  EXPECT_FLOAT_EQ(h.controller->Health(), 1000.0f - 4 * 25.0f);
}

struct GemCase {
  const char* name;
  std::vector<int> table;
  std::vector<int> gems;
  int level;
  int experience;
  bool atMax;
};
void PrintTo(const GemCase& c, std::ostream* os) { *os << c.name; }

class ExperienceTest : public ::testing::TestWithParam<GemCase> {};

TEST_P(ExperienceTest, OneLevelPerGemWithTheSurplusCarriedOver) {
  const GemCase& c = GetParam();
  Hero h({.experienceTable = c.table});
  for (int gem : c.gems) {
    h.controller->OnGetExperience(gem);
    EXPECT_TRUE(h.controller->collectedXP->IsPlaying());
  }
  EXPECT_EQ(h.controller->CharacterLevel(), c.level);
  EXPECT_EQ(h.controller->characterExperience, c.experience);
  EXPECT_EQ(h.controller->atMaxLevel, c.atMax);
  EXPECT_EQ(h.controller->redundancyExp, 0);
  // Every gem charges the ultimate one step, the level-up gems and those at the maximum too.
  EXPECT_FLOAT_EQ(h.skills->ultiAmount, static_cast<float>(c.gems.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Gems, ExperienceTest,
    ::testing::Values(GemCase{"BelowTheThreshold", {10, 20, 30}, {4, 5}, 1, 9, false},
                      GemCase{"ExactlyTheThreshold", {10, 20, 30}, {10}, 2, 0, false},
                      // 25 at level 1: level 2 with 15 toward 20; the next 5 makes level 3, the last one.
                      GemCase{"SurplusCarried", {10, 20, 30}, {25}, 2, 15, false},
                      GemCase{"ToTheMaximum", {10, 20, 30}, {25, 5}, 3, 0, true},
                      // A surplus beyond the next threshold waits for the next gem, even a gem of nothing.
                      GemCase{"OneLevelPerGem", {5, 8, 11, 14}, {20}, 2, 15, false},
                      GemCase{"TheNextGemTakesTheNextLevel", {5, 8, 11, 14}, {20, 0}, 3, 7, false},
                      // At the maximum a gem changes neither the level nor the experience.
                      GemCase{"NothingCountsAtTheMaximum", {10, 20, 30}, {25, 5, 40, 7}, 3, 0, true}),
    [](const ::testing::TestParamInfo<GemCase>& p) { return std::string(p.param.name); });

TEST(ExperienceTest, EachLevelUpPlaysItsEffectAndReadsTheNextThreshold) {
  Hero h({.experienceTable = {10, 20, 30}});
  h.controller->OnGetExperience(10);
  EXPECT_TRUE(h.controller->levelUpVFX->IsPlaying());
  EXPECT_EQ(h.controller->ExperienceToLevelUp(), 20);
}

}  // namespace
}  // namespace health_test
