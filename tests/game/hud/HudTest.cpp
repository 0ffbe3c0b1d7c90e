// The heads-up display on the Level scene of the game's content: what it shows at the start, the
// time and stat texts, the experience bar around a level-up, the ultimate's charge, the ammunition
// display, the end-of-level switch, a second display in one scene and the frame-rate label.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "engine/content/Content.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/ui/Button.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/Joystick.h"
#include "engine/core/ui/Slider.h"
#include "engine/core/ui/Text.h"
#include "game/GameSetup.h"
#include "game/collectables/CoinManager.h"
#include "game/hud/FPSDisplay.h"
#include "game/hud/LevelProgressWindowController.h"
#include "game/hud/UIManager.h"
#include "game/hud/WeaponCanvasController.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerMovement.h"
#include "game/skills/PlayerSkillController.h"
#include "game/weapons/WeaponUser.h"
#include "tests/support/GameWorld.h"

namespace hud_test {

// Two plain tests check the display's static text helpers without an engine. The others share a
// fixture that builds a new Level world for each test, runs two frames and then takes the display
// and the hero from their static instances. A test changes the game through its own objects, such
// as the purse, the hero or the skill controller, or calls the display directly, and reads the
// result back from texts, sliders, fill amounts and active flags. Frames pass only where a test
// steps the engine, so a check without a step before it expects the display to change within the
// call.
TEST(FormatTimeTest, WholeSecondsAndHundredthsWithNoMinutesField) {
  // Hundredths are cut off, not rounded: 9.999 gives "09:99" and not "10:00", and 0.001 gives
  // "00:00". The seconds field is padded to two digits but may grow past them, so 125.25 gives
  // "125:25".
  const struct {
    float seconds;
    const char* text;
  } cases[] = {{0.0f, "00:00"}, {9.999f, "09:99"}, {61.5f, "61:50"},    {12.345f, "12:34"},
               {5.0f, "05:00"}, {0.5f, "00:50"},   {125.25f, "125:25"}, {0.001f, "00:00"}};
  for (const auto& c : cases) EXPECT_EQ(game::UIManager::FormatTime(c.seconds), c.text) << c.seconds;
}

TEST(StatTextTest, ThePercentageIsTruncatedNeverRounded) {
  // The total is a fraction: 0.155 is 15.5 percent and shows 15, 1.999 shows 199. The line break
  // and the colour tags are part of the text, so a change of markup fails here too.
  const struct {
    float total;
    const char* text;
  } cases[] = {{0.155f, "Damage\n<color=green>+%15</color>"},
               {0.0f, "Damage\n<color=green>+%0</color>"},
               {0.3f, "Damage\n<color=green>+%30</color>"},
               {1.999f, "Damage\n<color=green>+%199</color>"}};
  for (const auto& c : cases) EXPECT_EQ(game::UIManager::StatText("Damage", c.total), c.text) << c.total;
}

// The raw pointers are borrowed and hold only between SetUp and TearDown. The test framework makes
// a new fixture object for each test, so no purse, experience or charge carries over from one test
// to the next.
class HudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The device state is the test's own: nothing is pressed unless a test says so.
    world_ = std::make_unique<testing_support::LevelWorld>([](uint64_t, engine::InputFrame&) {});
    engine_ = &world_->engine();
    logs_ = &world_->logs();
    content_ = testing_support::GameContent();
    // The instances are read only after these frames. A failed assertion below ends SetUp, and the
    // framework then skips the test body, so the tests can use hud_ and player_ without checking
    // them again.
    engine_->Step(2);
    hud_ = game::UIManager::instance.Get();
    ASSERT_NE(hud_, nullptr);
    player_ = game::PlayerController::Instance.Get();
    ASSERT_NE(player_, nullptr);
  }
  void TearDown() override { world_.reset(); }
  static std::string TextOf(const engine::Ref<engine::Text>& t) { return t ? t->GetText() : "<none>"; }
  // Looked up through the hero at each call and may be null; the first test asserts that it is
  // there.
  game::LevelProgressWindowController* Window() const { return player_->levelProgressWindow.Get(); }

  // Owns the engine and the log capture that engine_ and logs_ point to, so resetting it ends the
  // use of both.
  std::unique_ptr<testing_support::LevelWorld> world_;
  engine::Engine* engine_ = nullptr;
  testing_support::LogCapture* logs_ = nullptr;
  const engine::Content* content_ = nullptr;
  game::UIManager* hud_ = nullptr;
  game::PlayerController* player_ = nullptr;
};

// Checks the untouched start state first and adds coins only at the end, since the purse text has
// to be seen at "0" before it moves.
TEST_F(HudTest, TheLevelStartsWithTheInGameGroupZeroKillsTheLevelPurseAndTheJoystickOnTheDisplay) {
  EXPECT_TRUE(hud_->inGameCanvas->ActiveSelf());
  EXPECT_FALSE(hud_->logoCanvas->ActiveSelf());
  EXPECT_FALSE(hud_->loadingCanvas->ActiveSelf());
  EXPECT_TRUE(hud_->inGameParent->ActiveInHierarchy());
  EXPECT_EQ(TextOf(hud_->totalKillText), "0");
  EXPECT_EQ(TextOf(hud_->coinText), "0");
  EXPECT_FALSE(hud_->skillWindow->ActiveInHierarchy());
  EXPECT_FALSE(hud_->winGameParent->ActiveInHierarchy());
  EXPECT_FALSE(hud_->loseGameParent->ActiveInHierarchy());
  // The references found by position.
  EXPECT_EQ(hud_->nexLevelButton->gameObject().name, "NextLevelButton");
  EXPECT_EQ(hud_->loseLevelButton->gameObject().name, "LoseLevelButton");
  EXPECT_EQ(hud_->restartButton->gameObject().name, "RestartButton");
  // The hero steers by the display's joystick.
  const game::PlayerMovement* movement = engine_->scene().FindObjectOfType<game::PlayerMovement>();
  ASSERT_NE(movement, nullptr);
  ASSERT_NE(movement->joystick.Get(), nullptr);
  // Being a descendant of this display's joystick canvas is what counts: a joystick from elsewhere
  // would pass the null check but not this one.
  EXPECT_TRUE(movement->joystick->transform().IsChildOf(hud_->joystickCanvas->transform()));
  // The progress window: the clock bar over the level time, "LEVEL 1" and the chapter.
  ASSERT_NE(Window(), nullptr);
  EXPECT_EQ(TextOf(Window()->characterLevelText), "LEVEL 1");
  EXPECT_EQ(TextOf(Window()->chapterText), "CHAPTER 1");
  EXPECT_FLOAT_EQ(Window()->levelProgressSlider->MaxValue(), 480.0f);
  // The expected maximum is asked of the hero, so the test holds when the experience needed for a
  // level is retuned.
  EXPECT_FLOAT_EQ(Window()->characterLevelSlider->MaxValue(), static_cast<float>(player_->ExperienceToLevelUp()));

  // Two gains tell a running sum from the last gain: 5 and 7 must show 12, not 7.
  game::CoinManager::Instance->AddLevelCoin(5);
  game::CoinManager::Instance->AddLevelCoin(7);
  EXPECT_EQ(TextOf(hud_->coinText), "12");
}

// Traces one level-up with 5 needed: a gain of 3 fills the bar to 3, and a gain of 4 makes 7,
// which is level 2 with 2 left over. The bar still reads 0 at that moment, although
// characterExperience already holds the 2.
TEST_F(HudTest, ALevelUpShowsAnEmptyBarWithTheNewLevelEvenWithExperienceCarriedOver) {
  const int first = player_->ExperienceToLevelUp();  // 5
  player_->OnGetExperience(first - 2);
  EXPECT_FLOAT_EQ(Window()->characterLevelSlider->Value(), static_cast<float>(first - 2));
  player_->OnGetExperience(4);  // 2 carried over
  EXPECT_EQ(player_->CharacterLevel(), 2);
  EXPECT_EQ(player_->characterExperience, 2);
  EXPECT_EQ(TextOf(Window()->characterLevelText), "LEVEL 2");
  EXPECT_FLOAT_EQ(Window()->characterLevelSlider->Value(), 0.0f);
  // Asked again after the level-up, so this is the amount needed for the next level and not the 5
  // held in `first`.
  EXPECT_FLOAT_EQ(Window()->characterLevelSlider->MaxValue(), static_cast<float>(player_->ExperienceToLevelUp()));
  // The level-up opened the offers and paused the game.
  EXPECT_TRUE(hud_->skillWindow->ActiveInHierarchy());
  EXPECT_EQ(engine_->time().TimeScale(), 0.0f);
  // The carried experience shows at the next gain.
  player_->OnGetExperience(1);
  // The 2 carried over plus this 1 make 3. The call works although the time scale is 0, because it
  // does not wait for a frame.
  EXPECT_FLOAT_EQ(Window()->characterLevelSlider->Value(), 3.0f);
}

// Stats given twice show their sum: 0.3 and 0.3 of defense give 60 percent, 2 and 1 bullets give
// 3. Bullets are a plain count, so their text has no percent sign.
TEST_F(HudTest, StatTextsFollowTheRunningTotals) {
  player_->AddDamageToRuntimeStats(0.155f);
  EXPECT_EQ(TextOf(hud_->totalDamageText), "Damage\n<color=green>+%15</color>");
  player_->AddDefense(0.3f);
  player_->AddDefense(0.3f);
  EXPECT_EQ(TextOf(hud_->totalDefenseText), "Defense\n<color=green>+%60</color>");
  player_->OnUpdateFireRateValue(0.1f);
  EXPECT_EQ(TextOf(hud_->totalFireRateText), "FireRate\n<color=green>+%10</color>");
  player_->OnUpdateExtraBullet(2);
  player_->OnUpdateExtraBullet(1);
  EXPECT_EQ(TextOf(hud_->totalExtraBulletText), "Bullet\n<color=green>+3</color>");
  game::PlayerSkillController::Instance->ElectricBallCollected();
  game::PlayerSkillController::Instance->ElectricBallCollected();
  EXPECT_EQ(TextOf(hud_->electricBallCounterText), "2");
}

// The cover hides the button from fill 1, no charge, down to fill 0, ready. The test walks one
// full cycle: charging, ready, running and back to empty. Its charging loop ends only when
// ultiLoaded turns true.
TEST_F(HudTest, TheUltimateButtonIsReadyOnlyOnACompleteCharge) {
  engine::Image* cover = hud_->ultiButtonLoadeImage.Get();
  engine::Button* button = hud_->ultiButton.Get();
  EXPECT_FLOAT_EQ(cover->FillAmount(), 1.0f);
  EXPECT_FALSE(button->IsInteractable());
  game::PlayerSkillController* skills = game::PlayerSkillController::Instance.Get();
  const float needed = skills->ultiLoadAmount;
  ASSERT_GT(needed, 2.0f);
  skills->AddAmountToUltiLoad();
  // One gain uncovers its share of the needed amount. The expected value is built from the
  // controller's own figures, so retuning them does not break the check.
  EXPECT_FLOAT_EQ(cover->FillAmount(), 1.0f - skills->ultiIncreaseStepAmount / needed);
  // A remainder just above zero is passed straight to the display: even a cover that looks gone
  // must not unlock the button.
  hud_->UpdateUltiButton(0.0001f);
  EXPECT_FALSE(button->IsInteractable());
  EXPECT_FALSE(hud_->ultiInfoText->gameObject().ActiveSelf());
  while (!skills->ultiLoaded) skills->AddAmountToUltiLoad();
  EXPECT_FLOAT_EQ(cover->FillAmount(), 0.0f);
  EXPECT_TRUE(button->IsInteractable());
  EXPECT_TRUE(hud_->ultiInfoText->gameObject().ActiveSelf());
  EXPECT_EQ(TextOf(hud_->ultiInfoText), "READY!");
  // No charge while it is ready.
  skills->AddAmountToUltiLoad();
  EXPECT_FLOAT_EQ(cover->FillAmount(), 0.0f);
  skills->UltiStarted();
  EXPECT_FALSE(button->IsInteractable());
  // While the ultimate runs, the label that said "READY!" shows a time in the same form as
  // FormatTime: 3.25 becomes "03:25".
  hud_->UpdateUltiInfoText(3.25f);
  EXPECT_EQ(TextOf(hud_->ultiInfoText), "03:25");
  skills->UltiFinished();
  // Finishing does not unlock the button again: the cover is full, the label is hidden and a new
  // charge has to be collected.
  EXPECT_FALSE(button->IsInteractable());
  EXPECT_FALSE(hud_->ultiInfoText->gameObject().ActiveSelf());
  EXPECT_FLOAT_EQ(cover->FillAmount(), 1.0f);
}

// The text reads rounds left, then magazine size. The test follows the display through a new
// magazine, a shot and a reload.
TEST_F(HudTest, TheAmmunitionDisplayCountsShotsAndShowsTheReloadRing) {
  const game::WeaponUser* weapons = engine_->scene().FindObjectOfType<game::WeaponUser>();
  ASSERT_NE(weapons, nullptr);
  game::WeaponCanvasController* display = weapons->rightSideWeaponCanvas.Get();
  ASSERT_NE(display, nullptr);
  // The weapon set its magazine when it was set up.
  EXPECT_GT(display->magazine, 0);
  EXPECT_EQ(TextOf(display->ammoText), std::to_string(display->magazine) + "/" + std::to_string(display->magazine));
  // Setting the magazine changes both numbers, so the display is full at 10/10 whatever it showed
  // before.
  display->SetMagazine(10);
  EXPECT_EQ(TextOf(display->ammoText), "10/10");
  display->UpdateText(9);
  EXPECT_EQ(TextOf(display->ammoText), "9/10");
  // Once the display is in use this call leaves it alone: the 3 shows up neither in the text nor
  // in currentAmmo.
  display->SetTextAtStart(3);
  EXPECT_EQ(TextOf(display->ammoText), "9/10");
  EXPECT_EQ(display->currentAmmo, 9);
  display->WeaponReloading();
  EXPECT_TRUE(display->lockedImageParent->ActiveSelf());
  EXPECT_FLOAT_EQ(display->lockedImageRadialFill->FillAmount(), 0.0f);
  // The ring takes the finished share of the reload, from 0 to 1.
  display->ReloadIndicator(0.4f);
  EXPECT_FLOAT_EQ(display->lockedImageRadialFill->FillAmount(), 0.4f);
  display->Reloaded();
  EXPECT_FALSE(display->lockedImageParent->ActiveSelf());
  EXPECT_FLOAT_EQ(display->lockedImageRadialFill->FillAmount(), 0.0f);
  // The reload refills from the stored magazine size, so the caller does not pass the 10 again.
  EXPECT_EQ(TextOf(display->ammoText), "10/10");
}

// No win has been recorded here, so the lose panel is the one that opens. The groups are checked
// by their own active flags, the panels through the whole hierarchy, because a panel under an
// inactive parent would not be seen.
TEST_F(HudTest, TheEndOfTheLevelHidesTheInLevelGroupsAndShowsTheLosePanel) {
  hud_->EnableEndGamePanel();
  EXPECT_FALSE(hud_->inGameParent->ActiveSelf());
  EXPECT_FALSE(hud_->nonRestrictedInGame->ActiveSelf());
  EXPECT_FALSE(hud_->joystickCanvas->ActiveSelf());
  EXPECT_FALSE(hud_->ultiButton->gameObject().ActiveSelf());
  EXPECT_FALSE(hud_->statsParentObject->ActiveSelf());
  EXPECT_TRUE(hud_->loseGameParent->ActiveInHierarchy());
  EXPECT_FALSE(hud_->winGameParent->ActiveInHierarchy());
  EXPECT_TRUE(hud_->dimedBackground->ActiveInHierarchy());
}

TEST_F(HudTest, TheReviveWindowShowsASecondOfGameTimeAfterTheJoystickGoes) {
  hud_->EnableReviveWindow();
  EXPECT_FALSE(hud_->joystickCanvas->ActiveSelf());
  EXPECT_FALSE(hud_->reviveWindow->ActiveSelf());
  // At 60 frames a second, 55 frames are about 0.92 s and the 10 more below make about 1.08 s. The
  // two checks stand on either side of the one second without depending on the exact frame.
  engine_->Step(55);
  EXPECT_FALSE(hud_->reviveWindow->ActiveSelf());
  engine_->Step(10);
  EXPECT_TRUE(hud_->reviveWindow->ActiveSelf());
  hud_->DisableReviveWindow();
  EXPECT_FALSE(hud_->reviveWindow->ActiveSelf());
  EXPECT_TRUE(hud_->joystickCanvas->ActiveSelf());
}

TEST_F(HudTest, ASecondDisplayDestroysItselfAndTheFirstKeepsServing) {
  content_->FindTemplate("UI_GameCanvas")->Instantiate(engine_->scene());
  engine_->Step();
  // The static instance must still be the first display, and the coins added next must reach its
  // text, not the copy's.
  EXPECT_EQ(game::UIManager::instance.Get(), hud_);
  game::CoinManager::Instance->AddLevelCoin(3);
  EXPECT_EQ(TextOf(hud_->coinText), "3");
}

TEST_F(HudTest, AFrameRateLabelWithoutItsTextSaysSoAndSwitchesOff) {
  engine::GameObject* o = engine_->scene().CreateObject("FPS");
  auto* fps = o->AddComponent<game::FPSDisplay>();
  engine_->Step();
  logs_->Expect("FPS Text component is not assigned!");
  EXPECT_FALSE(fps->Enabled());
  auto* labelled = engine_->scene().CreateObject("FPS2")->AddComponent<game::FPSDisplay>();
  // The text is assigned before the next frame runs; without it this label would switch itself off
  // like the first one.
  labelled->fpsText = labelled->gameObject().AddComponent<engine::Text>();
  engine_->Step(30);
  // Smoothed from 0 toward the 60 Hz step: ceiling(1 / d) after 30 frames.
  float d = 0.0f;
  // Repeats the smoothing in float: each frame closes a tenth of the gap, so after 30 frames d is
  // about 96 percent of the step. For 1/60 s that gives about 62.7, shown as 63, which is why the
  // text must not read 60 yet.
  for (int i = 0; i < 30; ++i) d += (engine_->options().fixedFrameSeconds - d) * 0.1f;
  EXPECT_EQ(labelled->fpsText->GetText(), "FPS: " + std::to_string(static_cast<int>(std::ceil(1.0f / d))));
  EXPECT_NE(labelled->fpsText->GetText(), "FPS: 60");
}

}  // namespace hud_test
