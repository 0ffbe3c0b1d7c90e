/*
 * Fills one offer of a skill window and passes the player's choice on. SetButton prepares an offer
 * that can be pressed and SetButtonForReward one that cannot; both end in SetTexts, which also
 * stores the template for a later press. The listener added in OnCreate leads to
 * OnClickSkillButton, which gives that template to the SkillController and closes the window.
 */
#include "game/skills/SkillButton.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "engine/core/ui/Button.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/Text.h"
#include "game/hud/UIManager.h"
#include "game/skills/SkillBase.h"
#include "game/skills/SkillController.h"

namespace game {

DS_FIELDS(SkillButton) {
  r.Doc("One offer of a skill window: name, description, level label, icon, bonus stamp and the pressable control.");
  r.Field("skillName", &SkillButton::skillName);
  r.Field("skillDescription", &SkillButton::skillDescription);
  r.Field("skillLevelText", &SkillButton::skillLevelText).Doc("\"ENABLE\" or \"LEVEL n\"");
  r.Field("skillIcon", &SkillButton::skillIcon);
  r.Field("bonusStampObject", &SkillButton::bonusStampObject).Doc("shown on a chest's bonus offers");
  r.Field("skillButton", &SkillButton::skillButton).Required().Doc("the pressable control");
}

// The controller link and the stored template are not copied: a copy looks up the controller and
// adds its own listener in OnCreate, and needs its own offer set.
SkillButton::SkillButton(const SkillButton& other)
    : Component(other),
      skillName(other.skillName),
      skillDescription(other.skillDescription),
      skillLevelText(other.skillLevelText),
      skillIcon(other.skillIcon),
      bonusStampObject(other.bonusStampObject),
      skillButton(other.skillButton) {}

void SkillButton::OnCreate() {
  // This may still be null here; the click handler looks again if it is.
  skillController_ = SkillController::Instance.Get();
  if (engine::Button* button = skillButton.Get()) {
    // The listener holds a Ref instead of a bare this, so a press that comes after this component
    // is gone finds null and does nothing.
    engine::Ref<SkillButton> self(this);
    button->onClick.AddListener([self] {
      if (SkillButton* b = self.Get()) b->OnClickSkillButton();
    });
  }
}

// Compares the text, not a number: "0" gives "ENABLE" and "2" gives "LEVEL 2".
std::string SkillButton::LevelLabel(const std::string& levelText) {
  return levelText == "0" ? std::string("ENABLE") : "LEVEL " + levelText;
}

void SkillButton::SetTexts(const std::string& name, const std::string& description, const std::string& levelText,
                           const std::string& icon, const engine::Template* prefab) {
  if (engine::Text* t = skillName.Get()) t->SetText(name);
  if (engine::Text* t = skillDescription.Get()) t->SetText(description);
  if (engine::Text* t = skillLevelText.Get()) t->SetText(LevelLabel(levelText));
  if (engine::Image* i = skillIcon.Get()) i->SetSprite(icon);
  // Kept for the press; with a null template the press selects nothing and only closes the window.
  skillPrefab_ = prefab;
}

void SkillButton::SetButton(const std::string& name, const std::string& description, const std::string& levelText,
                            const std::string& icon, const engine::Template* prefab) {
  // Undoes what an earlier chest offer left on the same button: the disabled control, the stamp
  // and the extra mark.
  if (engine::Button* button = skillButton.Get()) button->SetInteractable(true);
  if (engine::GameObject* stamp = bonusStampObject.Get()) stamp->SetActive(false);
  extra_ = false;
  SetTexts(name, description, levelText, icon, prefab);
}

void SkillButton::SetButtonForReward(const std::string& name, const std::string& description,
                                     const std::string& levelText, const std::string& icon,
                                     const engine::Template* prefab, bool extraReward) {
  extra_ = extraReward;
  // Chest offers are taken together, through the chest panel's own buttons.
  if (engine::Button* button = skillButton.Get()) button->SetInteractable(false);
  // Set both ways, so a reused button loses the stamp of an earlier bonus offer.
  if (engine::GameObject* stamp = bonusStampObject.Get()) stamp->SetActive(extraReward);
  SetTexts(name, description, levelText, icon, prefab);
}

void SkillButton::OnClickSkillButton() {
  if (!skillController_) skillController_ = SkillController::Instance.Get();
  SkillController* controller = skillController_.Get();
  // The skill's type is read from the template's prototype, so no skill object has to be created
  // to make the choice.
  const SkillBase* skill = skillPrefab_ ? skillPrefab_->Prototype<SkillBase>() : nullptr;
  if (controller && skill) controller->OnSelectSkill(skillPrefab_, skill->skillType);
  // Runs after the selection and does not depend on it, so the window closes even when no
  // controller or skill was found.
  if (UIManager* display = UIManager::instance.Get()) display->DisableSkillWindow();
}

}  // namespace game
