// The boss base and the galaxy robot, built from the game's own template and machine: damage in
// whole hit points, one death and one win however many hits land in its frame, the attack draw by
// entry, the aimed shot and its indicator, the summon, the spawn pool the summon and the shots come
// from, and in the Level scene the boss stage and the win leading into the loot time and the
// drone's extraction.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/anim/Animator.h"
#include "engine/core/fx/Effects.h"
#include "engine/core/render/Renderers.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/GameSetup.h"
#include "game/arena/CircleMeshGenerator.h"
#include "game/arena/DynamicRectangleMeshGenerator.h"
#include "game/bosses/BossSpawnPool.h"
#include "game/bosses/GalaxyRobotBoss.h"
#include "game/enemies/EnemyBehaviour.h"
#include "game/enemies/EnemyPool.h"
#include "game/enemies/EnemySpawner.h"
#include "game/enemies/LittleEnemyController.h"
#include "game/enemies/PoolBudget.h"
#include "game/flow/EventManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/StoredValues.h"
#include "game/player/PlayerController.h"
#include "game/records/PlayerStatsScriptable.h"
#include "game/weapons/BossBullet.h"
#include "tests/support/GameWorld.h"

namespace boss_test {
namespace {

using engine::GameObject;
using engine::Vec3;
using game::AttackType;
using game::GalaxyRobotBoss;

class EventCounter : public engine::Component {
 public:
  void OnEnable() override {
    game::EventManager::OnWin.Subscribe(engine::Handler<>::Of<&EventCounter::Won>(this));
    game::EventManager::OnWinEnd.Subscribe(engine::Handler<>::Of<&EventCounter::WinEnded>(this));
  }
  void OnDisable() override {
    game::EventManager::OnWin.Unsubscribe(engine::Handler<>::Of<&EventCounter::Won>(this));
    game::EventManager::OnWinEnd.Unsubscribe(engine::Handler<>::Of<&EventCounter::WinEnded>(this));
  }
  void Watch(game::BossEnemy& boss) {
    boss.EnemyDeadEvent.Subscribe(engine::Handler<>::Of<&EventCounter::BossDead>(this));
  }
  void Won() { ++wins; }
  void WinEnded() { ++winEnds; }
  void BossDead() { ++bossDeaths; }
  int wins = 0;
  int winEnds = 0;
  int bossDeaths = 0;
};

class BossTest : public ::testing::Test {
 protected:
  void SetUp() override { Restart(); }
  // A fresh engine on the game's content; the previous one (and its log capture) goes first.
  void Restart() {
    world_.reset();
    hero_ = nullptr;
    engine::EngineOptions o;
    o.seed = 7;
    world_ = std::make_unique<testing_support::GameWorld>(testing_support::InputScript{}, o);
    engine_ = &world_->engine();
    logs_ = &world_->logs();
    content_ = testing_support::GameContent();
  }
  void TearDown() override { world_.reset(); }

  engine::Scene& scene() { return engine_->scene(); }
  void StepSeconds(float s) { engine_->Step(static_cast<int>(s * 60.0f + 0.5f)); }

  // An empty scene with a character standing `distance` ahead (+z) of the origin, the event
  // counter and the galaxy robot from its template at the origin, started.
  GalaxyRobotBoss* Robot(float distance = 20.0f) {
    if (!hero_) {
      hero_ = scene().CreateObject("Player");
      hero_->tag = "Player";
    }
    hero_->transform().SetPosition({0, 0, distance});
    counter_ = scene().CreateObject("Counter")->AddComponent<EventCounter>();
    GameObject* boss = content_->FindTemplate("Boss_GalaxyRobot")->Instantiate(scene(), Vec3(0.0f), engine::kIdentity);
    auto* robot = boss->GetComponent<GalaxyRobotBoss>();
    counter_->Watch(*robot);
    engine_->Step();
    return robot;
  }
  // A character that takes damage (a trigger sphere on the Player layer, 1000 health, no defense),
  // `distance` ahead; Robot() then uses it.
  game::PlayerController* ArmedHero(float distance = 20.0f) {
    stats_.health = 1000.0f;
    stats_.damageMultiplier = 1.0f;
    hero_ = scene().BeginBuild("Player");
    hero_->tag = "Player";
    hero_->layer = content_->Project().LayerIndex("Player");
    hero_->transform().SetPosition({0, 0, distance});
    auto* volume = hero_->AddComponent<engine::SphereCollider>();
    volume->isTrigger = true;
    volume->radius = 1.0f;
    volume->center = Vec3(0, 1, 0);
    auto* player = hero_->AddComponent<game::PlayerController>();
    player->playerStatsPersistent = &stats_;
    player->testMode = true;
    scene().EndBuild(*hero_);
    engine_->Step();
    return player;
  }
  int BossBullets() {
    std::vector<game::BossBullet*> bullets;
    scene().FindObjectsOfType(bullets);
    return static_cast<int>(bullets.size());
  }
  int LiveLittleEnemies() {
    std::vector<game::LittleEnemyController*> littles;
    scene().FindObjectsOfType(littles);
    return static_cast<int>(littles.size());
  }

  std::unique_ptr<testing_support::GameWorld> world_;
  engine::Engine* engine_ = nullptr;
  testing_support::LogCapture* logs_ = nullptr;
  const engine::Content* content_ = nullptr;
  GameObject* hero_ = nullptr;
  EventCounter* counter_ = nullptr;
  game::PlayerStatsScriptable stats_;
};

TEST_F(BossTest, SetUpFromTheTemplate) {
  GalaxyRobotBoss* robot = Robot();
  EXPECT_EQ(robot->originalHealth, 19000);
  EXPECT_TRUE(robot->move);
  EXPECT_EQ(robot->Character(), hero_);
  EXPECT_FLOAT_EQ(robot->CirclingRadius(), 4.0f);
  // The indicator is detached, hidden until an aim starts.
  ASSERT_NE(robot->aimIndicator.Get(), nullptr);
  EXPECT_EQ(robot->aimIndicator->transform().Parent(), nullptr);
  EXPECT_FALSE(robot->aimIndicator->ActiveSelf());
}

TEST_F(BossTest, DamageIsTakenInWholeHitPointsAndShownAsDealt) {
  struct Case {
    std::vector<float> hits;
    int health;  // left of 19 000
    bool dead;
    const char* lastShown;
  };
  const Case cases[] = {
      {{0.9f}, 19000, false, "0.9"},  {{2.5f, 2.5f}, 18996, false, "2.5"},    {{18999.0f, 0.99f}, 1, false, "0.99"},
      {{19000.0f}, 0, true, "19000"}, {{18000.0f, 5000.0f}, 0, true, "5000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hits.size() == 1 ? c.hits[0] : c.hits[1]);
    Restart();
    GalaxyRobotBoss* robot = Robot();
    for (float h : c.hits) robot->OnTakeDamage(h, false);
    EXPECT_EQ(robot->enemyHealth, c.health);
    EXPECT_EQ(robot->dead, c.dead);
    const auto popups = engine::Effects::Of(*engine_).DamagePopups();
    ASSERT_EQ(popups.size(), c.hits.size());
    EXPECT_STREQ(popups.back().text, c.lastShown);
    EXPECT_EQ(counter_->wins, c.dead ? 1 : 0);
    // Hits after death change nothing and show nothing.
    robot->OnTakeDamage(100.0f, true);
    EXPECT_EQ(robot->enemyHealth, c.dead ? 0 : std::max(0, c.health - 100));
    if (c.dead) {
      EXPECT_EQ(engine::Effects::Of(*engine_).DamagePopups().size(), c.hits.size());
    }
  }
}

TEST_F(BossTest, SeveralLethalHitsInOneFrameWinOnce) {
  GalaxyRobotBoss* robot = Robot();
  GameObject* boss = &robot->gameObject();
  for (int i = 0; i < 4; ++i) robot->OnTakeDamage(12000.0f, i % 2 == 0);
  EXPECT_EQ(robot->enemyHealth, 0);
  EXPECT_EQ(counter_->wins, 1);
  EXPECT_EQ(counter_->bossDeaths, 1);
  EXPECT_FALSE(robot->enemyCollider->Enabled());
  EXPECT_EQ(std::string(robot->anim->CurrentStateName()), "Fly");
  engine_->Step();
  EXPECT_EQ(std::string(robot->anim->CurrentStateName()), "Die");
  // The death animation's end removes the boss; nothing is raised again.
  StepSeconds(2.1f);
  EXPECT_EQ(scene().Find("Boss_GalaxyRobot"), nullptr);
  EXPECT_EQ(scene().FindObjectOfType<GalaxyRobotBoss>(), nullptr);
  (void)boss;
  EXPECT_EQ(counter_->wins, 1);
  EXPECT_EQ(counter_->bossDeaths, 1);
}

TEST_F(BossTest, AnAttackListedTwiceIsDrawnTwiceAsOften) {
  struct Case {
    std::vector<AttackType> attacks;
    double rangeToSummon;  // expected ratio of draws
  };
  const Case cases[] = {
      {{AttackType::RangeAttack, AttackType::LittleEnemiesSpawnAttack}, 1.0},
      {{AttackType::RangeAttack, AttackType::RangeAttack, AttackType::LittleEnemiesSpawnAttack}, 2.0},
      {{AttackType::LittleEnemiesSpawnAttack, AttackType::RangeAttack, AttackType::MeleeAttack, AttackType::RangeAttack,
        AttackType::RangeAttack},
       3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rangeToSummon);
    Restart();
    GalaxyRobotBoss* robot = Robot();
    robot->availableAttacks = c.attacks;
    std::map<AttackType, int> drawn;
    constexpr int kDraws = 60000;
    for (int i = 0; i < kDraws; ++i) ++drawn[robot->SelectAnAttackType()];
    const double ratio =
        static_cast<double>(drawn[AttackType::RangeAttack]) / drawn[AttackType::LittleEnemiesSpawnAttack];
    EXPECT_NEAR(ratio, c.rangeToSummon, 0.06 * c.rangeToSummon);
    const double melee = static_cast<double>(drawn[AttackType::MeleeAttack]) / kDraws;
    EXPECT_NEAR(melee,
                static_cast<double>(std::count(c.attacks.begin(), c.attacks.end(), AttackType::MeleeAttack)) /
                    static_cast<double>(c.attacks.size()),
                0.01);
  }
}

TEST_F(BossTest, MeleeDrawnOnlyLogsAndTheTimerStartsAgain) {
  GalaxyRobotBoss* robot = Robot();
  robot->availableAttacks = {AttackType::MeleeAttack};
  robot->cooldownAttackTime = 1.0f;
  StepSeconds(1.1f);
  EXPECT_EQ(logs_->Count("MeleeAttack performed"), 1);
  EXPECT_FALSE(robot->performing);
  EXPECT_LT(robot->cooldownForAttackTimer, 0.2f);
  StepSeconds(1.0f);
  EXPECT_EQ(logs_->Count("MeleeAttack performed"), 2);
}

TEST_F(BossTest, TheAimStripShowsFromTheAimToTheEndOfTheShot) {
  GalaxyRobotBoss* robot = Robot();
  robot->availableAttacks = {AttackType::RangeAttack};
  robot->cooldownAttackTime = 0.5f;
  GameObject* indicator = robot->aimIndicator.Get();
  auto* strip = static_cast<game::DynamicRectangleMeshGenerator*>(robot->meshGenerator.Get());
  ASSERT_NE(strip, nullptr);
  ASSERT_NE(strip->startPoint.Get(), nullptr);
  EXPECT_EQ(strip->startPoint->transform().Parent(), &robot->transform());
  GameObject* end = strip->moveToTargetObjectMeshEndPoint.Get();
  ASSERT_NE(end, nullptr);
  // The bare hero has no PlayerController for the strip to find.
  strip->targetObject = hero_;
  const auto flat = [](Vec3 p) { return Vec3(p.x, 0.0f, p.z); };
  // Frame by frame: when the indicator shows and hides, when the robot aims, and the shot.
  int shownAt = -1, hiddenAt = -1, shotAt = -1, rangeStateAt = -1;
  Vec3 endAtShot(0.0f);
  for (int frame = 1; frame <= 240 && hiddenAt < 0; ++frame) {
    engine_->Step();
    if (shownAt < 0 && indicator->ActiveSelf()) {
      shownAt = frame;
      EXPECT_EQ(std::string(robot->anim->CurrentStateName()), "Aim");
      EXPECT_TRUE(robot->aiming);
      EXPECT_TRUE(robot->performing);
      EXPECT_TRUE(logs_->Contains("RangeAttack performed"));
      // The aim starts the strip afresh from the robot's aim start.
      EXPECT_LT(engine::Distance(flat(end->transform().Position()), flat(strip->startPoint->transform().Position())),
                0.5f);
    }
    // Halfway through the aim the hero steps aside: the end turns after it.
    if (shownAt > 0 && frame == shownAt + 30) hero_->transform().SetPosition({8, 0, 12});
    if (rangeStateAt < 0 && robot->anim->CurrentStateName() == "RangeAttack") {
      rangeStateAt = frame;
      endAtShot = end->transform().Position();
      EXPECT_LT(engine::Distance(flat(endAtShot), Vec3(8, 0, 12)), 0.5f);
      EXPECT_GT(strip->BuildCount(), 1);
      EXPECT_FALSE(strip->meshFilter->mesh.Triangles().empty());
      // From the shot on the strip holds its line whatever the hero does.
      hero_->transform().SetPosition({-8, 0, 12});
    }
    if (rangeStateAt > 0 && indicator->ActiveSelf()) {
      EXPECT_LT(engine::Distance(end->transform().Position(), endAtShot), 1e-4f) << "frame " << frame;
    }
    if (shotAt < 0 && BossBullets() > 0) shotAt = frame;
    if (shownAt >= 0 && hiddenAt < 0 && !indicator->ActiveSelf()) hiddenAt = frame;
  }
  ASSERT_GT(shownAt, 0);
  ASSERT_GT(hiddenAt, 0);
  EXPECT_TRUE(strip->updateAimIndicator);
  // 0.5 s of free time, 1 s of aiming, then the shot's animation: the shot 0.35 s in, the end 0.95 s.
  EXPECT_NEAR(shownAt / 60.0, 0.5, 2.5 / 60.0);
  EXPECT_NEAR((rangeStateAt - shownAt) / 60.0, 1.0, 3.0 / 60.0);
  EXPECT_NEAR((shotAt - rangeStateAt) / 60.0, 0.35, 2.0 / 60.0);
  EXPECT_NEAR((hiddenAt - rangeStateAt) / 60.0, 0.95, 2.0 / 60.0);
  EXPECT_EQ(BossBullets(), 1);
  EXPECT_FALSE(robot->performing);
  EXPECT_FALSE(robot->agent->IsStopped());
  // The shot carries its damage toward where the character stood when the aim ended.
  game::BossBullet* bullet = scene().FindObjectOfType<game::BossBullet>();
  ASSERT_NE(bullet, nullptr);
  EXPECT_FLOAT_EQ(bullet->damage, 28.0f);
  const Vec3 aimedAt = engine::Normalized(Vec3(8, 0, 12) - flat(robot->transform().Position()));
  EXPECT_GT(glm::dot(bullet->transform().Forward(), aimedAt), 0.99f);
}

TEST_F(BossTest, ARobotKilledWhileAimingNeverFiresAndHidesItsIndicatorAtTheEnd) {
  for (float killAfter : {0.5f, 1.1f, 1.3f}) {  // aiming; the shot's animation before its shot frame
    SCOPED_TRACE(killAfter);
    Restart();
    GalaxyRobotBoss* robot = Robot();
    robot->RangeAttack();
    StepSeconds(killAfter);
    hero_->transform().SetPosition({15, 0, 0});
    robot->OnTakeDamage(1e6f, false);
    const engine::Quat facing = robot->transform().Rotation();
    StepSeconds(1.0f);
    EXPECT_EQ(BossBullets(), 0);
    const engine::Quat now = robot->transform().Rotation();
    EXPECT_NEAR(std::abs(glm::dot(now * Vec3(0, 0, 1), facing * Vec3(0, 0, 1))), 1.0f, 1e-4f);
    GameObject* indicator = robot->aimIndicator.Get();
    EXPECT_TRUE(indicator->ActiveSelf());
    StepSeconds(1.2f);
    EXPECT_EQ(scene().FindObjectOfType<GalaxyRobotBoss>(), nullptr);
    EXPECT_FALSE(indicator->ActiveSelf());
    EXPECT_EQ(BossBullets(), 0);
  }
}

TEST_F(BossTest, SummonPlacesLittleRobotsOnItsCircleHalfASecondLater) {
  GalaxyRobotBoss* robot = Robot();
  robot->LittleEnemiesSpawnAttack();
  EXPECT_TRUE(robot->performing);
  EXPECT_TRUE(robot->agent->IsStopped());
  ASSERT_GE(robot->spawnPoints.size(), 3u);
  ASSERT_LE(robot->spawnPoints.size(), 4u);
  for (const Vec3& p : robot->spawnPoints) EXPECT_NEAR(engine::Distance(p, robot->transform().Position()), 5.0f, 1e-3f);
  // A ground marker at its own size over each point, lying flat.
  EXPECT_EQ(robot->circleMeshGenerator, content_->FindTemplate("Marker_BossCircle"));
  std::vector<game::CircleMeshGenerator*> markers;
  scene().FindObjectsOfType(markers);
  ASSERT_EQ(markers.size(), robot->spawnPoints.size());
  for (const Vec3& p : robot->spawnPoints) {
    const auto over = std::find_if(markers.begin(), markers.end(), [&](const game::CircleMeshGenerator* m) {
      return engine::Distance(m->transform().Position(), p + Vec3(0, 0.1f, 0)) < 1e-4f;
    });
    ASSERT_NE(over, markers.end());
    EXPECT_FLOAT_EQ((*over)->radius, 1.2f);
    EXPECT_NEAR(std::abs(glm::dot((*over)->transform().Forward(), Vec3(0, 1, 0))), 1.0f, 1e-4f);
  }
  StepSeconds(0.4f);
  EXPECT_EQ(LiveLittleEnemies(), 0);
  StepSeconds(0.2f);
  EXPECT_EQ(LiveLittleEnemies(), static_cast<int>(robot->spawnPoints.size()));
  EXPECT_FALSE(robot->performing);
  EXPECT_FALSE(robot->agent->IsStopped());
  // The boss's death takes its little robots with it, back into the pool.
  robot->OnTakeDamage(1e6f, false);
  EXPECT_EQ(LiveLittleEnemies(), 0);
  const game::BossSpawnPool& pool = game::BossSpawnPool::In(scene());
  EXPECT_EQ(pool.Free(robot->littleEnemyPrefab), pool.Made(robot->littleEnemyPrefab));
}

TEST_F(BossTest, ABossKilledDuringItsSummonBringsNoOneIn) {
  GalaxyRobotBoss* robot = Robot();
  robot->LittleEnemiesSpawnAttack();
  StepSeconds(0.2f);
  robot->OnTakeDamage(1e6f, false);
  StepSeconds(1.0f);
  EXPECT_EQ(LiveLittleEnemies(), 0);
  const game::BossSpawnPool& pool = game::BossSpawnPool::In(scene());
  EXPECT_EQ(pool.Free(robot->littleEnemyPrefab), pool.Made(robot->littleEnemyPrefab));
}

// The spawn pool. One little robot made, so every hand-out is the same object: killed far from the
// character in its first life (its burst misses), then flying into the character twice. Each life
// starts at full health with its collider, agent and explosion back, and each burst hurts once.
TEST_F(BossTest, AReusedLittleRobotStartsLikeANewOneAndBurstsAgain) {
  game::PlayerController* player = ArmedHero(20.0f);
  game::BossSpawnPool& pool = game::BossSpawnPool::In(scene());
  const engine::Template* little = content_->FindTemplate("Little_Robot");
  pool.Warm(little, 1);
  GameObject* first = nullptr;
  for (int life = 0; life < 3; ++life) {
    SCOPED_TRACE(life);
    GameObject* o = pool.Take(little, Vec3(0.0f), engine::kIdentity);
    ASSERT_NE(o, nullptr);
    if (!first) first = o;
    EXPECT_EQ(o, first);
    engine_->Step();
    auto* c = o->GetComponent<game::LittleEnemyController>();
    EXPECT_EQ(c->enemyHealth, 25);
    EXPECT_FALSE(c->dead);
    EXPECT_TRUE(c->move);
    EXPECT_TRUE(c->enemyCollider->Enabled());
    EXPECT_FALSE(c->agent->IsStopped());
    EXPECT_EQ(std::string(c->anim->CurrentStateName()), "Run0");
    GameObject* explosion = c->explosionVFX.Get();
    ASSERT_NE(explosion, nullptr);
    EXPECT_EQ(explosion->transform().Parent(), &o->transform());
    EXPECT_FALSE(explosion->ActiveSelf());
    EXPECT_LT(engine::Distance(explosion->transform().LocalPosition(), Vec3(0, 0.5f, 0)), 1e-5f);
    const float healthBefore = player->Health();
    if (life == 0) {
      c->OnTakeDamage(10.0f, false);
      EXPECT_EQ(c->enemyHealth, 15);
      c->OnTakeDamage(100.0f, false);
      EXPECT_TRUE(c->dead);
      EXPECT_TRUE(c->agent->IsStopped());
    }
    // Its burst plays out; only then is it back.
    int frames = 0;
    while (!explosion->ActiveSelf() && frames < 60 * 10) {
      engine_->Step();
      ++frames;
    }
    ASSERT_TRUE(explosion->ActiveSelf());
    EXPECT_FALSE(o->ActiveSelf());
    EXPECT_EQ(explosion->transform().Parent(), nullptr);
    EXPECT_EQ(pool.Free(little), 0);
    StepSeconds(1.5f);
    EXPECT_FALSE(explosion->ActiveSelf());
    EXPECT_EQ(pool.Free(little), 1);
    EXPECT_FLOAT_EQ(healthBefore - player->Health(), life == 0 ? 0.0f : 10.0f);
  }
  EXPECT_EQ(pool.Made(little), 1);
}

// A shot spent at the end of its lifetime comes back and, handed out again, starts at rest with its
// whole lifetime: after the same time it flies exactly like one used for the first time.
TEST_F(BossTest, AShotBackAtItsLifetimesEndLeavesAgainWithoutItsOldSpeed) {
  GalaxyRobotBoss* robot = Robot();
  game::BossSpawnPool& pool = game::BossSpawnPool::In(scene());
  const engine::Template* shot = robot->bossBullet;
  ASSERT_EQ(pool.Made(shot), 2);
  const engine::Quat away = engine::Euler(0.0f, 180.0f, 0.0f);  // -z, away from the character
  GameObject* used = pool.Take(shot, Vec3(0, 1, -10), away);
  ASSERT_NE(used, nullptr);
  StepSeconds(1.0f);
  EXPECT_GT(glm::length(used->GetComponent<engine::RigidBody>()->Velocity()), 5.0f);
  StepSeconds(3.0f);
  EXPECT_FALSE(used->ActiveSelf());
  EXPECT_EQ(pool.Free(shot), 2);
  GameObject* fresh = pool.Take(shot, Vec3(5, 1, -10), away);
  GameObject* again = pool.Take(shot, Vec3(-5, 1, -10), away);
  ASSERT_EQ(again, used);
  ASSERT_NE(fresh, used);
  auto* b = again->GetComponent<game::BossBullet>();
  EXPECT_FLOAT_EQ(b->lifeTimeCounter, 0.0f);
  EXPECT_LT(glm::length(again->GetComponent<engine::RigidBody>()->Velocity()), 1e-5f);
  StepSeconds(0.5f);
  EXPECT_NEAR(glm::length(again->GetComponent<engine::RigidBody>()->Velocity()),
              glm::length(fresh->GetComponent<engine::RigidBody>()->Velocity()), 1e-4f);
  EXPECT_NEAR(again->transform().Position().z, fresh->transform().Position().z, 1e-3f);
  EXPECT_TRUE(again->ActiveSelf());
  EXPECT_EQ(pool.Made(shot), 2);
}

// A shot that reaches the character deals its damage once, leaves its effect from the pool, and
// both come back: the shot at once, the effect when its particles end.
TEST_F(BossTest, AShotThatHitsHurtsOnceAndItAndItsEffectGoBack) {
  game::PlayerController* player = ArmedHero(12.0f);
  GalaxyRobotBoss* robot = Robot(12.0f);
  // The robot itself stays out of it: neither its strike nor its own shots.
  robot->gameObject().SetActive(false);
  game::BossSpawnPool& pool = game::BossSpawnPool::In(scene());
  const engine::Template* shot = robot->bossBullet;
  const engine::Template* effect = shot->Prototype<game::BossBullet>()->explosionVFX;
  ASSERT_EQ(pool.Made(effect), 2);
  GameObject* b = pool.Take(shot, Vec3(0, 1, 0), engine::kIdentity);  // +z, at the character
  b->GetComponent<game::BossBullet>()->SetBullet(28.0f, player);
  for (int i = 0; i < 60 * 3 && b->ActiveSelf(); ++i) engine_->Step();
  EXPECT_FALSE(b->ActiveSelf());
  EXPECT_FLOAT_EQ(player->Health(), 1000.0f - 28.0f);
  EXPECT_EQ(pool.Free(shot), 2);
  EXPECT_EQ(pool.Free(effect), 1);
  StepSeconds(1.5f);
  EXPECT_EQ(pool.Free(effect), 2);
  EXPECT_EQ(pool.Made(effect), 2);
  EXPECT_FLOAT_EQ(player->Health(), 1000.0f - 28.0f);
}

// Summon after summon, each burst on the character and its markers timed out: the scene holds as
// many objects after the tenth as after the first, the pool made nothing beyond its warm-up, and
// what it made leaves the pooled-object budget with the scene.
TEST_F(BossTest, ManySummonsLeaveNothingBehind) {
  const int64_t budgetBefore = game::PoolBudget::InUse();
  GalaxyRobotBoss* robot = Robot(20.0f);
  robot->cooldownAttackTime = 1e6f;
  const game::BossSpawnPool& pool = game::BossSpawnPool::In(scene());
  const int littlesMade = pool.Made(robot->littleEnemyPrefab);
  const int markersMade = pool.Made(robot->circleMeshGenerator);
  EXPECT_EQ(littlesMade, 12);
  EXPECT_EQ(markersMade, 12);
  EXPECT_GT(game::PoolBudget::InUse(), budgetBefore);
  size_t objectsAfterFirst = 0;
  for (int summon = 0; summon < 10; ++summon) {
    SCOPED_TRACE(summon);
    robot->LittleEnemiesSpawnAttack();
    StepSeconds(8.0f);
    EXPECT_EQ(LiveLittleEnemies(), 0);
    EXPECT_EQ(pool.Free(robot->littleEnemyPrefab), littlesMade);
    EXPECT_EQ(pool.Free(robot->circleMeshGenerator), markersMade);
    if (summon == 0) objectsAfterFirst = scene().ObjectCount();
    EXPECT_EQ(scene().ObjectCount(), objectsAfterFirst);
  }
  EXPECT_EQ(pool.Made(robot->littleEnemyPrefab), littlesMade);
  EXPECT_EQ(pool.Made(robot->circleMeshGenerator), markersMade);
  world_.reset();
  EXPECT_EQ(game::PoolBudget::InUse(), budgetBefore);
}

TEST_F(BossTest, StrikesWithinItsCircleAndReach) {
  GalaxyRobotBoss* robot = Robot(30.0f);
  StepSeconds(0.1f);
  EXPECT_TRUE(robot->move);
  EXPECT_FALSE(robot->attack);
  // Within radius 4 + reach 1: the strike starts.
  hero_->transform().SetPosition(robot->transform().Position() + Vec3(0, 0, 4.5f));
  engine_->Step();
  EXPECT_TRUE(robot->attack);
  EXPECT_FALSE(robot->move);
  engine_->Step();
  EXPECT_EQ(std::string(robot->anim->CurrentStateName()), "Attack");
}

TEST_F(BossTest, ContentRefusesAttacksTheRobotCannotFinish) {
  std::map<std::string, std::string> files = {
      {"project.json", R"({"scenes": ["Empty"], "tags": ["Untagged"], "layers": ["Default"], "collisions": {}})"},
      {"scenes/Empty.json", R"({"objects": []})"},
      {"templates/Robot.json", R"({"components": [{"type": "GalaxyRobotBoss", "enemyHealth": 10,
         "availableAttacks": ["RangeAttack", "AreaFallAttack"], "minLittleEnemies": 4, "maxLittleEnemies": 3}]})"},
  };
  engine::Content c;
  EXPECT_FALSE(c.LoadFiles(files));
  std::ostringstream s;
  c.Problems().Print(s);
  EXPECT_NE(s.str().find("/availableAttacks/1"), std::string::npos) << s.str();
  EXPECT_NE(s.str().find("AreaFallAttack"), std::string::npos) << s.str();
  EXPECT_NE(s.str().find("/minLittleEnemies"), std::string::npos) << s.str();
}

}  // namespace
}  // namespace boss_test

namespace boss_test {
namespace {

// The Level scene of the robot's chapter: the clock run out right after the landing brings the
// chapter's boss; its death wins the level, ends the other enemies without a second count, and the
// loot time leads into the drone's extraction.
TEST_F(BossTest, InTheLevelTheBossStageBringsTheRobotAndItsDeathLeadsToTheExtraction) {
  game::StoredValues::CurrentChapter.Write(engine_->settings(), 3);
  engine_->scenes().LoadImmediately(engine_->scenes().IndexOf("Level"));
  counter_ = scene().CreateObject("Counter")->AddComponent<EventCounter>();
  StepSeconds(8.0f);
  game::LevelManager* level = game::LevelManager::Instance.Get();
  ASSERT_NE(level, nullptr);
  ASSERT_EQ(scene().FindObjectOfType<GalaxyRobotBoss>(), nullptr);
  level->levelTimer = level->levelTimeToEnd - 0.01f;
  engine_->Step();
  GalaxyRobotBoss* robot = scene().FindObjectOfType<GalaxyRobotBoss>();
  ASSERT_NE(robot, nullptr);
  StepSeconds(3.0f);
  EXPECT_FALSE(robot->dead);
  const int killsBefore = level->TotalKill();
  int alive = 0;  // not dying already: those were counted when they died
  for (const auto& e : game::EnemyPool::Instance->ActiveEnemies()) alive += e.Get() && !e->die ? 1 : 0;
  EXPECT_GT(alive, 0);
  robot->OnTakeDamage(1e9f, true);
  robot->OnTakeDamage(1e9f, false);
  EXPECT_EQ(counter_->wins, 1);
  EXPECT_TRUE(level->lootTimeStarted);
  // Every enemy in play dies once, without loot.
  EXPECT_EQ(level->TotalKill(), killsBefore + alive);
  StepSeconds(2.5f);
  EXPECT_EQ(scene().FindObjectOfType<GalaxyRobotBoss>(), nullptr);
  EXPECT_EQ(level->TotalKill(), killsBefore + alive);
  for (int i = 0; i < 60 * 40 && !level->win; ++i) engine_->Step();
  EXPECT_TRUE(level->win);
  EXPECT_EQ(counter_->winEnds, 1);
  EXPECT_EQ(counter_->wins, 1);
}

}  // namespace
}  // namespace boss_test
