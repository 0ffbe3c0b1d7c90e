// The Level scene from the game's content, played headless with a scripted joystick: the drone
// drops the hero, the hero runs wide circles round the arena while both arms pick enemies in their
// sectors and fire, bullets kill enemies, enemies strike the hero, and the run ends at the hero's
// death or at the boss stage. Nothing may warn except what the level is known to say.

#include <gtest/gtest.h>

#include <vector>

#include "game/collectables/CollectableController.h"
#include "game/collectables/WeaponCollectableController.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/enemies/EnemyPool.h"
#include "game/enemies/ObjectPool.h"
#include "game/flow/EventManager.h"
#include "game/flow/LevelManager.h"
#include "game/player/PlayerController.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponUser.h"
#include "tests/support/GameWorld.h"

namespace weapon_test {
namespace {

// Counts the hub's landing and lose events and the clock's boss stage.
class RunRecorder : public engine::Component {
 public:
  void OnEnable() override {
    game::EventManager::OnCharacterLanded.Subscribe(engine::Handler<>::Of<&RunRecorder::Landed>(this));
    game::EventManager::OnLose.Subscribe(engine::Handler<>::Of<&RunRecorder::Lost>(this));
  }
  void OnStart() override {
    if (game::LevelManager* level = game::LevelManager::Instance.Get()) {
      level->BossStage.Subscribe(engine::Handler<>::Of<&RunRecorder::Boss>(this));
    }
  }
  void OnDisable() override {
    game::EventManager::OnCharacterLanded.Unsubscribe(engine::Handler<>::Of<&RunRecorder::Landed>(this));
    game::EventManager::OnLose.Unsubscribe(engine::Handler<>::Of<&RunRecorder::Lost>(this));
  }
  void Landed() {
    ++landings;
    landedAt = engine().time().Now();
  }
  void Lost() { ++loses; }
  void Boss() { ++bosses; }

  int landings = 0;
  int loses = 0;
  int bosses = 0;
  double landedAt = 0.0;
};

struct Figures {
  int shots = 0;
  int reloads = 0;
  int kills = 0;
  float healthLost = 0.0f;
  double endedAt = 0.0;
  int bulletsMade = 0;
  int effectsMade = 0;
};

class LevelPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    level_ =
        std::make_unique<testing_support::LevelWorld>([this](uint64_t, engine::InputFrame& f) { f.moveAxis = keys_; });
    engine_ = &level_->engine();
    logs_ = &level_->logs();
    // These runs measure the hands' weapons alone: without the skill chooser a level-up offers no
    // skill (and says so once), so every kill is a bullet's and the game never waits on a window.
    if (engine::GameObject* chooser = engine_->scene().Find("SkillController")) engine_->scene().Destroy(chooser);
    // Nor do the weapon stand's menu and the chests' windows stop the clock under a circling hero
    // (the layout with the stand is made in the level's first frame).
    engine_->Step();
    std::vector<game::WeaponCollectableController*> stands;
    engine_->scene().FindObjectsOfType(stands);
    for (game::WeaponCollectableController* stand : stands) engine_->scene().Destroy(&stand->gameObject());
    if (auto* chests = engine_->scene().FindObjectOfType<game::CollectableController>()) chests->SetEnabled(false);
    recorder_ = engine_->scene().CreateObject("RunRecorder")->AddComponent<RunRecorder>();
  }
  void TearDown() override {
    if (logs_->Contains("no SkillController in the scene")) {
      logs_->ExpectContains("PlayerController: no SkillController in the scene; level-ups offer no skills");
    }
    level_.reset();
  }

  // Plays until the hero dies, the boss stage comes or `maxSeconds` pass; `circle` steers the hero
  // round a circle of about 15 units (full deflection, turning 0.4 radians per second).
  Figures Play(bool circle, float maxSeconds) {
    Figures f;
    game::PlayerController* hero = game::PlayerController::Instance.Get();
    game::WeaponUser* user = hero ? hero->gameObject().GetComponent<game::WeaponUser>() : nullptr;
    EXPECT_NE(user, nullptr);
    if (!user) return f;
    int ammo[2] = {0, 0};
    bool reloading[2] = {false, false};
    const int frames = static_cast<int>(maxSeconds * 60.0f);
    const int losesBefore = recorder_->loses;
    for (int i = 0; i < frames && recorder_->loses == losesBefore && recorder_->bosses == 0; ++i) {
      const double t = engine_->time().Now() - recorder_->landedAt;
      keys_ = circle && recorder_->landings > 0
                  ? engine::Vec2(static_cast<float>(std::cos(t * 0.4)), static_cast<float>(std::sin(t * 0.4)))
                  : engine::Vec2(0.0f);
      engine_->Step();
      for (size_t h = 0; h < user->equippedWeapons.size() && h < 2; ++h) {
        const game::Weapon* w = user->equippedWeapons[h].Get();
        if (!w) continue;
        if (w->ammo < ammo[h]) f.shots += ammo[h] - w->ammo;
        if (w->Reloding() && !reloading[h]) ++f.reloads;
        ammo[h] = w->ammo;
        reloading[h] = w->Reloding();
      }
    }
    f.kills = game::LevelManager::Instance ? game::LevelManager::Instance->TotalKill() : 0;
    f.healthLost = hero->originalHealth - hero->Health();
    f.endedAt = engine_->time().Now();
    if (const game::ObjectPool* pool = user->bulletPool.Get()) {
      f.bulletsMade = pool->objectPool.Made();
      f.effectsMade = pool->explosionObjectPool.Made();
    }
    std::printf(
        "shots %d, reloads %d, kills %d, health lost %.0f, landed at %.1f s, ended at %.1f s, bullets made %d, "
        "hit effects made %d\n",
        f.shots, f.reloads, f.kills, f.healthLost, recorder_->landedAt, f.endedAt, f.bulletsMade, f.effectsMade);
    return f;
  }

  std::unique_ptr<testing_support::LevelWorld> level_;
  engine::Engine* engine_ = nullptr;
  testing_support::LogCapture* logs_ = nullptr;
  RunRecorder* recorder_ = nullptr;
  engine::Vec2 keys_{0.0f};
};

// Without the joystick the model keeps its facing, so only the arms' sectors ahead are defended.
TEST_F(LevelPlayTest, AHeroStandingStillFightsUntilTheCrowdKillsIt) {
  const Figures f = Play(false, 300.0f);
  EXPECT_EQ(recorder_->landings, 1);
  ASSERT_EQ(recorder_->loses, 1);
  EXPECT_EQ(logs_->Count("Character is dead"), 1);
  EXPECT_GT(f.kills, 0);
  EXPECT_GE(f.shots, 2 * f.kills);
  EXPECT_FLOAT_EQ(f.healthLost, game::PlayerController::Instance->originalHealth);
  // The weapons stop with the lose event.
  const Figures after = Play(false, 2.0f);
  EXPECT_EQ(after.shots, 0);
}

TEST_F(LevelPlayTest, AHeroRunningCirclesFightsFromTheDropToItsDeathOrTheBoss) {
  const Figures f = Play(true, 600.0f);
  EXPECT_EQ(recorder_->landings, 1);
  EXPECT_EQ(recorder_->loses + recorder_->bosses, 1);
  // A blind circle runs into the layout's rocks and crates now and then, and is caught there.
  EXPECT_GE(f.kills, 20);
  // Every kill takes at least two bullets, and most bullets find an enemy.
  EXPECT_GE(f.shots, 2 * f.kills);
  EXPECT_LE(f.shots, 6 * f.kills);
  EXPECT_GT(f.reloads, 0);
  // Every bullet and hit effect came back to its pool: neither pool had to grow.
  EXPECT_EQ(f.bulletsMade, 40);
  EXPECT_EQ(f.effectsMade, 30);
}

}  // namespace
}  // namespace weapon_test
