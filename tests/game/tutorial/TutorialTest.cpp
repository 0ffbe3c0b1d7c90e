// The Tutorial scene from the game's content, headless: the overlay hidden at the first touch with
// the hand still stroking under it, the skip button shown once after its delay, skipping and the
// extraction zone storing "Tutorial" = 1 before the next scene loads, the drone's drop at its whole
// drop point and its fly-away marking the level won, the scripted enemies (a shot patroller chases
// at full speed, a strike lands only while attacking) and the tesla lesson (the listed enemies
// charge, the wall sinks).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/nav/DestinationSetter.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "game/flow/EventManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/StoredValues.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerMovement.h"
#include "game/records/PlayerStatsScriptable.h"
#include "game/tutorial/ExtractPointTrigger.h"
#include "game/tutorial/TeslaTutorial.h"
#include "game/tutorial/TutorialDrone.h"
#include "game/tutorial/TutorialEnemy.h"
#include "game/tutorial/TutorialMovement.h"
#include "game/weapons/TeslaTowerController.h"
#include "tests/support/GameWorld.h"

namespace tutorial_test {
namespace {

namespace StoredValues = game::StoredValues;
using engine::Vec3;

// Notes whether the level counted as won when OnWinEnd was raised.
class WinEndProbe : public engine::Component {
 public:
  int raised = 0;
  bool wonThen = false;
  void OnStart() override { Listen(game::EventManager::OnWinEnd, engine::Handler<>::Of<&WinEndProbe::Heard>(this)); }
  void Heard() {
    ++raised;
    const game::GameManager* session = game::GameManager::instance.Get();
    wonThen = session && session->didWin;
  }
};

class TutorialTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_NE(testing_support::GameContent(), nullptr); }

  // The Tutorial scene, with a finger that touches the screen from frame `touchFrame` (never if 0).
  void Boot(uint64_t touchFrame = 0) {
    world = std::make_unique<testing_support::GameWorld>([touchFrame](uint64_t frame, engine::InputFrame& f) {
      f.pointerPressed = touchFrame != 0 && frame >= touchFrame && frame < touchFrame + 3;
      f.pointerPosition = engine::Vec2(540.0f, 400.0f);
    });
    world->Load("Tutorial");
  }
  engine::Engine& engine() { return world->engine(); }
  engine::GameObject* Find(std::string_view path) { return engine().scene().Find(path); }
  template <class T>
  T* Get(std::string_view path) {
    engine::GameObject* o = Find(path);
    return o ? o->GetComponent<T>() : nullptr;
  }
  engine::GameObject* HeroAnywhere() {
    game::PlayerController* p = game::PlayerController::Instance.Get();
    return p ? &p->gameObject() : nullptr;
  }
  // Steps until the drone has dropped the hero and it has landed.
  void Land() {
    for (int i = 0; i < 60 * 8; ++i) {
      engine().Step();
      game::PlayerMovement* m = HeroAnywhere() ? HeroAnywhere()->GetComponent<game::PlayerMovement>() : nullptr;
      if (m && m->CanMove()) return;
    }
    FAIL() << "the hero never landed";
  }
  void StepSeconds(float s) { world->StepSeconds(s); }

  std::unique_ptr<testing_support::GameWorld> world;
};

struct OverlayCase {
  const char* name;
  uint64_t touchFrame;
};

class TutorialOverlayTest : public TutorialTest, public ::testing::WithParamInterface<OverlayCase> {};

TEST_P(TutorialOverlayTest, HidesAtTheFirstTouchAndShowsTheSkipButtonOnceAfterItsDelay) {
  Boot(GetParam().touchFrame);
  auto* overlay = Get<game::TutorialMovement>("TutorialOverlay");
  ASSERT_NE(overlay, nullptr);
  engine::GameObject* canvas = overlay->tutorialCanvas.Get();
  engine::GameObject* hand = overlay->hand.Get();
  engine::GameObject* skip = overlay->skipButton.Get();
  ASSERT_TRUE(canvas && hand && skip);
  const float up = overlay->handUpTarget->transform().Position().y;
  const float down = overlay->handDownTarget->transform().Position().y;
  ASSERT_NE(up, down);

  float lowest = 1e9f, highest = -1e9f;
  std::vector<float> afterTouch;
  for (int frame = 1; frame <= 60 * 6 + 12; ++frame) {
    engine().Step();
    const float y = hand->transform().Position().y;
    lowest = std::min(lowest, y);
    highest = std::max(highest, y);
    const uint64_t touch = GetParam().touchFrame;
    const bool touched = touch != 0 && static_cast<uint64_t>(frame) > touch + 1;
    // (The frame of the touch itself is left out: the script and the loop may count from 0 or 1.)
    if (touch == 0 || static_cast<uint64_t>(frame) + 1 < touch || touched) {
      EXPECT_EQ(canvas->ActiveSelf(), !touched) << "frame " << frame;
    }
    if (touched) afterTouch.push_back(y);
    // The delay counts game time, touch or no touch.
    const float t = static_cast<float>(frame) / 60.0f;
    if (t < overlay->enableSkipButtonAfterXSec - 0.05f) {
      EXPECT_FALSE(skip->ActiveSelf()) << "frame " << frame;
    }
  }
  EXPECT_TRUE(skip->ActiveSelf());
  EXPECT_TRUE(overlay->skipButtonEnabled);
  // The hand strokes the whole way between its two points, and on under the hidden overlay.
  EXPECT_NEAR(lowest, std::min(up, down), 1e-3f);
  EXPECT_NEAR(highest, std::max(up, down), 1e-3f);
  if (!afterTouch.empty()) {
    EXPECT_NE(*std::min_element(afterTouch.begin(), afterTouch.end()),
              *std::max_element(afterTouch.begin(), afterTouch.end()));
  }
  // Shown once: hidden again, it stays hidden.
  skip->SetActive(false);
  StepSeconds(2.0f);
  EXPECT_FALSE(skip->ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Touches, TutorialOverlayTest,
                         ::testing::Values(OverlayCase{"NoTouch", 0}, OverlayCase{"TouchAtOneSecond", 60}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(TutorialTest, SkippingStoresTheTutorialDoneBeforeTheMainMenuLoads) {
  Boot();
  StepSeconds(0.1f);
  auto* overlay = Get<game::TutorialMovement>("TutorialOverlay");
  ASSERT_NE(overlay, nullptr);
  overlay->OnClickSkipButton();
  EXPECT_EQ(StoredValues::Tutorial.Read(engine().settings()), 1);
  EXPECT_EQ(engine().scenes().ActiveName(), "Tutorial");
  engine().Step();
  EXPECT_EQ(engine().scenes().ActiveName(), "MainMenu");
}

TEST_F(TutorialTest, TheDroneDropsTheHeroAtItsWholeDropPointAndItsFlyAwayWinsTheLevel) {
  Boot();
  auto* drone = Get<game::TutorialDrone>("TutorialDrone");
  ASSERT_NE(drone, nullptr);
  drone->targetPosition = Vec3(3.0f, 6.0f, -35.0f);  // off the drone's own line
  Land();
  engine::GameObject* hero = HeroAnywhere();
  ASSERT_NE(hero, nullptr);
  EXPECT_NEAR(hero->transform().Position().x, 3.0f, 0.15f);
  EXPECT_NEAR(hero->transform().Position().z, -35.0f, 0.15f);
  EXPECT_NEAR(hero->transform().Position().y, 0.0f, 1e-3f);

  auto* probe = engine().scene().CreateObject("Probe")->AddComponent<WinEndProbe>();
  ASSERT_FALSE(game::GameManager::instance->didWin);
  // The drone comes back for the hero (switched on again here: it is off after its climb).
  StepSeconds(3.0f);
  ASSERT_FALSE(drone->gameObject().ActiveSelf());
  drone->gameObject().SetActive(true);
  drone->EnableDroneToTakePlayer();
  StepSeconds(10.0f);
  EXPECT_TRUE(drone->flyAway);
  EXPECT_EQ(probe->raised, 1);
  EXPECT_TRUE(probe->wonThen);
}

TEST_F(TutorialTest, TheExtractionZoneStopsTheHeroAndEndsTheTutorialOneSecondLater) {
  Boot();
  Land();
  engine::GameObject* hero = HeroAnywhere();
  engine::GameObject* zone = Find("ExtractPoint");
  ASSERT_TRUE(hero && zone);
  EXPECT_EQ(StoredValues::Tutorial.Read(engine().settings()), 0);
  hero->transform().SetPosition(zone->transform().Position());
  engine().Step(3);
  EXPECT_FALSE(hero->GetComponent<game::PlayerMovement>()->CanMove());
  EXPECT_TRUE(Get<game::TutorialDrone>("TutorialDrone")->goToPlayer);
  StepSeconds(0.85f);
  EXPECT_EQ(engine().scenes().ActiveName(), "Tutorial");
  EXPECT_EQ(StoredValues::Tutorial.Read(engine().settings()), 0);
  StepSeconds(0.2f);
  EXPECT_EQ(StoredValues::Tutorial.Read(engine().settings()), 1);
  EXPECT_EQ(engine().scenes().ActiveName(), "MainMenu");
}

TEST_F(TutorialTest, AShotPatrollerStopsPatrollingAndChasesTheHeroAtFullSpeed) {
  Boot();
  Land();
  auto* enemy = Get<game::TutorialEnemy>("TutorialEnemies/PatrolEnemy0");
  ASSERT_NE(enemy, nullptr);
  engine::NavMeshAgent* agent = enemy->agent.Get();
  ASSERT_NE(agent, nullptr);
  EXPECT_TRUE(enemy->patrol);
  EXPECT_FLOAT_EQ(agent->Speed(), 1.5f);  // half the template's 3
  engine::DestinationSetter* setter = enemy->destinationSetter.Get();
  ASSERT_TRUE(setter && setter->IsActiveAndEnabled());
  const engine::GameObject* point = setter->Target();
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->transform().Parent()->gameObject().name, "PatrolPoints");

  enemy->OnTakeDamage(10.0f, false);
  EXPECT_FALSE(enemy->patrol);
  EXPECT_TRUE(enemy->move);
  EXPECT_FLOAT_EQ(agent->Speed(), 3.0f);
  EXPECT_EQ(setter->Target(), HeroAnywhere());
  EXPECT_FLOAT_EQ(enemy->enemyHealth, 50.0f);
  // A later hit does not double the speed again.
  enemy->OnTakeDamage(10.0f, false);
  EXPECT_FLOAT_EQ(agent->Speed(), 3.0f);
  const float before = engine::Distance(enemy->transform().Position(), HeroAnywhere()->transform().Position());
  StepSeconds(2.0f);
  const float after = engine::Distance(enemy->transform().Position(), HeroAnywhere()->transform().Position());
  EXPECT_LT(after, before - 4.0f);
}

TEST_F(TutorialTest, AStrikeLandsOnlyWhileTheEnemyIsStillAttacking) {
  Boot();
  Land();
  auto* enemy = Get<game::TutorialEnemy>("TutorialEnemies/RangeEnemy1");
  game::PlayerController* hero = game::PlayerController::Instance.Get();
  ASSERT_TRUE(enemy && hero);
  const float health = hero->playerStatsRuntime->health;
  enemy->attack = false;
  enemy->OnAttackAnimationCallback();
  EXPECT_EQ(hero->playerStatsRuntime->health, health);
  enemy->attack = true;
  enemy->OnAttackAnimationCallback();
  const float d = std::max(enemy->enemyPower - hero->playerStatsRuntime->defense, 1.0f);
  EXPECT_FLOAT_EQ(hero->playerStatsRuntime->health, health - d);
  // A frame with the enemy away from its destination ends the attack.
  enemy->EnableAttackMode();
  engine().Step(2);
  EXPECT_FALSE(enemy->attack);
}

TEST_F(TutorialTest, AKillDropsABallAndTheEnemyRemovesItselfAtTheEndOfItsDeath) {
  Boot();
  Land();
  auto* enemy = Get<game::TutorialEnemy>("TutorialEnemies/RangeEnemy0");
  ASSERT_NE(enemy, nullptr);
  engine::Ref<engine::GameObject> body(&enemy->gameObject());
  enemy->OnTakeDamage(1000.0f, false);
  EXPECT_TRUE(enemy->dead);
  EXPECT_EQ(enemy->enemyHealth, 0.0f);
  EXPECT_FALSE(enemy->col->Enabled());
  EXPECT_TRUE(enemy->deathSprite->ActiveSelf());
  engine::GameObject* items = Find("CollectableController/CollectableItems");
  StepSeconds(0.2f);
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(items->transform().ChildCount(), 1);
  enemy->OnTakeDamage(10.0f, false);  // ignored when dead
  StepSeconds(1.5f);
  EXPECT_EQ(body.Get(), nullptr);
}

TEST_F(TutorialTest, APoweredTowerSendsTheListedEnemiesAndSinksTheWall) {
  Boot();
  Land();
  auto* lesson = Get<game::TeslaTutorial>("TeslaLesson");
  ASSERT_NE(lesson, nullptr);
  ASSERT_EQ(lesson->enemiesToActivate.size(), 4u);
  for (const auto& e : lesson->enemiesToActivate) {
    EXPECT_FALSE(e->move);
    EXPECT_FALSE(e->col->Enabled());
  }
  engine::GameObject* wall = lesson->obstacleWall.Get();
  ASSERT_NE(wall, nullptr);
  StepSeconds(1.0f);
  EXPECT_EQ(wall->transform().Position().y, 0.0f);
  EXPECT_TRUE(lesson->Enabled());

  lesson->teslaTower->activated = true;
  engine().Step();
  EXPECT_FALSE(lesson->Enabled());
  for (const auto& e : lesson->enemiesToActivate) {
    EXPECT_TRUE(e->move);
    EXPECT_TRUE(e->col->Enabled());
    EXPECT_EQ(e->destinationSetter->Target(), HeroAnywhere());
  }
  StepSeconds(0.25f);
  EXPECT_NEAR(wall->transform().Position().y, game::TeslaTutorial::kWallSunkY, 1e-4f);
}

}  // namespace
}  // namespace tutorial_test
