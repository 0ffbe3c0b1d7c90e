/*
 * Fills an end-of-level panel once and turns its continue button into the end of the level.
 * Start-up goes through the virtual SetUpPanel, so the win and lose panels enter at their own
 * override and come back to the shared body; a click arrives by name in OnUiCall and takes the
 * same route. Coins and kills are read from the scene's managers.
 */
#include "game/hud/EndGamePanelController.h"

#include <string>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/ui/Text.h"
#include "game/collectables/CoinManager.h"
#include "game/flow/LevelManager.h"

namespace game {

DS_FIELDS(EndGamePanelController) {
  r.Doc("An end-of-level panel: the level's coins and kills, and the continue button's level end.");
  r.Field("earnedTotalCoinText", &EndGamePanelController::earnedTotalCoinText);
  r.Field("totalKillText", &EndGamePanelController::totalKillText);
  r.Field("tutorial", &EndGamePanelController::tutorial).Doc("the tutorial's panel: no coin and kill figures");
}

DS_FIELDS(WinGamePanelController) {
  r.Doc("The win panel.");
  r.Base<EndGamePanelController>();
}

DS_FIELDS(LoseGamePanelController) {
  r.Doc("The lose panel.");
  r.Base<EndGamePanelController>();
}

// OnStart runs once, the first time the panel is live: the figures are filled only then.
void EndGamePanelController::OnStart() { SetUpPanel(); }

void EndGamePanelController::SetUpPanel() {
  if (tutorial) {
    // The block holding both stat labels sits three levels above the coin label.
    engine::Transform* block = earnedTotalCoinText ? earnedTotalCoinText->transform().Parent() : nullptr;
    // Parent() above was the first level, so the loop climbs twice more (up = 1 and 2). A shorter
    // chain ends in null, and then nothing is hidden.
    for (int up = 1; block && up < 3; ++up) block = block->Parent();
    if (block) block->gameObject().SetActive(false);
    return;
  }
  const CoinManager* coins = CoinManager::Instance.Get();
  const LevelManager* level = LevelManager::Instance.Get();
  // Each figure stands alone: a missing label is skipped, and a missing manager shows as 0, so one
  // gap does not blank the other figure.
  if (engine::Text* label = earnedTotalCoinText.Get()) label->SetText(std::to_string(coins ? coins->EarnedCoin() : 0));
  if (engine::Text* label = totalKillText.Get()) label->SetText(std::to_string(level ? level->totalKillCount : 0));
}

void EndGamePanelController::OnClickTapToContinueButton() {
  if (LevelManager* level = LevelManager::Instance.Get()) {
    level->OnLevelEnd();
  } else {
    log().Warning("EndGamePanelController: no LevelManager in the scene; the level cannot end");
  }
}

bool EndGamePanelController::OnUiCall(std::string_view operation, std::string_view argument) {
  // An unknown name is answered with false and changes nothing, while an unexpected argument only
  // earns a warning and the click still goes through.
  if (operation != "OnClickTapToContinueButton") return false;
  if (!argument.empty()) log().Warning("EndGamePanelController: OnClickTapToContinueButton takes no argument");
  OnClickTapToContinueButton();
  return true;
}

void WinGamePanelController::SetUpPanel() { EndGamePanelController::SetUpPanel(); }
void WinGamePanelController::OnClickTapToContinueButton() { EndGamePanelController::OnClickTapToContinueButton(); }
void LoseGamePanelController::SetUpPanel() { EndGamePanelController::SetUpPanel(); }
void LoseGamePanelController::OnClickTapToContinueButton() { EndGamePanelController::OnClickTapToContinueButton(); }

}  // namespace game
