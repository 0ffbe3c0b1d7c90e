// The hub from the game's own content: the planet's figures and markers for the stored chapter,
// the start zone's ring and the drone's call up to the level's load, the upgrade panel's prices
// and purchases, and the chapter the level plays whichever way it is started.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/anim/Animator.h"
#include "engine/core/render/Renderers.h"
#include "engine/core/ui/Button.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/Slider.h"
#include "engine/core/ui/Text.h"
#include "game/collectables/CoinManager.h"
#include "game/enemies/MiniBossController.h"
#include "game/flow/LevelDataKeeper.h"
#include "game/flow/LevelGenerator.h"
#include "game/flow/StoredValues.h"
#include "game/menu/CurrentLevelIndicator.h"
#include "game/menu/MainMenuCharacterUpgradeController.h"
#include "game/menu/StartAreaController.h"
#include "game/player/Drone.h"
#include "game/player/PlayerController.h"
#include "game/records/LevelDatas.h"
#include "game/records/PlayerStatsScriptable.h"
#include "game/records/StoredUpgrades.h"
#include "tests/support/GameWorld.h"

namespace StoredValues = game::StoredValues;

namespace {

const engine::Color kGrey{0.6f, 0.6f, 0.6f, 1.0f};
const engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
const engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(testing_support::GameContent(), nullptr);
    world =
        std::make_unique<testing_support::GameWorld>([this](uint64_t, engine::InputFrame& f) { f.moveAxis = keys; });
  }
  void TearDown() override {
    // The content (and its player-stats record) is shared by every test of the program.
    if (stats) *stats = savedStats;
    world.reset();
  }
  engine::Engine& Engine() { return world->engine(); }
  // An object by its path from a root, shown or hidden.
  engine::GameObject* Find(std::string_view path) {
    const size_t slash = path.find('/');
    const std::string_view root = path.substr(0, slash);
    for (engine::GameObject* r : Engine().scene().Roots()) {
      if (r->name != root) continue;
      if (slash == std::string_view::npos) return r;
      engine::Transform* t = r->transform().Find(path.substr(slash + 1));
      return t ? &t->gameObject() : nullptr;
    }
    return nullptr;
  }
  void Step(float seconds) { world->StepSeconds(seconds); }

  // The hub, with the stored values set first.
  void OpenHub(int chapter = -1, int coins = 0) {
    if (chapter >= 0) StoredValues::CurrentChapter.Write(Engine().settings(), chapter);
    StoredValues::TotalCoin.Write(Engine().settings(), coins);
    world->Load("MainMenu");
    Step(0.05f);
    upgrades = Find("UpgradeArea")->GetComponent<game::MainMenuCharacterUpgradeController>();
    stats = upgrades->playerStats;
    savedStats = *stats;
  }
  // The hero placed at a point of the ground (the zones see it at the next physics step).
  void PutHero(engine::Vec3 p) { Find("CharacterHolder/MenuPlayer")->transform().SetPosition(p); }
  engine::Vec3 Zone(std::string_view name) { return Find(name)->transform().Position(); }
  engine::Vec3 Away() { return engine::Vec3(0.0f, 0.0f, -5.0f); }
  // How many times the log said `line`.
  int Said(std::string_view line) {
    int n = 0;
    for (const std::string& l : world->logs().Infos()) n += l == line;
    return n;
  }

  engine::Color Marker(int i) {
    return Find("CurrentLevelIndicator/Marker" + std::to_string(i))
        ->GetComponentInChildren<engine::SpriteRenderer>()
        ->color;
  }

  std::unique_ptr<testing_support::GameWorld> world;
  game::MainMenuCharacterUpgradeController* upgrades = nullptr;
  game::PlayerStatsScriptable* stats = nullptr;
  game::PlayerStatsScriptable savedStats;
  // The keyboard's (or gamepad's) move axis.
  engine::Vec2 keys{0.0f};
};

TEST_F(MenuTest, TheKeysWalkTheHubsHeroThroughTheJoystickUntilTheUpgradePanelHidesIt) {
  OpenHub();
  engine::GameObject* hero = Find("CharacterHolder/MenuPlayer");
  const engine::Vec3 start = hero->transform().Position();
  // Left and up the screen: toward the upgrade zone.
  keys = engine::Vec2(-0.8f, 0.6f);
  Step(0.5f);
  const engine::Vec3 moved = hero->transform().Position();
  EXPECT_LT(moved.x, start.x - 1.0f);
  EXPECT_GT(moved.z, start.z + 0.8f);
  keys = engine::Vec2(0.0f);
  PutHero(Zone("UpgradeArea"));
  Step(upgrades->waitTime + 0.2f);
  ASSERT_TRUE(Find("MenuCanvas/CharacterUpgradePanel")->ActiveSelf());
  // With the joystick hidden the keys move nothing.
  const engine::Vec3 held = hero->transform().Position();
  keys = engine::Vec2(1.0f, 0.0f);
  Step(0.5f);
  EXPECT_NEAR(hero->transform().Position().x, held.x, 0.01f);
}

TEST_F(MenuTest, ThePlanetShowsBeatenChaptersDeadOnRedMarkersAndTheCurrentOneGreen) {
  struct Case {
    int stored;  // -1: never stored
    int chapter;
  };
  for (const Case c : {Case{-1, 0}, Case{0, 0}, Case{2, 2}, Case{4, 4}}) {
    SCOPED_TRACE("stored chapter " + std::to_string(c.stored));
    TearDown();
    SetUp();
    OpenHub(c.stored);
    Step(0.5f);
    auto* indicator = game::CurrentLevelIndicator::Instance.Get();
    ASSERT_NE(indicator, nullptr);
    ASSERT_EQ(indicator->spawnedMiniBosses.size(), 5u);
    EXPECT_NE(Find("PlanetAnchor/Planet_Menu"), nullptr);
    for (int i = 0; i < 5; ++i) {
      auto* figure = indicator->spawnedMiniBosses[static_cast<size_t>(i)].Get();
      ASSERT_NE(figure, nullptr);
      EXPECT_EQ(figure->transform().Parent(), &Find("CurrentLevelIndicator/Marker" + std::to_string(i))->transform());
      EXPECT_EQ(figure->anim.Get()->CurrentStateName(), i < c.chapter ? "Dead" : "Idle") << "figure " << i;
      const engine::Color expected = i < c.chapter ? kRed : i == c.chapter ? kGreen : kGrey;
      EXPECT_EQ(Marker(i), expected) << "marker " << i;
    }
    EXPECT_EQ(game::LevelDataKeeper::Instance->LevelDatas()->levelInfos[0].currentChapter, c.chapter);
  }
}

TEST_F(MenuTest, TooFewChapterMarkersAreReportedAndTheFiguresThatHaveOneStillShow) {
  StoredValues::CurrentChapter.Write(Engine().settings(), 3);
  world->Load("MainMenu");
  auto* indicator = Find("CurrentLevelIndicator")->GetComponent<game::CurrentLevelIndicator>();
  indicator->miniBossesTransforms.resize(2);
  Step(0.1f);
  world->logs().Expect(
      "CurrentLevelIndicator: 2 chapter markers for 5 chapters; miniBossesTransforms needs one per miniBosses entry");
  world->logs().Expect("CurrentLevelIndicator: the stored \"CurrentChapter\" 3 has no chapter marker (there are 2)");
  ASSERT_EQ(indicator->spawnedMiniBosses.size(), 2u);
  EXPECT_EQ(Marker(0), kRed);
  EXPECT_EQ(Marker(1), kRed);
}

TEST_F(MenuTest, TheStartRingEmptiesWhenTheHeroStepsOutAndTheLevelLoadsAboutTwoAndAHalfSecondsAfterTheCall) {
  OpenHub();
  auto* start = Find("StartArea")->GetComponent<game::StartAreaController>();
  auto* ring = start->fillImage.Get();
  ASSERT_NE(ring, nullptr);
  PutHero(Zone("StartArea"));
  // 90 % of the wait, then out: the ring and the timer empty and nothing is called.
  Step(0.9f * start->waitTime);
  EXPECT_TRUE(start->characterIsIn);
  EXPECT_NEAR(ring->FillAmount(), 0.9f, 0.03f);
  PutHero(Away());
  Step(0.1f);
  EXPECT_FALSE(start->characterIsIn);
  EXPECT_EQ(start->waitTimer, 0.0f);
  EXPECT_EQ(ring->FillAmount(), 0.0f);
  EXPECT_FALSE(start->droneOnTheWay);
  // Back in: the ring starts again from empty.
  PutHero(Zone("StartArea"));
  Step(0.5f * start->waitTime);
  EXPECT_NEAR(ring->FillAmount(), 0.5f, 0.05f);
  EXPECT_FALSE(start->droneOnTheWay);

  double calledAt = -1.0, loadedAt = -1.0;
  for (int frame = 0; frame < 600 && loadedAt < 0.0; ++frame) {
    Engine().Step();
    if (calledAt < 0.0 && game::LevelDataKeeper::Instance.Get() && start->droneOnTheWay) {
      calledAt = Engine().time().Now();
      EXPECT_TRUE(Find("TransportDrone")->GetComponent<game::Drone>()->goToPlayerHead);
      EXPECT_FALSE(Find("JoystickCanvas")->ActiveSelf());
      EXPECT_TRUE(Find("MenuCanvas/BattleVSPanel")->ActiveSelf());
      EXPECT_TRUE(Find("MenuCanvas/BattleVSPanel/BottomPart/Boss0")->ActiveSelf());
      EXPECT_EQ(Find("CharacterHolder/MenuPlayer/Model")->GetComponent<engine::Animator>()->CurrentStateName(), "Hang");
    }
    if (Engine().scenes().ActiveName() == "Level") loadedAt = Engine().time().Now();
  }
  ASSERT_GE(calledAt, 0.0);
  ASSERT_GE(loadedAt, 0.0);
  EXPECT_NEAR(loadedAt - calledAt, 2.5, 0.05);
}

TEST_F(MenuTest, ThePanelOpensOncePerVisitAndSaysSo) {
  OpenHub();
  PutHero(Zone("UpgradeArea"));
  Step(upgrades->waitTime + 0.2f);
  EXPECT_EQ(Said("Character upgrade menu has been opened."), 1);
  EXPECT_TRUE(upgrades->characterInMenu);
  EXPECT_TRUE(Find("MenuCanvas/CharacterUpgradePanel")->ActiveSelf());
  EXPECT_TRUE(Find("MenuCanvas/CoinStatusObject")->ActiveSelf());
  EXPECT_FALSE(Find("JoystickCanvas")->ActiveSelf());
  ASSERT_TRUE(Find("MenuCanvas/CharacterUpgradePanel/CloseButton")->GetComponent<engine::Button>()->Click());
  EXPECT_EQ(Said("Character upgrade menu has been closed."), 1);
  EXPECT_FALSE(Find("MenuCanvas/CharacterUpgradePanel")->ActiveSelf());
  EXPECT_TRUE(Find("JoystickCanvas")->ActiveSelf());
  // Standing on in the zone opens nothing more; leaving and coming back does.
  Step(2.0f * upgrades->waitTime);
  EXPECT_FALSE(Find("MenuCanvas/CharacterUpgradePanel")->ActiveSelf());
  PutHero(Away());
  Step(0.1f);
  EXPECT_FALSE(upgrades->characterInMenu);
  PutHero(Zone("UpgradeArea"));
  Step(upgrades->waitTime + 0.2f);
  EXPECT_EQ(Said("Character upgrade menu has been opened."), 2);
  EXPECT_TRUE(Find("MenuCanvas/CharacterUpgradePanel")->ActiveSelf());
}

struct Row {
  const char* name;
  engine::Button* button;
  engine::Text* label;
  engine::Slider* bar;
};

TEST_F(MenuTest, PricesComeFromTheStatsLevelAndAPurchasePaysRaisesAndRepricesEveryButton) {
  OpenHub(-1, 250);
  stats->upgradeCosts = {100, 200, 400};
  for (int* max : {&stats->maxHealthLevel, &stats->maxDamageLevel, &stats->maxDefenseLevel, &stats->maxCriticLevel}) {
    *max = 3;
  }
  const float health = stats->health;
  auto row = [this](const char* name) {
    const std::string base = std::string("MenuCanvas/CharacterUpgradePanel/") + name + "Row/";
    return Row{name, Find(base + "UpgradeButton")->GetComponent<engine::Button>(),
               Find(base + "UpgradeButton/Label")->GetComponent<engine::Text>(),
               Find(base + "Bar")->GetComponent<engine::Slider>()};
  };
  const Row rows[] = {row("Health"), row("Damage"), row("Defense"), row("Critical")};
  upgrades->OpencharacterUpgradePanel();
  Step(0.15f);
  for (const Row& r : rows) {
    EXPECT_EQ(r.label->GetText(), "UPGRADE\n100") << r.name;
    EXPECT_TRUE(r.button->IsInteractable()) << r.name;
  }
  // The damage bar starts at 0.75 and tops at the record's maximum.
  EXPECT_EQ(rows[1].bar->MinValue(), 0.75f);
  EXPECT_EQ(rows[1].bar->MaxValue(), stats->maxDamage);
  EXPECT_FLOAT_EQ(rows[1].bar->Value(), stats->damageMultiplier);

  ASSERT_TRUE(rows[0].button->Click());
  EXPECT_EQ(stats->health, health + 40.0f);
  EXPECT_EQ(stats->healthLevel, 1);
  EXPECT_EQ(rows[0].bar->Value(), health + 40.0f);
  EXPECT_EQ(game::CoinManager::Instance->TotalCoin(), 150);
  EXPECT_EQ(StoredValues::TotalCoin.Read(Engine().settings()), 150);
  EXPECT_EQ(Find("MenuCanvas/CoinStatusObject/CoinText")->GetComponent<engine::Text>()->GetText(), "150");
  EXPECT_EQ(rows[0].label->GetText(), "UPGRADE\n200");
  EXPECT_FALSE(rows[0].button->IsInteractable());
  for (const Row& r : {rows[1], rows[2], rows[3]}) {
    EXPECT_EQ(r.label->GetText(), "UPGRADE\n100") << r.name;
    EXPECT_TRUE(r.button->IsInteractable()) << r.name;
  }
  // A call that comes past a disabled button buys nothing on credit.
  upgrades->OnClickHealthUpgradeButton();
  EXPECT_EQ(stats->healthLevel, 1);
  EXPECT_EQ(game::CoinManager::Instance->TotalCoin(), 150);

  // Each stat steps by its own amount.
  ASSERT_TRUE(rows[1].button->Click());
  EXPECT_FLOAT_EQ(stats->damageMultiplier, savedStats.damageMultiplier + 0.1f);
  // Coins that come while the panel is open count from its next refresh.
  game::CoinManager::Instance->AddCoin(200);
  EXPECT_FALSE(rows[2].button->IsInteractable());
  upgrades->InitSliderValues();
  ASSERT_TRUE(rows[2].button->Click());
  EXPECT_FLOAT_EQ(stats->defense, savedStats.defense + 4.0f);
  ASSERT_TRUE(rows[3].button->Click());
  EXPECT_FLOAT_EQ(stats->criticalDamage, savedStats.criticalDamage + 0.16f);
  EXPECT_EQ(game::CoinManager::Instance->TotalCoin(), 50);
}

TEST_F(MenuTest, AtTheEndOfThePricesTheButtonSaysMaxAndAStatAtItsMaximumBuysNothing) {
  OpenHub(-1, 1000);
  stats->upgradeCosts = {100, 200, 400};
  // Health has had all three prices; damage stops at level 2 of its own.
  stats->healthLevel = 3;
  stats->maxHealthLevel = 3;
  stats->damageLevel = 2;
  stats->maxDamageLevel = 2;
  const float damage = stats->damageMultiplier;
  upgrades->OpencharacterUpgradePanel();
  Step(0.15f);
  const std::string panel = "MenuCanvas/CharacterUpgradePanel/";
  auto* health = Find(panel + "HealthRow/UpgradeButton")->GetComponent<engine::Button>();
  EXPECT_EQ(Find(panel + "HealthRow/UpgradeButton/Label")->GetComponent<engine::Text>()->GetText(), "MAX");
  EXPECT_FALSE(Find(panel + "HealthRow/UpgradeButton/CoinIcon")->ActiveSelf());
  EXPECT_FALSE(health->IsInteractable());
  EXPECT_FALSE(health->Click());
  upgrades->OnClickHealthUpgradeButton();
  EXPECT_EQ(stats->healthLevel, 3);

  auto* damageButton = Find(panel + "DamageRow/UpgradeButton")->GetComponent<engine::Button>();
  EXPECT_EQ(Find(panel + "DamageRow/UpgradeButton/Label")->GetComponent<engine::Text>()->GetText(), "UPGRADE\n400");
  EXPECT_TRUE(damageButton->IsInteractable());
  EXPECT_TRUE(damageButton->Click());
  EXPECT_EQ(stats->damageLevel, 2);
  EXPECT_EQ(stats->damageMultiplier, damage);
  EXPECT_EQ(game::CoinManager::Instance->TotalCoin(), 1000);
}

// Coins paid for an upgrade are stored, so the upgrade is too: the next launch loads the record as
// the content has it and raises it to the stored levels, in the hub and in a level started directly.
TEST_F(MenuTest, BoughtUpgradesOutliveTheProgramAndRaiseAFreshRecordOnce) {
  OpenHub(-1, 1000);
  upgrades->OpencharacterUpgradePanel();
  Step(0.15f);
  upgrades->OnClickHealthUpgradeButton();
  upgrades->OnClickHealthUpgradeButton();
  upgrades->OnClickDefenseUpgradeButton();
  const engine::Settings& settings = Engine().settings();
  EXPECT_EQ(StoredValues::HealthLevel.Read(settings), 2);
  EXPECT_EQ(StoredValues::DefenseLevel.Read(settings), 1);
  EXPECT_EQ(StoredValues::DamageLevel.Read(settings), 0);
  EXPECT_EQ(StoredValues::CriticLevel.Read(settings), 0);

  game::PlayerStatsScriptable fresh = savedStats;
  game::ApplyStoredUpgrades(fresh, settings);
  EXPECT_EQ(fresh.healthLevel, 2);
  EXPECT_FLOAT_EQ(fresh.health, savedStats.health + 80.0f);
  EXPECT_EQ(fresh.defenseLevel, 1);
  EXPECT_FLOAT_EQ(fresh.defense, savedStats.defense + 4.0f);
  EXPECT_FLOAT_EQ(fresh.damageMultiplier, savedStats.damageMultiplier);
  // Applied again (the hub, then the level), nothing more is added.
  game::ApplyStoredUpgrades(fresh, settings);
  EXPECT_FLOAT_EQ(fresh.health, savedStats.health + 80.0f);
  // A stored level past the record's maximum (a shortened table) stops at the maximum.
  StoredValues::CriticLevel.Write(Engine().settings(), 99);
  game::ApplyStoredUpgrades(fresh, settings);
  EXPECT_EQ(fresh.criticLevel, savedStats.maxCriticLevel);
  EXPECT_NEAR(fresh.criticalDamage, savedStats.criticalDamage + 0.16f * savedStats.maxCriticLevel, 1e-4f);
  StoredValues::CriticLevel.Write(Engine().settings(), 0);

  // A level entered first thing after a launch starts the hero with the stored health.
  *stats = savedStats;
  world->Load("Level");
  Step(0.05f);
  ASSERT_NE(game::PlayerController::Instance.Get(), nullptr);
  EXPECT_EQ(stats->healthLevel, 2);
  EXPECT_FLOAT_EQ(game::PlayerController::Instance->playerStatsRuntime->health, savedStats.health + 80.0f);
}

TEST_F(MenuTest, TheLevelsBossChapterAndLayoutChapterAgreeFromTheHubAndWhenStartedDirectly) {
  for (const bool fromHub : {true, false}) {
    SCOPED_TRACE(fromHub ? "from the hub" : "started directly");
    TearDown();
    SetUp();
    game::LevelDatas* data = nullptr;
    if (fromHub) {
      OpenHub(3);
      data = game::LevelDataKeeper::Instance->LevelDatas();
      // The record still names another chapter (as after the last level) until the hub loads.
      data->levelInfos[0].currentChapter = 0;
      PutHero(Zone("StartArea"));
      for (int frame = 0; frame < 600 && Engine().scenes().ActiveName() != "Level"; ++frame) Engine().Step();
    } else {
      StoredValues::CurrentChapter.Write(Engine().settings(), 1);
      world->Load("Level");
    }
    ASSERT_EQ(Engine().scenes().ActiveName(), "Level");
    Step(0.1f);
    auto* generator = game::LevelGenerator::Instance.Get();
    ASSERT_NE(generator, nullptr);
    const int stored = fromHub ? 3 : 1;
    EXPECT_EQ(generator->currentChapterIndex, stored);
    EXPECT_EQ(generator->GetCurrentChapterIndex(), stored);
    EXPECT_NE(Find("Layout_Ch" + std::to_string(stored + 1)), nullptr);
  }
}

}  // namespace
