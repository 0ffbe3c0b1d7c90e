// The mimic boss and its attack legs: the leg's hold and its exact damage ticks whatever the
// character's defense, the drawn length growing and shrinking smoothly, the curve's sampling, the
// leg letting go of a character when its host dies; and in the Level scene of chapter 2 the boss
// itself, its summon from the enemy pool (held back while little mimics are about), the pool's
// start-up leaving no death splash, and the boss's death.

#include <gtest/gtest.h>

#include "engine/core/fx/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/anim/Animator.h"
#include "engine/core/fx/CreatureLegs.h"
#include "engine/core/fx/Polyline.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/arena/CircleMeshGenerator.h"
#include "game/bosses/MimicAttackLeg.h"
#include "game/bosses/MimicBoss.h"
#include "game/bosses/MimicBossAttackLeg.h"
#include "game/enemies/EnemyBehaviour.h"
#include "game/enemies/EnemyPool.h"
#include "game/enemies/EnemySpawner.h"
#include "game/flow/LevelManager.h"
#include "game/flow/StoredValues.h"
#include "game/player/PlayerController.h"
#include "game/records/PlayerStatsScriptable.h"
#include "tests/support/GameWorld.h"

namespace mimic_test {
namespace {

using engine::GameObject;
using engine::Vec3;
using game::MimicAttackLeg;
using game::MimicBoss;
using game::MimicLegBase;

constexpr float kFrame = 1.0f / 60.0f;

float DrawnLength(std::span<const Vec3> points) {
  float length = 0.0f;
  for (size_t i = 1; i < points.size(); ++i) length += engine::Distance(points[i - 1], points[i]);
  return length;
}

class MimicTest : public ::testing::Test {
 protected:
  void SetUp() override { Restart(); }
  void TearDown() override { world_.reset(); }
  void Restart() {
    world_.reset();
    engine::EngineOptions o;
    o.seed = 11;
    world_ = std::make_unique<testing_support::GameWorld>(testing_support::InputScript{}, o);
    engine_ = &world_->engine();
    logs_ = &world_->logs();
    content_ = testing_support::GameContent();
  }
  engine::Scene& scene() { return engine_->scene(); }
  void StepSeconds(float s) { engine_->Step(static_cast<int>(s * 60.0f + 0.5f)); }

  // A character with plenty of health and the given defense, standing at `at`.
  game::PlayerController* Hero(Vec3 at, float defense) {
    stats_.health = 100000.0f;
    stats_.defense = defense;
    GameObject* hero = scene().BeginBuild("Player");
    hero->tag = "Player";
    hero->transform().SetPosition(at);
    auto* player = hero->AddComponent<game::PlayerController>();
    player->playerStatsPersistent = &stats_;
    scene().EndBuild(*hero);
    return player;
  }
  // A little mimic's leg on its own at the origin (no host), with the little mimic's values.
  MimicAttackLeg* BareLeg(float damage = 5.0f, float damageTime = 0.8f) {
    GameObject* root = scene().BeginBuild("Leg");
    GameObject* tip = scene().CreateObject("Tip", &root->transform());
    GameObject* rest = scene().CreateObject("Rest", &root->transform());
    rest->transform().SetLocalPosition({0.0f, -0.45f, 0.35f});
    tip->transform().SetLocalPosition({0.0f, -0.45f, 0.35f});
    auto* line = root->AddComponent<engine::Polyline>();
    auto* leg = root->AddComponent<MimicAttackLeg>();
    leg->attackLegTarget = tip;
    leg->zeroPoint = rest;
    leg->legLine = line;
    leg->damage = damage;
    leg->damageTime = damageTime;
    leg->minDistanceToAttack = 5.0f;
    leg->maxRangeAttackLegAfterConnected = 7.0f;
    leg->legResolution = 10;
    leg->legMinHeight = -1.8f;
    leg->legMaxHeight = -0.8f;
    leg->growCoef = 4.0f;
    root->transform().SetPosition({0.0f, 0.75f, 0.0f});
    scene().EndBuild(*root);
    return leg;
  }

  std::unique_ptr<testing_support::GameWorld> world_;
  engine::Engine* engine_ = nullptr;
  testing_support::LogCapture* logs_ = nullptr;
  const engine::Content* content_ = nullptr;
  game::PlayerStatsScriptable stats_;
};

// Held within reach, the character loses exactly `damage` every `damageTime` seconds, the first
// tick damageTime after the drawn part passes 0.8, whatever its defense (even above the damage).
TEST_F(MimicTest, AHeldCharacterLosesTheLegsDamageEveryTickWhateverItsDefense) {
  struct Case {
    float damage, damageTime, defense;
  };
  const Case cases[] = {{5.0f, 0.8f, 0.0f}, {5.0f, 0.8f, 12.5f}, {10.0f, 0.6f, 3.0f}, {10.0f, 0.6f, 40.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.damage) + " every " + std::to_string(c.damageTime) + " s, defense " +
                 std::to_string(c.defense));
    Restart();
    game::PlayerController* hero = Hero({0.0f, 0.0f, 3.0f}, c.defense);
    MimicLegBase* leg = BareLeg(c.damage, c.damageTime);
    engine_->Step();
    ASSERT_EQ(leg->Character(), &hero->gameObject());
    const float full = hero->Health();
    int holdFrame = -1;
    std::vector<int> tickFrames;
    float last = full;
    for (int frame = 0; frame < 60 * 6; ++frame) {
      engine_->Step();
      if (holdFrame < 0 && leg->giveDamage) {
        holdFrame = frame;
        EXPECT_GT(leg->progression, 0.8f);
      }
      if (holdFrame < 0) {
        EXPECT_LE(leg->progression, 0.8f + 1e-6f);
      }
      if (hero->Health() != last) {
        EXPECT_NEAR(last - hero->Health(), c.damage, 1e-3f);
        tickFrames.push_back(frame);
        last = hero->Health();
      }
    }
    ASSERT_GT(holdFrame, 0);
    ASSERT_GE(tickFrames.size(), 5u);
    // One frame of slack: the timer must exceed damageTime, and float sums land on either side.
    const float perTick = c.damageTime / kFrame;
    EXPECT_NEAR(static_cast<float>(tickFrames[0] - holdFrame), perTick, 1.01f);
    for (size_t i = 1; i < tickFrames.size(); ++i) {
      EXPECT_NEAR(static_cast<float>(tickFrames[i] - tickFrames[i - 1]), perTick, 1.01f);
    }
    EXPECT_NEAR(full - hero->Health(), c.damage * static_cast<float>(tickFrames.size()), 1e-2f);
    // The tip holds on at the character's chest.
    EXPECT_LT(engine::Distance(leg->attackLegTarget->transform().Position(), Vec3(0.0f, 1.25f, 3.0f)), 1e-3f);
  }
}

// While reaching the drawn part grows toward the whole curve, never by a jump; once the character
// is out of range it shrinks back to a point at the base, the tip goes home, and no tick follows.
TEST_F(MimicTest, TheLegGrowsAndShrinksSmoothlyAndLetsGoOutOfRange) {
  game::PlayerController* hero = Hero({0.0f, 0.0f, 4.0f}, 0.0f);
  MimicLegBase* leg = BareLeg();
  engine_->Step();
  const Vec3 base = leg->transform().Position();
  float progression = leg->progression;
  float length = DrawnLength(leg->DrawnPoints());
  size_t points = leg->DrawnPoints().size();
  const float maxStep = leg->growCoef * kFrame;
  for (int frame = 0; frame < 90; ++frame) {
    engine_->Step();
    ASSERT_TRUE(leg->attacking);
    EXPECT_GE(leg->progression, progression);
    EXPECT_LE(leg->progression - progression, maxStep + 1e-6f);
    // The line has one more point for each tenth of the curve drawn, and no more.
    EXPECT_GE(leg->DrawnPoints().size(), points);
    EXPECT_LE(leg->DrawnPoints().size(), points + 1);
    EXPECT_EQ(leg->legLine->PositionCount(), static_cast<int>(leg->DrawnPoints().size()));
    const float now = DrawnLength(leg->DrawnPoints());
    // The tip moves at most a third of a unit a frame and the drawn share a fifteenth of the curve.
    EXPECT_LT(std::abs(now - length), 1.0f) << "frame " << frame;
    EXPECT_LT(engine::Distance(leg->DrawnPoints().front(), base), 1e-4f);
    progression = leg->progression;
    length = now;
    points = leg->DrawnPoints().size();
  }
  EXPECT_GT(leg->progression, 0.99f);
  EXPECT_TRUE(leg->giveDamage);

  // Out of range: withdrawn, without a further tick.
  hero->transform().SetPosition({0.0f, 0.0f, 7.5f});
  engine_->Step();
  EXPECT_FALSE(leg->attacking);
  EXPECT_TRUE(leg->seeking);
  EXPECT_TRUE(leg->legShrinking);
  EXPECT_FALSE(leg->giveDamage);
  const float health = hero->Health();
  for (int frame = 0; frame < 120; ++frame) {
    engine_->Step();
    EXPECT_LE(leg->progression, progression);
    EXPECT_LT(std::abs(DrawnLength(leg->DrawnPoints()) - length), 1.0f) << "frame " << frame;
    progression = leg->progression;
    length = DrawnLength(leg->DrawnPoints());
  }
  EXPECT_FLOAT_EQ(hero->Health(), health);
  EXPECT_LT(leg->progression, 0.01f);
  EXPECT_LT(length, 0.1f);
  EXPECT_FALSE(leg->legShrinking);
  EXPECT_LT(engine::Distance(leg->attackLegTarget->transform().Position(), leg->zeroPoint->transform().Position()),
            0.2f);
  // Back within reach, the leg reaches out again.
  hero->transform().SetPosition({0.0f, 0.0f, 4.5f});
  engine_->Step();
  EXPECT_TRUE(leg->attacking);
}

// The curve's samples: the running sum of steps up to t, then the point at t itself.
TEST_F(MimicTest, TheCurveIsSampledUpToItsDrawnFraction) {
  MimicLegBase* leg = BareLeg();
  // A quadratic curve, whose points are known: (1-t)^2 a + 2t(1-t) b + t^2 c.
  const std::vector<Vec3> handles = {{0, 0, 0}, {2, 4, 0}, {4, 0, 2}};
  const auto bezier = [&](float t) {
    return handles[0] * ((1 - t) * (1 - t)) + handles[1] * (2 * t * (1 - t)) + handles[2] * (t * t);
  };
  struct Case {
    float t;
    int resolution;
    std::vector<float> at;  // the curve parameters of the samples, in order
  };
  const Case cases[] = {
      {0.0f, 4, {0.0f, 0.0f}},
      {1.0f, 4, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f}},
      // The float sum of ten steps of 0.1 passes 1: the tenth step is not taken.
      {1.0f, 10, {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f}},
      {0.6f, 4, {0.0f, 0.25f, 0.5f, 0.6f}},
      {0.5f, 2, {0.0f, 0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.t) + " at " + std::to_string(c.resolution));
    const std::span<const Vec3> points = leg->GetSamplePoints(handles, c.resolution, c.t);
    ASSERT_EQ(points.size(), c.at.size());
    for (size_t i = 0; i < points.size(); ++i) {
      EXPECT_LT(engine::Distance(points[i], bezier(c.at[i])), 1e-4f) << i;
    }
  }
  // The curve point clamps its parameter and works on the array it is given.
  std::vector<Vec3> copy = handles;
  EXPECT_LT(engine::Distance(MimicLegBase::GetPointOnCurve(copy, 1.7f), handles[2]), 1e-6f);
  copy = handles;
  EXPECT_LT(engine::Distance(MimicLegBase::GetPointOnCurve(copy, -1.0f), handles[0]), 1e-6f);
  // The leg's own curve runs from its base to just above its tip.
  engine_->Step();
  EXPECT_EQ(leg->handles[0], leg->transform().Position());
  EXPECT_LT(engine::Distance(leg->handles[6], leg->attackLegTarget->transform().Position() + Vec3(0, 0.05f, 0)), 1e-5f);
}

// A dying host holds no one: its leg lets go at once and reaches again only when enabled again.
TEST_F(MimicTest, AHostThatDiesLetsTheCharacterGo) {
  game::PlayerController* hero = Hero({0.0f, 0.0f, 2.5f}, 0.0f);
  GameObject* mimic = content_->FindTemplate("Enemy_LittleMimic")->Instantiate(scene(), Vec3(0.0f), engine::kIdentity);
  auto* leg = mimic->GetComponentInChildren<MimicAttackLeg>();
  auto* host = mimic->GetComponent<game::EnemyBehaviour>();
  ASSERT_NE(leg, nullptr);
  ASSERT_EQ(leg->enemyBehaviour.Get(), host);
  StepSeconds(1.5f);
  ASSERT_TRUE(leg->giveDamage);
  GameObject* goo = leg->deadVFX2.Get();
  ASSERT_NE(goo, nullptr);
  EXPECT_FALSE(goo->ActiveSelf());
  host->OnTakeDamage(1000.0f, false);
  // The host's death event lays the body down and shows the goo.
  EXPECT_TRUE(leg->creatureBody->IsDead());
  EXPECT_FALSE(leg->creatureBody->allowNewLegs);
  EXPECT_TRUE(goo->ActiveSelf());
  const float health = hero->Health();
  StepSeconds(1.0f);
  EXPECT_FLOAT_EQ(hero->Health(), health);
  EXPECT_FALSE(leg->attacking);
  EXPECT_LT(leg->progression, 0.1f);
  // Its experience reaches a hero without the level's skill inventory.
  logs_->ExpectContains("no PlayerSkillController");
  logs_->ExpectContains("no SkillController");
  // No pool to return to: the dying mimic is switched off and its goo hidden. Made outside a pool,
  // this is its leg's first switching off: no splash.
  StepSeconds(1.0f);
  logs_->ExpectContains("no EnemyPool in the scene");
  EXPECT_FALSE(mimic->ActiveSelf());
  EXPECT_FALSE(goo->ActiveSelf());
  EXPECT_EQ(scene().Find("VFX_MimicDeath"), nullptr);
}

// Values the leg or the boss cannot work with are refused, each named where it is written.
TEST_F(MimicTest, ContentRefusesALegOrBossThatCannotWork) {
  struct Case {
    const char* fields;    // added to a leg that is fine otherwise
    const char* pointer;   // where the problem is reported
    const char* expected;  // part of the message
  };
  const Case cases[] = {
      {R"("handlesCount": 7)", "/handlesCount", "8"},
      {R"("minDistanceToAttack": 8, "maxRangeAttackLegAfterConnected": 6)", "/minDistanceToAttack",
       "must not exceed maxRangeAttackLegAfterConnected"},
      {R"("minDistanceToAttack": 8, "maxRangeAttackLegAfterConnected": 6)", "/maxRangeAttackLegAfterConnected",
       "must be at least minDistanceToAttack"},
      {R"("legMinHeight": -1, "legMaxHeight": -2)", "/legMinHeight", "legMaxHeight"},
      {R"("legResolution": 0)", "/legResolution", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    std::map<std::string, std::string> files = {
        {"project.json", R"({"scenes": ["Empty"], "tags": ["Untagged"], "layers": ["Default"], "collisions": {}})"},
        {"scenes/Empty.json", R"({"objects": []})"},
        {"templates/Leg.json", std::string(R"({"components": [{"type": "MimicAttackLeg", "attackLegTarget": "Tip", )") +
                                   c.fields + R"(}], "children": [{"name": "Tip"}]})"},
    };
    engine::Content content;
    EXPECT_FALSE(content.LoadFiles(files));
    std::ostringstream report;
    content.Problems().Print(report);
    EXPECT_NE(report.str().find(std::string("/components/0") + c.pointer), std::string::npos) << report.str();
    EXPECT_NE(report.str().find(c.expected), std::string::npos) << report.str();
  }
  std::map<std::string, std::string> boss = {
      {"project.json", R"({"scenes": ["Empty"], "tags": ["Untagged"], "layers": ["Default"], "collisions": {}})"},
      {"scenes/Empty.json", R"({"objects": []})"},
      {"templates/Boss.json", R"({"components": [{"type": "MimicBoss", "enemyHealth": 10,
         "availableAttacks": ["LittleEnemiesSpawnAttack"], "minLittleEnemies": 4, "maxLittleEnemies": 3,
         "littleEnemyPrefab": "Boss"}]})"},
  };
  engine::Content content;
  EXPECT_FALSE(content.LoadFiles(boss));
  std::ostringstream report;
  content.Problems().Print(report);
  EXPECT_NE(report.str().find("/minLittleEnemies"), std::string::npos) << report.str();
  EXPECT_NE(report.str().find("/littleEnemiesPoolName"), std::string::npos) << report.str();
}

}  // namespace
}  // namespace mimic_test

namespace mimic_test {
namespace {

// The Level scene of chapter 2, with the clock run out right after the landing.
class MimicLevelTest : public MimicTest {
 protected:
  MimicBoss* StartBossStage() {
    game::StoredValues::CurrentChapter.Write(engine_->settings(), 2);
    world_->Load("Level");
    StepSeconds(8.0f);
    level_ = game::LevelManager::Instance.Get();
    if (!level_) return nullptr;
    pool_ = game::EnemyPool::Instance.Get();
    hero_ = game::PlayerController::Instance.Get();
    // The test is about the boss: the hero outlives the crowd, and no level-up pauses the game.
    if (hero_ && hero_->playerStatsRuntime) hero_->playerStatsRuntime->health = 1e7f;
    if (hero_) hero_->experienceToLevelUp = 1 << 30;
    level_->levelTimer = level_->levelTimeToEnd - 0.01f;
    // The boss stage creates the boss; it is set up on the next frame.
    engine_->Step(2);
    return scene().FindObjectOfType<MimicBoss>();
  }
  int LiveLittleMimics() {
    int live = 0;
    for (const auto& e : pool_->ActiveEnemies()) live += e.Get() && e->poolName == "LittleMimic" ? 1 : 0;
    return live;
  }
  int Splashes() {
    int n = 0;
    // Roots, or copies out of the boss spawn pool.
    std::vector<engine::ParticleEmitter*> emitters;
    scene().FindObjectsOfType(emitters);
    for (const engine::ParticleEmitter* e : emitters) {
      n += e->gameObject().name == "VFX_MimicDeath" && e->gameObject().ActiveInHierarchy() ? 1 : 0;
    }
    return n;
  }
  int Markers() {
    std::vector<game::CircleMeshGenerator*> markers;
    scene().FindObjectsOfType(markers);
    return static_cast<int>(markers.size());
  }
  GameObject* SpawnLittleMimic(Vec3 at) {
    return pool_->SpawnEnemy("LittleMimic", content_->FindTemplate("Enemy_LittleMimic"), at, engine::kIdentity);
  }

  game::LevelManager* level_ = nullptr;
  game::EnemyPool* pool_ = nullptr;
  game::PlayerController* hero_ = nullptr;
};

// Chapter 2's boss is the mimic, set up from its template, and it reaches for the hero.
TEST_F(MimicLevelTest, TheChapterTwoBossIsTheMimicAndItsLegReachesTheHero) {
  MimicBoss* boss = StartBossStage();
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(boss->originalHealth, 16000);
  EXPECT_FLOAT_EQ(boss->CirclingRadius(), 5.0f);
  EXPECT_EQ(boss->enemySpawner.Get(), scene().FindObjectOfType<game::EnemySpawner>());
  EXPECT_EQ(boss->littleEnemyPrefab, content_->FindTemplate("Enemy_LittleMimic"));
  auto* leg = boss->gameObject().GetComponentInChildren<game::MimicBossAttackLeg>();
  ASSERT_NE(leg, nullptr);
  EXPECT_EQ(leg->enemyBehaviour.Get(), boss);
  EXPECT_EQ(leg->Character(), &hero_->gameObject());
  // The body walks on its procedural legs as the agent moves it.
  StepSeconds(1.0f);
  EXPECT_GT(leg->creatureBody->LegCount(), 0);
  // The boss closes in on the hero; its tentacle takes hold.
  for (int i = 0; i < 60 * 30 && !leg->giveDamage; ++i) engine_->Step();
  EXPECT_TRUE(leg->giveDamage);
  EXPECT_GT(leg->legLine->PositionCount(), 10);
}

// The summon takes 2-3 little mimics from the pool, but only while fewer than two are alive; the
// timer runs on and starts again either way.
TEST_F(MimicLevelTest, TheSummonWaitsWhileTwoOrMoreLittleMimicsAreAlive) {
  struct Case {
    int alive;
    bool summons;
  };
  const Case cases[] = {{0, true}, {1, true}, {2, false}, {3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alive);
    Restart();
    MimicBoss* boss = StartBossStage();
    ASSERT_NE(boss, nullptr);
    const Vec3 far = boss->transform().Position() + Vec3(0.0f, 0.0f, 3.0f);
    for (int i = 0; i < c.alive; ++i) ASSERT_NE(SpawnLittleMimic(far + Vec3(2.0f * i, 0, 0)), nullptr);
    ASSERT_EQ(boss->LiveLittleMimics(), c.alive);
    const int markersBefore = Markers();
    boss->cooldownCounterlittleEnemies = boss->cooldownForLittleEnemies - 0.01f;
    engine_->Step();
    EXPECT_LT(boss->cooldownCounterlittleEnemies, 0.05f);
    EXPECT_EQ(boss->performing, c.summons);
    StepSeconds(0.6f);
    const int summoned = LiveLittleMimics() - c.alive;
    if (c.summons) {
      EXPECT_GE(summoned, 2);
      EXPECT_LE(summoned, 3);
      EXPECT_EQ(static_cast<int>(boss->spawnPoints.size()), summoned);
      EXPECT_EQ(Markers() - markersBefore, summoned);
      EXPECT_FALSE(boss->agent->IsStopped());
      for (const Vec3& p : boss->spawnPoints) {
        const auto at = std::find_if(pool_->ActiveEnemies().begin(), pool_->ActiveEnemies().end(), [&](const auto& e) {
          // Out for a tenth of a second, at under 4 units a second; two points drawn close together
          // also push their mimics apart a little.
          return e.Get() && e->poolName == "LittleMimic" && engine::Distance(e->transform().Position(), p) < 1.0f;
        });
        EXPECT_NE(at, pool_->ActiveEnemies().end());
      }
    } else {
      EXPECT_EQ(summoned, 0);
      EXPECT_EQ(Markers(), markersBefore);
    }
    EXPECT_FALSE(boss->performing);
  }
}

// The pool switches every little mimic off once as it fills: no splash. Every later switching off
// leaves one; the goo of a dead mimic is gone when it comes back.
TEST_F(MimicLevelTest, OnlyLaterSwitchingsOffOfALittleMimicLeaveASplash) {
  MimicBoss* boss = StartBossStage();
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(Splashes(), 0);
  std::vector<MimicAttackLeg*> legs;
  pool_->gameObject().GetComponentsInChildren(legs, true);
  EXPECT_EQ(legs.size(), 8u);
  for (const MimicAttackLeg* leg : legs) EXPECT_TRUE(leg->firstTime);
  GameObject* mimic = SpawnLittleMimic(boss->transform().Position() + Vec3(0, 0, 4));
  ASSERT_NE(mimic, nullptr);
  auto* leg = mimic->GetComponentInChildren<MimicAttackLeg>();
  auto* host = mimic->GetComponent<game::EnemyBehaviour>();
  StepSeconds(0.5f);
  EXPECT_EQ(Splashes(), 0);
  host->OnTakeDamage(1000.0f, false);
  EXPECT_TRUE(leg->deadVFX2->ActiveSelf());
  StepSeconds(1.7f);
  // Back in its pool after its death: one splash, where the leg was.
  EXPECT_FALSE(mimic->ActiveSelf());
  EXPECT_EQ(Splashes(), 1);
  EXPECT_FALSE(leg->deadVFX2->ActiveSelf());
  EXPECT_EQ(leg->creatureBody->LegCount(), 0);
  // Out again, alive and walking; the splash goes by itself.
  StepSeconds(2.0f);
  EXPECT_EQ(Splashes(), 0);
  GameObject* again = SpawnLittleMimic(boss->transform().Position() + Vec3(0, 0, -4));
  ASSERT_NE(again, nullptr);
  StepSeconds(0.5f);
  EXPECT_FALSE(again->GetComponentInChildren<MimicAttackLeg>()->creatureBody->IsDead());
}

// The boss's death wins the level; its little mimics die with it, its leg lays the body down and
// sets "Death", and the boss's removal at the end of its death leaves the leg's splash.
TEST_F(MimicLevelTest, TheMimicsDeathTakesItsLittleMimicsAndLeavesItsSplash) {
  MimicBoss* boss = StartBossStage();
  ASSERT_NE(boss, nullptr);
  auto* leg = boss->gameObject().GetComponentInChildren<game::MimicBossAttackLeg>();
  ASSERT_NE(SpawnLittleMimic(boss->transform().Position() + Vec3(0, 0, 4)), nullptr);
  ASSERT_NE(SpawnLittleMimic(boss->transform().Position() + Vec3(0, 0, -4)), nullptr);
  StepSeconds(0.5f);
  boss->OnTakeDamage(1e9f, false);
  EXPECT_TRUE(level_->lootTimeStarted);
  EXPECT_TRUE(leg->creatureBody->IsDead());
  EXPECT_TRUE(leg->deadVFX2->ActiveSelf());
  for (const auto& e : pool_->ActiveEnemies()) EXPECT_TRUE(!e.Get() || e->die);
  StepSeconds(1.7f);
  EXPECT_EQ(LiveLittleMimics(), 0);
  EXPECT_EQ(Splashes(), 2);
  StepSeconds(0.5f);
  EXPECT_EQ(scene().FindObjectOfType<MimicBoss>(), nullptr);
  EXPECT_EQ(Splashes(), 3);
}

}  // namespace
}  // namespace mimic_test
