// The dragon, built from the game's own template and machine: the attack it draws and what each
// kind starts, the fireball rain (circles around where the hero stood, fireballs from 20 units up
// that burst on them and reach the hero only inside), the summon's count, the timer that holds
// while an attack runs, a dragon killed mid-attack that never fires again, and in the Level scene
// chapter 4 bringing the dragon at the boss stage.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/content/Project.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/arena/CircleMeshGenerator.h"
#include "game/bosses/BossSpawnPool.h"
#include "game/bosses/DragonBoss.h"
#include "game/enemies/EnemySpawner.h"
#include "game/enemies/ExplosionController.h"
#include "game/enemies/FireballController.h"
#include "game/enemies/LittleEnemyController.h"
#include "game/flow/EventManager.h"
#include "game/flow/LevelGenerator.h"
#include "game/flow/LevelManager.h"
#include "game/flow/StoredValues.h"
#include "game/weapons/BossBullet.h"
#include "tests/support/GameWorld.h"

namespace dragon_test {
namespace {

using engine::GameObject;
using engine::Vec3;
using game::AttackType;
using game::DragonBoss;

// Counts the fireball bursts that reach the hero's trigger volume.
class BlastProbe : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override {
    if (other.CompareTag("BossExplosion")) ++hits;
  }
  int hits = 0;
};

Vec3 Flat(Vec3 p) { return {p.x, 0.0f, p.z}; }

class DragonTest : public ::testing::Test {
 protected:
  void SetUp() override { Restart(7); }
  void Restart(uint64_t seed) {
    world_.reset();
    engine::EngineOptions o;
    o.seed = seed;
    world_ = std::make_unique<testing_support::GameWorld>(testing_support::InputScript{}, o);
    engine_ = &world_->engine();
    logs_ = &world_->logs();
    content_ = testing_support::GameContent();
  }
  void TearDown() override { world_.reset(); }

  engine::Scene& scene() { return engine_->scene(); }
  void StepSeconds(float s) { engine_->Step(static_cast<int>(s * 60.0f + 0.5f)); }

  // An empty scene with a hero at `heroAt` (its trigger volume as the Player template's: radius 1
  // at chest height, on the Player layer) and the dragon from its template at `dragonAt`, started.
  DragonBoss* Dragon(Vec3 heroAt = {0, 0, 20}, Vec3 dragonAt = Vec3(0.0f)) {
    hero_ = scene().BeginBuild("Player");
    hero_->tag = "Player";
    hero_->layer = content_->Project().LayerIndex("Player");
    hero_->transform().SetPosition(heroAt);
    auto* body = hero_->AddComponent<engine::RigidBody>();
    body->isKinematic = true;
    body->useGravity = false;
    auto* volume = hero_->AddComponent<engine::SphereCollider>();
    volume->isTrigger = true;
    volume->radius = 1.0f;
    volume->center = Vec3(0, 0.9f, 0);
    probe_ = hero_->AddComponent<BlastProbe>();
    scene().EndBuild(*hero_);
    GameObject* boss = content_->FindTemplate("Boss_Dragon")->Instantiate(scene(), dragonAt, engine::kIdentity);
    auto* dragon = boss->GetComponent<DragonBoss>();
    engine_->Step();
    return dragon;
  }
  template <class T>
  int Count() {
    std::vector<T*> found;
    scene().FindObjectsOfType(found);
    return static_cast<int>(found.size());
  }
  std::vector<game::FireballController*> Fireballs() {
    std::vector<game::FireballController*> found;
    scene().FindObjectsOfType(found);
    return found;
  }

  std::unique_ptr<testing_support::GameWorld> world_;
  engine::Engine* engine_ = nullptr;
  testing_support::LogCapture* logs_ = nullptr;
  const engine::Content* content_ = nullptr;
  GameObject* hero_ = nullptr;
  BlastProbe* probe_ = nullptr;
};

TEST_F(DragonTest, SetUpFromTheTemplate) {
  DragonBoss* dragon = Dragon();
  EXPECT_EQ(dragon->originalHealth, 24000);
  EXPECT_FLOAT_EQ(dragon->CirclingRadius(), 4.5f);
  EXPECT_EQ(dragon->areafallOrigin.Get(), hero_);
  EXPECT_EQ(dragon->fireballPrefab, content_->FindTemplate("Fireball_Dragon"));
  EXPECT_EQ(dragon->littleEnemyPrefab, content_->FindTemplate("Little_Dragonling"));
  EXPECT_EQ(dragon->bossBullet, content_->FindTemplate("BossBullet_Dragon"));
  EXPECT_NE(dragon->meshGenerator.Get(), nullptr);
  // The indicator stays the dragon's, hidden until an aim starts.
  ASSERT_NE(dragon->aimIndicator.Get(), nullptr);
  EXPECT_EQ(dragon->aimIndicator->transform().Parent(), &dragon->transform());
  EXPECT_FALSE(dragon->aimIndicator->ActiveSelf());
  EXPECT_EQ(std::string(dragon->anim->CurrentStateName()), "Fly");
}

TEST_F(DragonTest, EachDrawnKindStartsItsAttackAndLogsIt) {
  struct Case {
    AttackType kind;
    bool performing, aiming, circles, points;
    const char* state;  // the machine's state a frame later
  };
  const Case cases[] = {
      {AttackType::AreaFallAttack, true, false, true, true, "Rage"},
      {AttackType::LittleEnemiesSpawnAttack, true, false, false, true, "Rage"},
      {AttackType::RangeAttack, true, true, false, false, "Aim"},
      {AttackType::MeleeAttack, false, false, false, false, "Fly"},
  };
  for (const Case& c : cases) {
    const std::string name(game::AttackTypeName(c.kind));
    SCOPED_TRACE(name);
    Restart(7);
    DragonBoss* dragon = Dragon();
    dragon->availableAttacks = {c.kind};
    dragon->PerformAttack();
    EXPECT_EQ(logs_->Count(name + " performed"), 1);
    EXPECT_EQ(dragon->performing, c.performing);
    EXPECT_EQ(dragon->aiming, c.aiming);
    EXPECT_EQ(!dragon->generatedCircles.empty(), c.circles);
    EXPECT_EQ(!dragon->spawnPoints.empty(), c.points);
    EXPECT_EQ(dragon->agent->IsStopped(), c.performing);
    engine_->Step();
    EXPECT_EQ(std::string(dragon->anim->CurrentStateName()), c.state);
  }
}

TEST_F(DragonTest, TheTemplatesListDrawsRainSummonAndShotTwoToOneToTwo) {
  DragonBoss* dragon = Dragon();
  std::map<AttackType, int> drawn;
  constexpr int kDraws = 50000;
  for (int i = 0; i < kDraws; ++i) ++drawn[dragon->SelectAnAttackType()];
  EXPECT_EQ(drawn.size(), 3u);
  EXPECT_NEAR(drawn[AttackType::AreaFallAttack] / static_cast<double>(kDraws), 0.4, 0.01);
  EXPECT_NEAR(drawn[AttackType::LittleEnemiesSpawnAttack] / static_cast<double>(kDraws), 0.2, 0.01);
  EXPECT_NEAR(drawn[AttackType::RangeAttack] / static_cast<double>(kDraws), 0.4, 0.01);
}

TEST_F(DragonTest, TheRainMarksCirclesAroundWhereTheHeroStoodAndDropsAFireballOnEach) {
  std::set<size_t> counts;
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    SCOPED_TRACE(seed);
    Restart(seed);
    const Vec3 heroAt(6, 0, 10);
    DragonBoss* dragon = Dragon(heroAt);
    dragon->AreaFallAttack();
    // The circles stay where they were laid whatever the hero does next.
    hero_->transform().SetPosition({-20, 0, -20});
    const size_t n = dragon->generatedCircles.size();
    counts.insert(n);
    ASSERT_GE(n, 5u);
    ASSERT_LE(n, 8u);
    ASSERT_EQ(dragon->spawnPoints.size(), n);
    std::vector<Vec3> at;
    for (size_t i = 0; i < n; ++i) {
      GameObject* circle = dragon->generatedCircles[i].Get();
      ASSERT_NE(circle, nullptr);
      const Vec3 p = circle->transform().Position();
      at.push_back(p);
      EXPECT_NEAR(engine::Distance(Flat(p), heroAt), 3.0f, 1e-3f);
      EXPECT_NEAR(p.y, 0.1f, 1e-5f);
      EXPECT_LT(engine::Distance(Flat(p), dragon->spawnPoints[i]), 1e-4f);
      // Sized for the fall and lying flat.
      auto* mesh = circle->GetComponent<game::CircleMeshGenerator>();
      ASSERT_NE(mesh, nullptr);
      EXPECT_FLOAT_EQ(mesh->radius, dragon->areaFallCircleRadius);
      EXPECT_NEAR(std::abs(glm::dot(circle->transform().Forward(), Vec3(0, 1, 0))), 1.0f, 1e-4f);
    }
    StepSeconds(0.4f);
    EXPECT_TRUE(Fireballs().empty());
    StepSeconds(0.1f);
    const auto fireballs = Fireballs();
    ASSERT_EQ(fireballs.size(), n);
    for (const game::FireballController* f : fireballs) {
      GameObject* target = f->targetCircle.Get();
      ASSERT_NE(target, nullptr);
      const Vec3 c = target->transform().Position();
      const Vec3 p = f->transform().Position();
      // Made at height 20 over the circle's z, between its x and the mirror of its x; it may have
      // fallen a frame's worth since.
      EXPECT_NEAR(p.z, c.z, 1.0f);
      EXPECT_LE(std::abs(p.x), std::abs(c.x) + 1.0f);
      EXPECT_GT(p.y, 18.0f);
    }
    EXPECT_FALSE(dragon->performing);
    EXPECT_FALSE(dragon->agent->IsStopped());
    // All have burst by 3 s: their circles are gone with them.
    StepSeconds(3.0f);
    EXPECT_TRUE(Fireballs().empty());
    EXPECT_EQ(Count<game::CircleMeshGenerator>(), 0);
  }
  EXPECT_GE(counts.size(), 3u) << "the count is drawn";
}

TEST_F(DragonTest, ACircleAtXZeroGetsItsFireballStraightAbove) {
  DragonBoss* dragon = Dragon({0, 0, 12});
  // A ring of radius 0 puts every circle under the hero, at x = 0.
  dragon->spawnCircleRadius = 0.0f;
  dragon->AreaFallAttack();
  StepSeconds(0.5f);
  const auto fireballs = Fireballs();
  ASSERT_FALSE(fireballs.empty());
  for (const game::FireballController* f : fireballs) {
    const Vec3 p = f->transform().Position();
    EXPECT_FLOAT_EQ(p.x, 0.0f);
    EXPECT_NEAR(p.z, 12.0f, 1e-4f);
  }
}

TEST_F(DragonTest, BurstsReachTheHeroOnlyInsideTheCircles) {
  struct Case {
    const char* name;
    Vec3 stepAfterAttack;  // where the hero goes once the circles are laid, from where he stood
    bool allHit;           // every burst reaches him (else none)
  };
  const Case cases[] = {
      {"standing still", Vec3(0.0f), true},
      {"stepped well out of the ring", Vec3(9, 0, 0), false},
      {"ran the other way", Vec3(0, 0, -10), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart(11);
    const Vec3 heroAt(0, 0, 15);
    DragonBoss* dragon = Dragon(heroAt);
    dragon->AreaFallAttack();
    const int circles = static_cast<int>(dragon->generatedCircles.size());
    hero_->transform().SetPosition(heroAt + c.stepAfterAttack);
    StepSeconds(3.5f);
    EXPECT_TRUE(Fireballs().empty());
    EXPECT_EQ(probe_->hits, c.allHit ? circles : 0);
  }
}

// Fireballs and circles come from the boss spawn pool: rain after rain the same copies fall again,
// each with its burst back in place, and every burst still reaches a hero standing in the circles.
TEST_F(DragonTest, RainAfterRainReusesItsFireballsAndEachBurstStillLands) {
  Restart(11);
  DragonBoss* dragon = Dragon(Vec3(0, 0, 15));
  const engine::Template* fireball = content_->FindTemplate("Fireball_Dragon");
  game::BossSpawnPool& pool = game::BossSpawnPool::In(scene());
  const int made = pool.Made(fireball);
  int expected = 0;
  for (int rain = 0; rain < 3; ++rain) {
    SCOPED_TRACE(rain);
    dragon->AreaFallAttack();
    expected += static_cast<int>(dragon->generatedCircles.size());
    StepSeconds(3.5f);
    EXPECT_TRUE(Fireballs().empty());
    EXPECT_EQ(probe_->hits, expected);
    EXPECT_EQ(pool.Made(fireball), made);
    EXPECT_EQ(pool.Free(fireball), made);
  }
}

TEST_F(DragonTest, InTheArenaTheRainIsClampedToItsEdge) {
  // A spawner whose area ends 10 units out: a hero on the corner gets circles inside it only.
  GameObject* spawnerObject = scene().CreateObject("EnemySpawner");
  auto* spawner = spawnerObject->AddComponent<game::EnemySpawner>();
  spawner->planeSize = {10.0f, 10.0f};
  DragonBoss* dragon = Dragon({10, 0, 10});
  logs_->Expect("EnemySpawner 'EnemySpawner': no EnemyPool with an enemy pattern; nothing is spawned");
  ASSERT_EQ(dragon->enemySpawner.Get(), spawner);
  dragon->AreaFallAttack();
  bool clamped = false;
  for (const auto& ref : dragon->generatedCircles) {
    const Vec3 p = ref->transform().Position();
    EXPECT_LE(p.x, 10.0f);
    EXPECT_LE(p.z, 10.0f);
    clamped = clamped || p.x == 10.0f || p.z == 10.0f;
  }
  EXPECT_TRUE(clamped);
}

TEST_F(DragonTest, SummonsBetweenItsBoundsAndTakesThemAlongAtDeath) {
  struct Case {
    int min, max;
  };
  const Case cases[] = {{3, 5}, {2, 2}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
    Restart(3);
    DragonBoss* dragon = Dragon({0, 0, 60});
    dragon->minLittleEnemies = c.min;
    dragon->maxLittleEnemies = c.max;
    std::set<int> seen;
    int alive = 0;
    // Twelve summons, over before the first dragonlings could reach the far hero.
    for (int i = 0; i < 12; ++i) {
      dragon->LittleEnemiesSpawnAttack();
      const int n = static_cast<int>(dragon->spawnPoints.size());
      ASSERT_GE(n, c.min);
      ASSERT_LE(n, c.max);
      for (const Vec3& p : dragon->spawnPoints) {
        EXPECT_NEAR(engine::Distance(p, Flat(dragon->transform().Position())), 3.0f, 1e-3f);
      }
      seen.insert(n);
      StepSeconds(0.6f);
      alive += n;
      ASSERT_EQ(Count<game::LittleEnemyController>(), alive);
      ASSERT_FALSE(dragon->performing);
    }
    EXPECT_EQ(static_cast<int>(seen.size()), c.max - c.min + 1);
    dragon->OnTakeDamage(1e6f, false);
    EXPECT_EQ(Count<game::LittleEnemyController>(), 0);
  }
}

TEST_F(DragonTest, TheTimerHoldsWhileAnAttackRuns) {
  DragonBoss* dragon = Dragon({0, 0, 40});
  dragon->availableAttacks = {AttackType::RangeAttack};
  dragon->cooldownAttackTime = 2.0f;
  std::vector<int> starts;
  for (int frame = 1; frame <= 60 * 14 && starts.size() < 3; ++frame) {
    engine_->Step();
    if (logs_->Count("RangeAttack performed") > static_cast<int>(starts.size())) starts.push_back(frame);
  }
  ASSERT_EQ(starts.size(), 3u);
  // Between two starts: 2 s of free time, 1.2 s of aiming and the shot's animation to its end at
  // 0.95 s.
  for (size_t i = 1; i < starts.size(); ++i) {
    EXPECT_NEAR((starts[i] - starts[i - 1]) / 60.0, 2.0 + 1.2 + 0.95, 4.0 / 60.0);
  }
}

TEST_F(DragonTest, ADragonKilledDuringAnAttackNeverFiresAfterwards) {
  struct Case {
    AttackType kind;
    float killAfter;
    bool fireballsFall;  // those already made keep falling and burst
  };
  const Case cases[] = {
      {AttackType::AreaFallAttack, 0.2f, false},  // circles laid, fireballs not yet made
      {AttackType::AreaFallAttack, 0.6f, true},   // fireballs in the air
      {AttackType::LittleEnemiesSpawnAttack, 0.2f, false},
      {AttackType::RangeAttack, 0.6f, false},  // aiming
      {AttackType::RangeAttack, 1.3f, false},  // the shot's animation, before its shot frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(game::AttackTypeName(c.kind)) + " " + std::to_string(c.killAfter));
    Restart(5);
    DragonBoss* dragon = Dragon({0, 0, 30});
    dragon->cooldownAttackTime = 0.5f;
    dragon->availableAttacks = {c.kind};
    dragon->PerformAttack();
    StepSeconds(c.killAfter);
    const int fireballsAtDeath = static_cast<int>(Fireballs().size());
    EXPECT_EQ(fireballsAtDeath > 0, c.fireballsFall);
    dragon->OnTakeDamage(1e6f, false);
    const int performedAtDeath = logs_->Count(std::string(game::AttackTypeName(c.kind)) + " performed");
    StepSeconds(1.0f);
    EXPECT_EQ(static_cast<int>(Fireballs().size()), 0);
    if (c.fireballsFall) {
      EXPECT_EQ(Count<game::CircleMeshGenerator>(), 0) << "they burst on their circles";
    }
    EXPECT_EQ(Count<game::BossBullet>(), 0);
    EXPECT_EQ(Count<game::LittleEnemyController>(), 0);
    // The death animation ends it: nothing new starts meanwhile.
    StepSeconds(1.5f);
    EXPECT_EQ(scene().FindObjectOfType<DragonBoss>(), nullptr);
    EXPECT_EQ(logs_->Count(std::string(game::AttackTypeName(c.kind)) + " performed"), performedAtDeath);
    EXPECT_EQ(static_cast<int>(Fireballs().size()), 0);
    EXPECT_EQ(Count<game::BossBullet>(), 0);
  }
}

TEST_F(DragonTest, ContentRefusesWhatTheDragonCannotFinish) {
  std::map<std::string, std::string> files = {
      {"project.json", R"({"scenes": ["Empty"], "tags": ["Untagged"], "layers": ["Default"], "collisions": {}})"},
      {"scenes/Empty.json", R"({"objects": []})"},
      {"templates/Dragon.json", R"({"components": [{"type": "DragonBoss", "enemyHealth": 10,
         "availableAttacks": ["AreaFallAttack", "AreaAttack"], "minFall": 6, "maxFall": 5,
         "minLittleEnemies": 4, "maxLittleEnemies": 3}]})"},
  };
  engine::Content c;
  EXPECT_FALSE(c.LoadFiles(files));
  std::ostringstream s;
  c.Problems().Print(s);
  for (const char* expected : {"/availableAttacks/1", "AreaAttack", "/minFall", "/minLittleEnemies"}) {
    EXPECT_NE(s.str().find(expected), std::string::npos) << expected << "\n" << s.str();
  }
}

// The Level scene with the stored chapter 4: the clock run out brings the dragon, and its death
// wins the level.
TEST_F(DragonTest, ChapterFoursBossStageBringsTheDragon) {
  game::StoredValues::CurrentChapter.Write(engine_->settings(), 4);
  world_->Load("Level");
  StepSeconds(8.0f);
  game::LevelManager* level = game::LevelManager::Instance.Get();
  ASSERT_NE(level, nullptr);
  ASSERT_NE(game::LevelGenerator::Instance.Get(), nullptr);
  EXPECT_EQ(game::LevelGenerator::Instance->GetCurrentChapterIndex(), 4);
  ASSERT_EQ(scene().FindObjectOfType<DragonBoss>(), nullptr);
  level->levelTimer = level->levelTimeToEnd - 0.01f;
  engine_->Step();
  DragonBoss* dragon = scene().FindObjectOfType<DragonBoss>();
  ASSERT_NE(dragon, nullptr);
  engine_->Step();
  EXPECT_NE(dragon->enemySpawner.Get(), nullptr);
  ASSERT_NE(dragon->areafallOrigin.Get(), nullptr);
  EXPECT_EQ(dragon->areafallOrigin->tag, "Player");
  // It fights: after its first 5 s of free time it starts a special attack of its own.
  StepSeconds(6.0f);
  int performed = 0;
  for (AttackType t : {AttackType::AreaFallAttack, AttackType::LittleEnemiesSpawnAttack, AttackType::RangeAttack}) {
    performed += logs_->Count(std::string(game::AttackTypeName(t)) + " performed");
  }
  EXPECT_GE(performed, 1);
  dragon->OnTakeDamage(1e9f, false);
  EXPECT_TRUE(level->lootTimeStarted);
  StepSeconds(2.5f);
  EXPECT_EQ(scene().FindObjectOfType<DragonBoss>(), nullptr);
}

}  // namespace
}  // namespace dragon_test
