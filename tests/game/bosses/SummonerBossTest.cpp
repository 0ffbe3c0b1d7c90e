// The spider and the alien, from the game's own templates and machines: the first summon a whole
// 2, 3 or 4 seconds after the boss arrives, each summon's count of little enemies and sized
// markers, the cooldown between summons, the little enemies' end at the boss's death, the strike's
// reach and which of the two keeps its travel clip going, and in the Level scene the boss each
// chapter brings.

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
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/arena/CircleMeshGenerator.h"
#include "game/bosses/AlienBoss.h"
#include "game/bosses/GalaxyRobotBoss.h"
#include "game/bosses/SpiderBoss.h"
#include "game/enemies/LittleEnemyController.h"
#include "game/flow/LevelManager.h"
#include "game/flow/StoredValues.h"
#include "game/player/PlayerController.h"
#include "game/records/PlayerStatsScriptable.h"
#include "tests/support/GameWorld.h"

namespace summoner_boss_test {
namespace {

using engine::GameObject;
using engine::Vec3;

// The two bosses seen through the fields they share, whichever class carries them.
struct Summoner {
  game::BossEnemy* boss = nullptr;
  int* minLittleEnemies = nullptr;
  int* maxLittleEnemies = nullptr;
  float* spawnCircleRadius = nullptr;
  float* spawnMeshRadius = nullptr;
  float* cooldownForLittleEnemies = nullptr;
  std::vector<Vec3>* spawnPoints = nullptr;
  bool* coolDownLittleEnemies = nullptr;
};

template <class B>
Summoner ViewOf(B* b) {
  if (!b) return {};
  return {b,
          &b->minLittleEnemies,
          &b->maxLittleEnemies,
          &b->spawnCircleRadius,
          &b->spawnMeshRadius,
          &b->cooldownForLittleEnemies,
          &b->spawnPoints,
          &b->coolDownLittleEnemies};
}

struct Kind {
  const char* name;
  const char* templateName;
  float circlingRadius;
  float strikeReach;
  int enemyPower;
  const char* travelState;
  // Sets "Run" again while travelling when another clip plays.
  bool keepsItsTravelClip;
};
const Kind kKinds[] = {
    {"Spider", "Boss_Spider", 3.5f, 3.0f, 30, "Walk", false},
    {"Alien", "Boss_Alien", 3.0f, 1.0f, 35, "Run", true},
};

class SummonerBossTest : public ::testing::Test {
 protected:
  void SetUp() override { Restart(); }
  void Restart(uint64_t seed = 11) {
    world_.reset();
    engine::EngineOptions o;
    o.seed = seed;
    world_ = std::make_unique<testing_support::GameWorld>(testing_support::InputScript{}, o);
    engine_ = &world_->engine();
    content_ = testing_support::GameContent();
  }
  void TearDown() override { world_.reset(); }

  engine::Scene& scene() { return engine_->scene(); }
  void StepSeconds(float s) { engine_->Step(static_cast<int>(s * 60.0f + 0.5f)); }

  // A character with health and no defense `distance` ahead (+z) of the origin.
  void PlaceHero(float distance) {
    stats_.health = 1000.0f;
    stats_.defense = 0.0f;
    hero_ = scene().BeginBuild("Player");
    hero_->tag = "Player";
    hero_->transform().SetPosition({0, 0, distance});
    health_ = hero_->AddComponent<game::PlayerController>();
    health_->playerStatsPersistent = &stats_;
    scene().EndBuild(*hero_);
  }
  // The boss from its template at `at`, not yet started.
  Summoner Create(const Kind& kind, Vec3 at = Vec3(0.0f)) {
    GameObject* o = content_->FindTemplate(kind.templateName)->Instantiate(scene(), at, engine::kIdentity);
    if (Summoner s = ViewOf(o->GetComponent<game::SpiderBoss>()); s.boss) return s;
    return ViewOf(o->GetComponent<game::AlienBoss>());
  }
  // The character `distance` away and the boss at the origin, started.
  Summoner Boss(const Kind& kind, float distance = 200.0f) {
    PlaceHero(distance);
    Summoner s = Create(kind);
    engine_->Step();
    return s;
  }
  template <class T>
  int Count(bool includeInactive) {
    std::vector<T*> found;
    for (GameObject* r : scene().Roots()) r->GetComponentsInChildren<T>(found, includeInactive);
    return static_cast<int>(found.size());
  }
  int LiveLittleEnemies() { return Count<game::LittleEnemyController>(false); }
  std::vector<game::CircleMeshGenerator*> Markers() {
    std::vector<game::CircleMeshGenerator*> markers;
    scene().FindObjectsOfType(markers);
    return markers;
  }
  // Steps until the boss starts a summon; the frames stepped, or -1 when none came in `seconds`.
  int FramesToSummon(const Summoner& s, float seconds) {
    for (int frame = 1; frame <= static_cast<int>(seconds * 60.0f); ++frame) {
      engine_->Step();
      if (s.boss->performing) return frame;
    }
    return -1;
  }

  std::unique_ptr<testing_support::GameWorld> world_;
  engine::Engine* engine_ = nullptr;
  const engine::Content* content_ = nullptr;
  game::PlayerStatsScriptable stats_;
  GameObject* hero_ = nullptr;
  game::PlayerController* health_ = nullptr;
};

TEST_F(SummonerBossTest, SetUpFromTheTemplate) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    Restart();
    Summoner s = Boss(kind);
    ASSERT_NE(s.boss, nullptr);
    EXPECT_EQ(s.boss->Character(), hero_);
    EXPECT_EQ(s.boss->originalHealth, s.boss->enemyHealth);
    EXPECT_EQ(s.boss->enemyPower, kind.enemyPower);
    EXPECT_FLOAT_EQ(s.boss->CirclingRadius(), kind.circlingRadius);
    EXPECT_TRUE(s.boss->move);
    EXPECT_FALSE(*s.coolDownLittleEnemies);
    EXPECT_EQ(std::string(s.boss->anim->CurrentStateName()), kind.travelState);
  }
}

// Many bosses arriving in the same frame draw their delays one after another from the game's
// stream: every delay is a whole 2, 3 or 4 seconds, and each of the three comes up.
TEST_F(SummonerBossTest, TheFirstSummonComesAWholeTwoThreeOrFourSecondsAfterArrival) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    Restart();
    PlaceHero(-500.0f);
    std::vector<Summoner> bosses;
    for (int i = 0; i < 24; ++i) bosses.push_back(Create(kind, Vec3(40.0f * static_cast<float>(i), 0.0f, 0.0f)));
    std::vector<int> startedAt(bosses.size(), -1);
    for (int frame = 1; frame <= 60 * 6; ++frame) {
      engine_->Step();
      for (size_t i = 0; i < bosses.size(); ++i) {
        if (startedAt[i] < 0 && bosses[i].boss->performing) startedAt[i] = frame;
      }
    }
    std::set<int> delays;
    for (int frame : startedAt) {
      ASSERT_GT(frame, 0) << "a boss never summoned within 6 s";
      // The bosses start in the first frame stepped.
      const double seconds = static_cast<double>(frame - 1) / 60.0;
      EXPECT_NEAR(seconds, std::round(seconds), 1.5 / 60.0);
      delays.insert(static_cast<int>(std::lround(seconds)));
    }
    EXPECT_EQ(delays, (std::set<int>{2, 3, 4}));
  }
}

TEST_F(SummonerBossTest, EachSummonMakesItsCountOfLittleEnemiesOnSizedMarkersThenTheCooldownRuns) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    Restart();
    Summoner s = Boss(kind);
    *s.minLittleEnemies = *s.maxLittleEnemies = 3;
    *s.spawnMeshRadius = 2.0f;  // not the marker template's own 1.2
    *s.cooldownForLittleEnemies = 4.0f;
    const int first = FramesToSummon(s, 5.0f);
    ASSERT_GT(first, 0);
    for (int summon = 0; summon < 2; ++summon) {
      SCOPED_TRACE(summon);
      EXPECT_TRUE(s.boss->agent->IsStopped());
      EXPECT_FALSE(*s.coolDownLittleEnemies);
      ASSERT_EQ(s.spawnPoints->size(), 3u);
      const std::vector<game::CircleMeshGenerator*> markers = Markers();
      ASSERT_EQ(markers.size(), 3u);
      for (const Vec3& point : *s.spawnPoints) {
        EXPECT_NEAR(engine::Distance(point, s.boss->transform().Position()), *s.spawnCircleRadius, 1e-3f);
        // Markers come from the spawn pool in its own order: each point has one lying on it.
        const auto on = std::find_if(markers.begin(), markers.end(), [&](const game::CircleMeshGenerator* m) {
          return engine::Distance(m->transform().Position(), point + Vec3(0, 0.1f, 0)) < 1e-4f;
        });
        ASSERT_NE(on, markers.end());
        EXPECT_NEAR(std::abs(glm::dot((*on)->transform().Forward(), Vec3(0, 1, 0))), 1.0f, 1e-4f);
        EXPECT_FLOAT_EQ((*on)->radius, 2.0f);
      }
      const int littlesBefore = LiveLittleEnemies();
      engine_->Step();
      EXPECT_EQ(std::string(s.boss->anim->CurrentStateName()), "Rage");
      StepSeconds(0.4f);
      EXPECT_EQ(LiveLittleEnemies(), littlesBefore);
      StepSeconds(0.1f);
      // Half a second on: one little enemy on each point, the boss travels and its cooldown runs.
      EXPECT_EQ(LiveLittleEnemies(), littlesBefore + 3);
      EXPECT_FALSE(s.boss->performing);
      EXPECT_TRUE(*s.coolDownLittleEnemies);
      EXPECT_FALSE(s.boss->agent->IsStopped());
      engine_->Step();
      EXPECT_EQ(std::string(s.boss->anim->CurrentStateName()), kind.travelState);
      // The sized markers remove themselves after their own second, not the template's 5.
      StepSeconds(0.6f);
      EXPECT_TRUE(Markers().empty());
      if (summon == 0) {
        // The next summon: the cooldown's 4 s after the little enemies came out, 68 frames were
        // stepped since this one started.
        const int next = FramesToSummon(s, 5.0f);
        ASSERT_GT(next, 0);
        EXPECT_NEAR((68 + next) / 60.0, 0.5 + 4.0, 2.5 / 60.0);
      }
    }
  }
}

TEST_F(SummonerBossTest, AtDeathEveryLittleEnemyThenAliveIsDeactivatedAndAPendingSummonNeverComes) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    Restart();
    Summoner s = Boss(kind);
    ASSERT_GT(FramesToSummon(s, 5.0f), 0);
    StepSeconds(0.6f);
    const int summoned = LiveLittleEnemies();
    EXPECT_GE(summoned, *s.minLittleEnemies);
    // Another boss's little robot is taken too.
    content_->FindTemplate("Little_Robot")->Instantiate(scene(), Vec3(-30, 0, 0), engine::kIdentity);
    engine_->Step();
    EXPECT_EQ(LiveLittleEnemies(), summoned + 1);
    s.boss->OnTakeDamage(1e9f, false);
    EXPECT_EQ(LiveLittleEnemies(), 0);
    // The boss's own go back to the spawn pool; the robot from no pool is gone after the frame.
    const int kept = Count<game::LittleEnemyController>(true);
    engine_->Step();
    EXPECT_EQ(Count<game::LittleEnemyController>(true), kept - 1);

    // Killed before its first summon: the delayed call finds it dead.
    Restart();
    Summoner early = Boss(kind);
    StepSeconds(1.0f);
    early.boss->OnTakeDamage(1e9f, false);
    EXPECT_EQ(FramesToSummon(early, 1.5f), -1);
    EXPECT_TRUE(Markers().empty());
    StepSeconds(4.0f);
    EXPECT_EQ(LiveLittleEnemies(), 0);
    EXPECT_TRUE(Markers().empty());
    EXPECT_EQ(scene().FindObjectOfType<game::BossEnemy>(), nullptr);
  }
}

// Where the chase turns into a strike (circling radius + strike reach) and where the strike's hit
// frame still lands (circling radius + 5).
TEST_F(SummonerBossTest, StrikesWithinItsReachAndHitsWithinFiveBeyondItsCircle) {
  for (const Kind& kind : kKinds) {
    const float reach = kind.circlingRadius + kind.strikeReach;
    const float hitReach = kind.circlingRadius + 5.0f;
    struct Row {
      float distance;
      bool strikes;
    };
    for (const Row& row : {Row{reach - 0.1f, true}, Row{reach + 0.1f, false}}) {
      SCOPED_TRACE(std::string(kind.name) + " at " + std::to_string(row.distance));
      Restart();
      Summoner s = Boss(kind, 40.0f);
      hero_->transform().SetPosition(s.boss->transform().Position() + Vec3(0, 0, row.distance));
      engine_->Step();
      EXPECT_EQ(s.boss->attack, row.strikes);
      EXPECT_EQ(s.boss->move, !row.strikes);
      engine_->Step();
      EXPECT_EQ(std::string(s.boss->anim->CurrentStateName()), row.strikes ? "Attack" : kind.travelState);
    }
    for (const Row& row : {Row{hitReach - 0.1f, true}, Row{hitReach + 0.1f, false}}) {
      SCOPED_TRACE(std::string(kind.name) + " hit at " + std::to_string(row.distance));
      Restart();
      Summoner s = Boss(kind, 40.0f);
      hero_->transform().SetPosition(s.boss->transform().Position() + Vec3(0, 0, row.distance));
      s.boss->OnAttackAnimationCallback();
      EXPECT_FLOAT_EQ(health_->playerStatsRuntime->health, row.strikes ? 1000.0f - kind.enemyPower : 1000.0f);
    }
  }
}

// While travelling, the alien sets "Run" again when another clip plays (a strike's clip still
// playing after the chase left it); the spider walks on in whatever clip plays.
TEST_F(SummonerBossTest, OnlyTheAlienKeepsItsTravelClipGoing) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    Restart();
    Summoner s = Boss(kind, 40.0f);
    ASSERT_TRUE(s.boss->move);
    s.boss->anim->SetTrigger("Attack");
    engine_->Step();
    ASSERT_EQ(std::string(s.boss->anim->CurrentStateName()), "Attack");
    StepSeconds(0.2f);
    EXPECT_TRUE(s.boss->move);
    EXPECT_FALSE(s.boss->attack);
    EXPECT_EQ(std::string(s.boss->anim->CurrentStateName()), kind.keepsItsTravelClip ? kind.travelState : "Attack");
  }
}

// An alien told a clip its machine never plays would set "Run" in every frame of its travel,
// restarting the run each time: it says so once and leaves the clip playing alone.
TEST_F(SummonerBossTest, AnAlienWithAForwardWalkClipItsMachineLacksSaysSoAndDoesNotRestartItsRun) {
  PlaceHero(40.0f);
  Summoner s = Create(kKinds[1]);
  auto* alien = static_cast<game::AlienBoss*>(s.boss);
  alien->forwardWalkClipName = "Alien_Walk";
  engine_->Step();
  world_->logs().ExpectContains("plays the clip \"Alien_Walk\" (forwardWalkClipName)");
  EXPECT_EQ(world_->logs().Count("forwardWalkClipName"), 1);
  StepSeconds(0.3f);
  EXPECT_EQ(std::string(alien->anim->CurrentStateName()), "Run");
  EXPECT_GT(alien->anim->StateTime(), 0.25f);
}

TEST_F(SummonerBossTest, ContentRefusesAFewestAboveTheMostLittleEnemies) {
  for (const char* type : {"SpiderBoss", "AlienBoss"}) {
    SCOPED_TRACE(type);
    std::map<std::string, std::string> files = {
        {"project.json", R"({"scenes": ["Empty"], "tags": ["Untagged"], "layers": ["Default"], "collisions": {}})"},
        {"scenes/Empty.json", R"({"objects": []})"},
        {"templates/Boss.json", std::string(R"({"components": [{"type": ")") + type +
                                    R"(", "enemyHealth": 10, "availableAttacks": ["LittleEnemiesSpawnAttack"],
           "minLittleEnemies": 4, "maxLittleEnemies": 3}]})"},
    };
    engine::Content c;
    EXPECT_FALSE(c.LoadFiles(files));
    std::ostringstream out;
    c.Problems().Print(out);
    EXPECT_NE(out.str().find("templates/Boss.json"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("/minLittleEnemies"), std::string::npos) << out.str();
  }
}

// The Level scene of each chapter: the clock run out brings that chapter's boss.
TEST_F(SummonerBossTest, EachChapterBringsItsOwnBoss) {
  struct Row {
    int chapter;
    const char* boss;
  };
  for (const Row& row : {Row{0, "Spider"}, Row{1, "Alien"}}) {
    SCOPED_TRACE(row.chapter);
    Restart(3);
    game::StoredValues::CurrentChapter.Write(engine_->settings(), row.chapter);
    world_->Load("Level");
    StepSeconds(8.0f);
    game::LevelManager* level = game::LevelManager::Instance.Get();
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(scene().FindObjectOfType<game::BossEnemy>(), nullptr);
    level->levelTimer = level->levelTimeToEnd - 0.01f;
    engine_->Step();
    game::SpiderBoss* spider = scene().FindObjectOfType<game::SpiderBoss>();
    game::AlienBoss* alien = scene().FindObjectOfType<game::AlienBoss>();
    EXPECT_EQ(spider != nullptr, std::string(row.boss) == "Spider");
    EXPECT_EQ(alien != nullptr, std::string(row.boss) == "Alien");
    EXPECT_EQ(scene().FindObjectOfType<game::GalaxyRobotBoss>(), nullptr);
    const Summoner s = spider ? ViewOf(spider) : ViewOf(alien);
    ASSERT_NE(s.boss, nullptr);
    // The fight goes on: the boss has summoned within its first 4 s.
    StepSeconds(4.6f);
    EXPECT_GE(static_cast<int>(s.spawnPoints->size()), *s.minLittleEnemies);
    EXPECT_TRUE(s.boss->performing || *s.coolDownLittleEnemies);
  }
}

}  // namespace
}  // namespace summoner_boss_test
