// The modal panels of a level on the Level scene of the game's content: the revive window's price
// and its one revive, the pause menu (time, skill slots, focus loss, leaving without the coins) and
// the end-of-level panels' continue, the weapon stand's menu and the reward chest's window.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/core/ui/Button.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/Text.h"
#include "game/GameSetup.h"
#include "game/collectables/CoinManager.h"
#include "game/collectables/CollectableController.h"
#include "game/collectables/RewardChest.h"
#include "game/collectables/WeaponCollectableController.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/StoredValues.h"
#include "game/hud/EndGamePanelController.h"
#include "game/hud/PauseMenuController.h"
#include "game/hud/ReviveWindowController.h"
#include "game/hud/RewardedWeaponMenu.h"
#include "game/hud/SkillShowOnPause.h"
#include "game/hud/UIManager.h"
#include "game/player/PlayerController.h"
#include "game/skills/RewardChestSkillWindowController.h"
#include "game/weapons/Rifle.h"
#include "game/weapons/WeaponUser.h"
#include "tests/support/LogCapture.h"

namespace panels_test {

// Opens each modal panel of a running level, presses its buttons and checks coins, time scale,
// active scene and what is left in the world. The content is loaded once for the whole suite,
// while each test gets its own engine, scripted input and Level scene. Two purses matter
// throughout: coins_ holds what was earned in this level, and SavedCoins reads the stored total.
// Tests that loop over cases call TearDown and SetUp themselves between rounds, which replaces the
// engine and every pointer taken from it.
class PanelsTest : public ::testing::Test {
 protected:
  // Runs once before the first test. The game's types are registered before the folder is loaded,
  // and a failed load prints the content's own list of problems.
  static void SetUpTestSuite() {
    game::RegisterAllTypes();
    content_ = std::make_unique<engine::Content>();
    if (!content_->LoadFolder(engine::FindContentDir())) {
      std::ostringstream s;
      content_->Problems().Print(s);
      FAIL() << s.str();
    }
  }
  // Runs after the last test's TearDown, so no engine that was set up with this content is still
  // alive when it is released.
  static void TearDownTestSuite() { content_.reset(); }

  void SetUp() override {
    engine::EngineOptions o;
    o.echoLog = false;
    engine_ = std::make_unique<engine::Engine>(o);
    logs_ = std::make_unique<testing_support::LogCapture>(engine_->log());
    auto input = std::make_unique<engine::ScriptedInput>();
    // The plain pointer is taken before ownership moves to the engine; afterwards it is the only
    // way to give the input a script.
    input_ = input.get();
    engine_->input().SetBackend(std::move(input));
    game::SetUpEngine(*engine_, *content_);
    // The scene is found by name, so reordering the scene list does not break the tests.
    engine_->scenes().LoadImmediately(engine_->scenes().IndexOf("Level"));
    engine_->Step(2);
    hud_ = game::UIManager::instance.Get();
    ASSERT_NE(hud_, nullptr);
    coins_ = game::CoinManager::Instance.Get();
    ASSERT_NE(coins_, nullptr);
    // The helpers below dereference these two windows without a check, so a missing one has to
    // stop the test here.
    ASSERT_NE(hud_->reviveWindow.Get(), nullptr);
    ASSERT_NE(hud_->pauseMenu.Get(), nullptr);
  }
  void TearDown() override {
    // The capture was built on the engine's log, so it goes before the engine that owns that log.
    logs_.reset();
    engine_.reset();
  }

  // Looked up at each call and not cached, so it stays right after a loop has rebuilt the engine.
  game::ReviveWindowController* Revive() const {
    return hud_->reviveWindow->GetComponent<game::ReviveWindowController>();
  }
  game::PauseMenuController* Pause() const { return hud_->pauseMenu->GetComponent<game::PauseMenuController>(); }
  // Returns the first button with this object name under the root, or null when there is none.
  static engine::Button* ButtonNamed(engine::GameObject& root, const std::string& name) {
    std::vector<engine::Button*> buttons;
    root.GetComponentsInChildren<engine::Button>(buttons, true);
    for (engine::Button* b : buttons) {
      if (b->gameObject().name == name) return b;
    }
    return nullptr;
  }
  // The hero died: the display offers the revive a second later.
  void Die() {
    hud_->EnableReviveWindow();
    // 70 frames are about 1.17 s, enough to pass the one-second delay. The offer's own countdown
    // has therefore already run for a few frames when Die returns.
    engine_->Step(70);
  }
  // Reads the stored total, not the level purse: coins earned in the level do not show here until
  // they are banked.
  int SavedCoins() const { return game::StoredValues::TotalCoin.Read(engine_->settings()); }

  // Shared by all tests of the suite and outlives each engine set up with it.
  static inline std::unique_ptr<engine::Content> content_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<testing_support::LogCapture> logs_;
  engine::ScriptedInput* input_ = nullptr;
  game::UIManager* hud_ = nullptr;
  game::CoinManager* coins_ = nullptr;
};

// The price is 100, so the cases lie one coin below it, exactly on it and above it: 99 stays 99,
// 100 leaves 0, 130 leaves 30.
TEST_F(PanelsTest, TheReviveButtonIsClickableOnlyWithItsPriceInLevelCoins) {
  const struct {
    int earned;
    bool clickable;
    int leftAfterTap;
  } cases[] = {{99, false, 99}, {100, true, 0}, {130, true, 30}};
  bool first = true;
  for (const auto& c : cases) {
    // The framework has already run SetUp for the first round. Later rounds need a new level,
    // since the purse and the used revive would carry over.
    if (!first) {
      TearDown();
      SetUp();
    }
    first = false;
    ASSERT_NE(Revive(), nullptr);
    EXPECT_EQ(Revive()->reviveCost, 100);
    coins_->AddLevelCoin(c.earned);
    Die();
    ASSERT_TRUE(hud_->reviveWindow->ActiveInHierarchy()) << c.earned;
    EXPECT_EQ(Revive()->reviveButton->IsInteractable(), c.clickable) << c.earned;
    EXPECT_EQ(Revive()->reviveButtonText->GetText(), "REVIVE\n100");
    // Clicked in the refused case too: with 99 coins the click must take nothing, revive nobody
    // and leave the window open.
    Revive()->reviveButton->Click();
    EXPECT_EQ(coins_->EarnedCoin(), c.leftAfterTap) << c.earned;
    EXPECT_EQ(Revive()->revived, c.clickable) << c.earned;
    EXPECT_EQ(hud_->reviveWindow->ActiveInHierarchy(), !c.clickable) << c.earned;
  }
}

TEST_F(PanelsTest, ASecondDeathAfterTheReviveGoesStraightToTheLosePanel) {
  coins_->AddLevelCoin(100);
  Die();
  engine_->Step(120);  // two seconds into the five-second offer
  // Calls the handler itself instead of clicking; the 100 coins pay for this one revive.
  Revive()->OnClickReviveButton();
  ASSERT_TRUE(Revive()->revived);
  EXPECT_FALSE(hud_->loseGameParent->ActiveInHierarchy());
  Die();
  // Die runs only 70 frames. A second five-second offer would still be open by now, so a visible
  // lose panel shows that no offer was made.
  EXPECT_TRUE(hud_->loseGameParent->ActiveInHierarchy());
  EXPECT_FALSE(hud_->winGameParent->ActiveInHierarchy());
}

TEST_F(PanelsTest, AnUnpaidOfferRunsOutIntoTheLosePanelWithTheRingEmptying) {
  coins_->AddLevelCoin(99);
  Die();
  // The countdown began inside Die, so the time already used is read here and taken into account
  // in both ring checks.
  const float shownFor = Revive()->timer;
  EXPECT_NEAR(Revive()->fillImage->FillAmount(), 1.0f - shownFor / 5.0f, 1e-4f);
  engine_->Step(150);  // 2.5 s more of the 5
  // The ring shows 1 - elapsed / 5. With 2.5 s more that is 1 - (shownFor + 2.5) / 5, or 0.5 -
  // shownFor / 5. The tolerance of 0.01 allows for 0.05 s, about three frames.
  EXPECT_NEAR(Revive()->fillImage->FillAmount(), 0.5f - shownFor / 5.0f, 0.01f);
  EXPECT_FALSE(hud_->loseGameParent->ActiveInHierarchy());
  // Together with the 150 frames before, this makes 310 frames or about 5.17 s, past the five
  // seconds whatever shownFor was.
  engine_->Step(160);
  EXPECT_FALSE(Revive()->countDown);
  EXPECT_TRUE(hud_->loseGameParent->ActiveInHierarchy());
}

TEST_F(PanelsTest, ThePauseMenuStopsTimeShowsPlaceholdersForEmptySlotsAndContinueResumes) {
  hud_->EnableDisablePauseMenu(true);
  EXPECT_FLOAT_EQ(engine_->time().TimeScale(), 0.0f);
  // The size is asserted first, because a loop over an empty list would pass without checking a
  // slot.
  ASSERT_EQ(Pause()->skillInfosOnPause.size(), 5u);
  for (const auto& slot : Pause()->skillInfosOnPause) {
    // No skill has been taken yet, so each slot must show the name and icon it carries itself.
    EXPECT_EQ(slot->skillNameOnUI->GetText(), slot->skillName);
    EXPECT_EQ(slot->skillImage->sprite, slot->skillIcon);
    EXPECT_TRUE(slot->skillNameOnUI->enableAutoSizing);
  }
  ASSERT_NE(ButtonNamed(*hud_->pauseMenu, "ContinueButton"), nullptr);
  EXPECT_TRUE(ButtonNamed(*hud_->pauseMenu, "ContinueButton")->Click());
  EXPECT_FALSE(hud_->pauseMenu->ActiveInHierarchy());
  EXPECT_FLOAT_EQ(engine_->time().TimeScale(), 1.0f);
}

TEST_F(PanelsTest, ThePauseButtonEscapeAndFocusLossOpenThePauseMenu) {
  const struct {
    const char* what;
    bool escape, focusLost, button;
  } cases[] = {{"focus lost", false, true, false}, {"escape", true, false, false}, {"button", false, false, true}};
  bool first = true;
  for (const auto& c : cases) {
    if (!first) {
      TearDown();
      SetUp();
    }
    first = false;
    // The button is clicked directly and must open the menu within the call; the other two cases
    // go through the input and need frames.
    if (c.button) {
      ASSERT_NE(hud_->pauseButton.Get(), nullptr);
      EXPECT_TRUE(hud_->pauseButton->Click());
    } else {
      // The script runs on each frame, but the event must come only once in the three frames
      // stepped. The flag is shared with the script because the engine's input keeps the script
      // after this block ends.
      auto fired = std::make_shared<bool>(false);
      input_->SetScript([&c, fired](uint64_t, engine::InputFrame& state) {
        if (*fired) return;
        *fired = true;
        state.pauseRequested = c.focusLost;
        // Marks the key as going down in this single frame, which is a press and not a held key.
        if (c.escape) state.keysWentDown.set(static_cast<size_t>(engine::Key::Escape));
      });
      engine_->Step(3);
    }
    EXPECT_TRUE(hud_->pauseMenu->ActiveInHierarchy()) << c.what;
    EXPECT_FLOAT_EQ(engine_->time().TimeScale(), 0.0f) << c.what;
  }
}

TEST_F(PanelsTest, LeavingThroughThePauseMenuKeepsTheSavedCoins) {
  // Read before anything is earned, so the test compares against the stored total instead of
  // assuming that it is zero.
  const int saved = SavedCoins();
  coins_->AddLevelCoin(40);
  hud_->EnableDisablePauseMenu(true);
  ASSERT_NE(ButtonNamed(*hud_->pauseMenu, "MainMenuButton"), nullptr);
  EXPECT_TRUE(ButtonNamed(*hud_->pauseMenu, "MainMenuButton")->Click());
  // The scene change gets a few frames to happen before the active scene is read.
  engine_->Step(5);
  EXPECT_EQ(engine_->scenes().ActiveName(), "MainMenu");
  EXPECT_EQ(SavedCoins(), saved);
  // The pause had set the scale to 0, and leaving must restore it, or the main menu would start
  // with time stopped.
  EXPECT_FLOAT_EQ(engine_->time().TimeScale(), 1.0f);
}

TEST_F(PanelsTest, TheWinPanelShowsTheFiguresAndItsContinueBanksTheCoinsAndAdvancesTheChapter) {
  const int saved = SavedCoins();
  const int chapter = game::StoredValues::CurrentChapter.Read(engine_->settings());
  coins_->AddLevelCoin(25);
  // Both win flags are set before the panel opens; with neither set, as in the tests above, the
  // lose panel comes up instead.
  game::GameManager::instance->didWin = true;
  game::LevelManager::Instance->win = true;
  hud_->EnableEndGamePanel();
  ASSERT_TRUE(hud_->winGameParent->ActiveInHierarchy());
  auto* panel = hud_->winGameParent->GetComponent<game::WinGamePanelController>();
  ASSERT_NE(panel, nullptr);
  // The figures are read only after one frame with the panel open.
  engine_->Step(1);
  EXPECT_EQ(panel->earnedTotalCoinText->GetText(), "25");
  EXPECT_EQ(panel->totalKillText->GetText(), "0");
  ASSERT_NE(ButtonNamed(*hud_->winGameParent, "ContinueButton"), nullptr);
  EXPECT_TRUE(ButtonNamed(*hud_->winGameParent, "ContinueButton")->Click());
  engine_->Step(5);
  EXPECT_EQ(SavedCoins(), saved + 25);
  // Chapters count from 0 to 4 and wrap: chapter 4 is followed by (4 + 1) % 5 = 0.
  EXPECT_EQ(game::StoredValues::CurrentChapter.Read(engine_->settings()), (chapter + 1) % 5);
  EXPECT_EQ(engine_->scenes().ActiveName(), "MainMenu");
}

// One coin below the price and exactly on it. Both rounds end with the menu closed and time
// running; they differ in purse, weapons and stand.
TEST_F(PanelsTest, TheWeaponStandOffersTheRifleWhichGetBuysOnlyForItsPriceWhileSkipLeavesIt) {
  const struct {
    int earned;
    bool affordable;
  } cases[] = {{99, false}, {100, true}};
  bool first = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.earned);
    if (!first) {
      TearDown();
      SetUp();
    }
    first = false;
    auto* stand = engine_->scene().FindObjectOfType<game::WeaponCollectableController>();
    ASSERT_NE(stand, nullptr) << "the chapter's layout has no weapon stand";
    auto* menu = hud_->rewardedWeaponMenu->GetComponent<game::RewardedWeaponMenu>();
    ASSERT_NE(menu, nullptr);
    // The coins are added before the hero reaches the stand, so the menu opens with them already
    // in the purse.
    coins_->AddLevelCoin(c.earned);
    // The hero (still hanging under the drone) is put into the stand's volume.
    game::PlayerController* hero = game::PlayerController::Instance.Get();
    ASSERT_NE(hero, nullptr);
    hero->transform().SetPosition(stand->transform().Position());
    // The new position takes effect in a frame: this step is what opens the menu and stops time.
    engine_->Step();
    ASSERT_TRUE(hud_->rewardedWeaponMenu->ActiveInHierarchy());
    EXPECT_EQ(menu->weaponCollectableStand.Get(), stand);
    EXPECT_EQ(menu->priceOfWeapon, 100);
    EXPECT_EQ(menu->getButtonText->GetText(), "GET\n100");
    EXPECT_EQ(menu->getButton->IsInteractable(), c.affordable);
    EXPECT_EQ(engine_->time().TimeScale(), 0.0f);
    // Its own call, as a click from elsewhere would make it: without the coins it sells nothing.
    menu->OnClickGetButton();
    // The direct call must refuse 99 coins and leave the menu open, so this round needs the close
    // button to get out. In the round with 100 coins the purchase has already closed it.
    if (!c.affordable) {
      EXPECT_TRUE(hud_->rewardedWeaponMenu->ActiveInHierarchy());
      EXPECT_FALSE(stand->collected);
      ASSERT_TRUE(ButtonNamed(*hud_->rewardedWeaponMenu, "CloseButton")->Click());
    }
    EXPECT_FALSE(hud_->rewardedWeaponMenu->ActiveInHierarchy());
    EXPECT_EQ(engine_->time().TimeScale(), 1.0f);
    EXPECT_EQ(coins_->EarnedCoin(), c.affordable ? 0 : 99);
    EXPECT_EQ(menu->WeaponsBought(), c.affordable ? 1 : 0);
    EXPECT_EQ(stand->collected, c.affordable);
    engine_->Step();
    auto* weapons = hero->gameObject().GetComponent<game::WeaponUser>();
    ASSERT_NE(weapons, nullptr);
    // A purchase replaces every equipped weapon with a rifle; without one, not a single weapon may
    // be a rifle.
    for (const auto& weapon : weapons->equippedWeapons) {
      ASSERT_TRUE(weapon);
      EXPECT_EQ(dynamic_cast<game::Rifle*>(weapon.Get()) != nullptr, c.affordable);
    }
    // A bought stand is used up: its controller is gone, the stand itself stays.
    EXPECT_EQ(engine_->scene().FindObjectOfType<game::WeaponCollectableController>() == nullptr, c.affordable);
  }
}

// One round per button, each in a new level. Taking one reward is free and leaves the 50 coins,
// taking all of them uses up the 50.
TEST_F(PanelsTest, EitherButtonOfTheChestsWindowTakesTheRewardFreesOnePlaceAndRemovesTheChest) {
  for (const char* button : {"GetOneButton", "GetAllButton"}) {
    SCOPED_TRACE(button);
    if (std::string(button) != "GetOneButton") {
      TearDown();
      SetUp();
    }
    auto* controller = game::CollectableController::Instance.Get();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->rewardChestPrefab, nullptr);
    // The check counted the chest it dropped.
    controller->currentChestCount = 1;
    coins_->AddLevelCoin(50);
    // The chest is created directly from the prefab, past the controller's own dropping, which is
    // why the count had to be set by hand.
    engine::GameObject* chestObject = controller->rewardChestPrefab->Instantiate(
        engine_->scene(), engine::Vec3(5.0f, 0.0f, 5.0f), engine::Quat(1, 0, 0, 0), &controller->transform());
    // A Ref and not a plain pointer: it turns false once the chest is destroyed, which the end of
    // the round tests.
    engine::Ref<game::RewardChest> chest(chestObject->GetComponent<game::RewardChest>());
    engine_->Step();
    chest->ShowReward();
    ASSERT_TRUE(hud_->rewardSkillWindow->ActiveInHierarchy());
    EXPECT_EQ(engine_->time().TimeScale(), 0.0f);
    // Frames still run while the time scale is 0, so the open window gets one before its button is
    // clicked.
    engine_->Step();
    ASSERT_TRUE(ButtonNamed(*hud_->rewardSkillWindow, button)->Click());
    // The place is freed by the click itself. The same check after the next frame shows that
    // removing the chest does not count it down a second time.
    EXPECT_EQ(controller->currentChestCount, 0);
    EXPECT_EQ(controller->ChestsOpened(), 1);
    EXPECT_EQ(coins_->EarnedCoin(), std::string(button) == "GetAllButton" ? 0 : 50);
    EXPECT_FALSE(hud_->rewardSkillWindow->ActiveInHierarchy());
    EXPECT_EQ(engine_->time().TimeScale(), 1.0f);
    engine_->Step();
    EXPECT_FALSE(chest) << "the chest is still there";
    EXPECT_EQ(controller->currentChestCount, 0);
  }
}

}  // namespace panels_test
