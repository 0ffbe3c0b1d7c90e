/*
 * Puts the chooser's offers on the window's buttons. Opening the window runs OnEnable, which finds
 * its two controllers if they are not set yet, asks the chooser for a selection and pairs offer i
 * with button i. FillSkillButton then takes the texts from the character's own copy of the skill
 * when there is one, and from the record otherwise.
 */
#include "game/skills/LevelUpSkillWindowController.h"

#include <string>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "game/records/SkillData.h"
#include "game/skills/PlayerSkillController.h"
#include "game/skills/SkillBase.h"
#include "game/skills/SkillButton.h"
#include "game/skills/SkillController.h"

namespace game {

DS_FIELDS(LevelUpSkillWindowController) {
  r.Doc("The level-up window: fills its offer buttons each time it opens.");
  r.Field("skillButtons", &LevelUpSkillWindowController::skillButtons).Count(1).Doc("the offer buttons, in order");
}

void FillSkillButton(SkillButton& button, const SkillData& record, const PlayerSkillController* inventory,
                     const bool* extra) {
  SkillBase* owned = inventory ? inventory->CheckAndAssignIfSkillIsAlreadyTaken(record) : nullptr;
  // A skill not owned yet shows its record (level 0 reads "ENABLE"); the template's own skill is
  // shared content and is left as it is.
  const std::string& name = owned ? owned->skillName : record.skillName;
  const std::string& description = owned ? owned->GetDescriptionText() : record.skillDescription;
  const std::string level = std::to_string(owned ? owned->GetSkillLevel() : record.skillLevel);
  // A non-null pointer picks the reward form of the button, which also receives the flag it points
  // to.
  if (extra) {
    button.SetButtonForReward(name, description, level, record.skillIcon, record.skillPrefab, *extra);
  } else {
    button.SetButton(name, description, level, record.skillIcon, record.skillPrefab);
  }
}

void LevelUpSkillWindowController::OnEnable() {
  // Cleared first, so an opening that finds no chooser reports zero and not the previous count.
  offerCount_ = 0;
  if (!skillController) skillController = SkillController::Instance.Get();
  SkillController* chooser = skillController.Get();
  if (!chooser) return;
  if (!playerSkillController) playerSkillController = chooser->playerSkillController;
  const std::vector<const SkillData*>& offers = chooser->SelectSkillsForLevelUpWindow();
  for (size_t i = 0; i < skillButtons.size(); ++i) {
    SkillButton* button = skillButtons[i].Get();
    if (!button) continue;
    // With two offers and three buttons, i = 2 fails here: the third button is hidden and
    // offers[2] is never read.
    const bool offered = i < offers.size();
    button->gameObject().SetActive(offered);
    if (offered) FillSkillButton(*button, *offers[i], playerSkillController.Get(), nullptr);
  }
  offerCount_ = static_cast<int>(offers.size());
}

}  // namespace game
