#pragma once
// The in-level interface's single switchboard: other parts of the game push values into the
// heads-up display (kills, coins, added stats, the ultimate's charge, the loot clock) and ask it
// to show or hide the interface's panels (the skill windows, the revive window, the pause and
// rewarded-weapon menus, the end-of-level panels). It keeps no game state of its own: showing
// and hiding are the panels' activation.
//
// The designer sets the references below; the canvases and end-of-level groups are found by their
// positions in the tree under gameCanvas when the display starts.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/ui/UiCall.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace game {

class WeaponCollectableController;

class UIManager : public engine::Component, public engine::UiCallReceiver {
 public:
  static void DescribeFields(engine::TypeBuilder<UIManager>& r);

  UIManager() = default;
  // Designer references only; the tree references are found again by the copy.
  UIManager(const UIManager& other);

  engine::Ref<engine::GameObject> gameCanvas;
  engine::Ref<engine::GameObject> skillWindow;
  engine::Ref<engine::GameObject> levelUpSkillPanel;
  // Carries the RewardChestSkillWindowController.
  engine::Ref<engine::GameObject> rewardSkillWindow;
  engine::Ref<engine::GameObject> dimedBackground;
  engine::Ref<engine::GameObject> reviveWindow;
  engine::Ref<engine::GameObject> nonRestrictedInGame;
  engine::Ref<engine::GameObject> pauseMenu;
  engine::Ref<engine::GameObject> rewardedWeaponMenu;
  engine::Ref<engine::Text> coinText;
  engine::Ref<engine::Text> totalKillText;
  engine::Ref<engine::Text> ultiInfoText;
  engine::Ref<engine::Text> lootTimeCounter;
  engine::Ref<engine::GameObject> statsParentObject;
  engine::Ref<engine::Text> totalDamageText;
  engine::Ref<engine::Text> totalFireRateText;
  engine::Ref<engine::Text> totalDefenseText;
  engine::Ref<engine::Text> totalExtraBulletText;
  engine::Ref<engine::Text> electricBallCounterText;
  engine::Ref<engine::GameObject> joystickCanvas;
  engine::Ref<engine::Button> ultiButton;
  // Its fill is the part of the ultimate's charge still missing (1 empty, 0 full).
  engine::Ref<engine::Image> ultiButtonLoadeImage;

  // Found by position under gameCanvas when the display starts.
  engine::Ref<engine::GameObject> logoCanvas;
  engine::Ref<engine::GameObject> loadingCanvas;
  engine::Ref<engine::GameObject> inGameCanvas;
  engine::Ref<engine::GameObject> restrictedInGameCanvas;
  engine::Ref<engine::GameObject> inGameParent;
  engine::Ref<engine::GameObject> endGameParent;
  engine::Ref<engine::GameObject> winGameParent;
  engine::Ref<engine::Button> nexLevelButton;
  engine::Ref<engine::GameObject> loseGameParent;
  engine::Ref<engine::Button> loseLevelButton;
  engine::Ref<engine::GameObject> nonRestrictedInGameCanvas;
  engine::Ref<engine::Button> restartButton;
  engine::Ref<engine::Button> pauseButton;

  static inline engine::Ref<UIManager> instance;

  void OnCreate() override;
  void OnStart() override;
  // Escape and the platform's pause request (focus lost, app sent away) open the pause menu.
  void OnUpdate() override;

  void EnableSkillWindowWithLevelUpSkillPanel();
  // currentChest: the reward chest being opened; the chest panel tells it when the reward is taken.
  void EnableSkillWindowWithRewardedSkillPanel(engine::Component* currentChest);
  void DisableSkillWindow();
  void UpdatCoinText(const std::string& coinAmount);
  void UpdateTotalKillText(const std::string& amount);
  void EnableReviveWindow();
  void EnableReviveWindowAfterXSec();
  void DisableReviveWindow();
  void EnableEndGamePanel();
  void EnableWinGamePanel();
  void EnableLoseGamePanel();
  void UpdateAddedDamageText(float totalAmount);
  void UpdateAddedDefenseText(float totalAmount);
  void UpdateAddedFireRateText(float totalAmount);
  void UpdateAddedExtraBulletText(int totalAmount);
  void UpdateElectricBallCounter(int newAmount);
  void UpdateUltiButton(float value);
  void UltiStarted();
  void UltiFinished();
  void UpdateUltiInfoText(float currentTime);
  void UpdateLootTimeText(float currentTime);
  void EnableDisableLootTimeText(bool enable);
  // Whole seconds and hundredths, "{0:D2}:{1:D2}": there is no minutes field (125.25 is "125:25").
  static std::string FormatTime(float totalSeconds);
  void EnableDisablePauseMenu(bool enable);
  void EnableRewardedWeaponWindow(WeaponCollectableController* stand);
  void DisableRewardedWeaponMenu();
  void OnUltiButtonClick();
  // The ultimate button's designer-wired click.
  bool OnUiCall(std::string_view operation, std::string_view argument) override;

  void EventManager_OnGameStart();

  // "Damage\n<color=green>+%15</color>" for 0.155: the percentage is truncated, never rounded.
  static std::string StatText(const char* statName, float totalAmount);
  static void StatText(std::string& out, const char* statName, float totalAmount);

 private:
  void FindTreeReferences();
  // Only during play: not over another modal panel, nor once the level has ended.
  bool CanPause() const;
  void SetCanvasesForScene();
  void BindButtons();
  bool duplicate_ = false;
  bool warnedNoUlti_ = false;
  std::string statText_;
};

}  // namespace game
