/*
 * Fills the reward chest's window with offers and carries out the player's choice. OnCreate hooks
 * up the two buttons, and OnEnable asks the SkillController for offers and spreads them over the
 * skill buttons, treating those after the first as bonuses. A click passes one or all of the shown
 * offers through Grant back to the SkillController. Both choices end in Finish, which also
 * restores the time scale.
 */
#include "game/skills/RewardChestSkillWindowController.h"

#include <string>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ui/Button.h"
#include "engine/core/ui/Text.h"
#include "game/collectables/CoinManager.h"
#include "game/hud/UIManager.h"
#include "game/records/SkillData.h"
#include "game/skills/LevelUpSkillWindowController.h"
#include "game/skills/PlayerSkillController.h"
#include "game/skills/SkillBase.h"
#include "game/skills/SkillButton.h"
#include "game/skills/SkillController.h"

namespace game {

DS_FIELDS(RewardChestSkillWindowController) {
  r.Doc(
      "The reward chest's window: a new skill and bonus offers, taken one (\"TAKE 1\") or all for coins (\"GET "
      "ALL\").");
  r.Field("getAllButton", &RewardChestSkillWindowController::getAllButton).Required();
  r.Field("getOneButton", &RewardChestSkillWindowController::getOneButton).Required();
  r.Field("getAllButtonText", &RewardChestSkillWindowController::getAllButtonText);
  r.Field("skillButtons", &RewardChestSkillWindowController::skillButtons).Count(1).Doc("the offer buttons, in order");
  r.Field("getAllPrice", &RewardChestSkillWindowController::getAllPrice).Min(0).Doc("coins \"GET ALL\" costs");
}

RewardChestSkillWindowController::RewardChestSkillWindowController(const RewardChestSkillWindowController& other)
    : Component(other),
      getAllButton(other.getAllButton),
      getOneButton(other.getOneButton),
      getAllButtonText(other.getAllButtonText),
      skillButtons(other.skillButtons),
      getAllPrice(other.getAllPrice) {}

void RewardChestSkillWindowController::OnCreate() {
  engine::Ref<RewardChestSkillWindowController> self(this);
  if (engine::Button* one = getOneButton.Get()) {
    // The listener captures a Ref instead of a raw this, so a click that outlives the window finds
    // null and does nothing.
    one->onClick.AddListener([self] {
      if (auto* w = self.Get()) w->OnClickGetOneReward();
    });
  }
  if (engine::Button* all = getAllButton.Get()) {
    all->onClick.AddListener([self] {
      if (auto* w = self.Get()) w->OnClickGetAllReward();
    });
  }
}

void RewardChestSkillWindowController::OnEnable() {
  // Cleared first, so that leaving early without a SkillController reports no offers instead of
  // the previous opening's count.
  offerCount_ = 0;
  if (!skillController) skillController = SkillController::Instance.Get();
  SkillController* chooser = skillController.Get();
  if (!chooser) return;
  if (!playerSkillController) playerSkillController = chooser->playerSkillController;
  const std::vector<const SkillData*>& offers = chooser->SelectSkillsForRewardedSkillWindow();
  for (size_t i = 0; i < skillButtons.size(); ++i) {
    SkillButton* button = skillButtons[i].Get();
    if (!button) continue;
    // Buttons beyond the offers are deactivated. Both click handlers skip inactive buttons, so an
    // offer left on one from an earlier opening is not granted.
    const bool offered = i < offers.size();
    button->gameObject().SetActive(offered);
    // With three offers the flags are false, true, true; \"TAKE 1\" passes over buttons whose
    // Extra() is true.
    const bool extra = i > 0;
    if (offered) FillSkillButton(*button, *offers[i], playerSkillController.Get(), &extra);
  }
  if (engine::Text* text = getAllButtonText.Get()) text->SetText("GET ALL " + std::to_string(getAllPrice));
  const CoinManager* coins = CoinManager::Instance.Get();
  // The price itself is enough: at 50, a purse of 50 enables the button and 49 does not.
  // OnClickGetAllReward relies on this test and does not repeat it.
  if (engine::Button* all = getAllButton.Get()) all->SetInteractable(coins && coins->EarnedCoin() >= getAllPrice);
  offerCount_ = static_cast<int>(offers.size());
}

// The skill's family is read from the prefab's prototype. A button without a prefab, or with one
// that has no SkillBase, grants nothing.
void RewardChestSkillWindowController::Grant(const SkillButton& button) {
  SkillController* chooser = skillController.Get();
  const SkillBase* skill = button.SkillPrefab() ? button.SkillPrefab()->Prototype<SkillBase>() : nullptr;
  if (chooser && skill) chooser->OnSelectSkill(button.SkillPrefab(), skill->skillType);
}

void RewardChestSkillWindowController::OnClickGetOneReward() {
  for (const engine::Ref<SkillButton>& ref : skillButtons) {
    const SkillButton* button = ref.Get();
    if (!button || !button->gameObject().ActiveSelf() || button->Extra()) continue;
    Grant(*button);
    break;
  }
  // Runs even when no button qualified, so the window closes and time resumes in that case too.
  Finish();
}

void RewardChestSkillWindowController::OnClickGetAllReward() {
  if (CoinManager* coins = CoinManager::Instance.Get()) coins->DecreaseCoin(getAllPrice);
  for (const engine::Ref<SkillButton>& ref : skillButtons) {
    const SkillButton* button = ref.Get();
    if (button && button->gameObject().ActiveSelf()) Grant(*button);
  }
  Finish();
}

void RewardChestSkillWindowController::Finish() {
  if (UIManager* display = UIManager::instance.Get()) display->DisableSkillWindow();
  engine().time().SetTimeScale(1.0f);
  // currentChest is held as a plain Component and IRewardChest is a separate base, so the cast has
  // to be dynamic. It gives null for an unset chest or a component without the interface.
  if (auto* chest = dynamic_cast<IRewardChest*>(currentChest.Get())) chest->OnSelectSkills();
}

}  // namespace game
