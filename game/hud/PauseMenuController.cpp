/*
 * Builds the pause view each time the menu is enabled and holds the time scale at 0 until it is
 * disabled. Enabling copies the clock bar, fills the skill slots from the player's selected skills
 * and then stops time. Button clicks arrive by name through OnUiCall; neither handler touches the
 * time scale, which is left to OnDisable.
 */
#include "game/hud/PauseMenuController.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/Slider.h"
#include "engine/core/ui/Text.h"
#include "game/hud/LevelProgressWindowController.h"
#include "game/hud/SkillShowOnPause.h"
#include "game/hud/UIManager.h"
#include "game/records/SkillData.h"
#include "game/skills/PlayerSkillController.h"
#include "game/skills/SkillBase.h"

namespace game {

DS_FIELDS(PauseMenuController) {
  r.Doc("The pause menu: stops the game while shown, lists the selected skills.");
  r.Field("skillInfosOnPause", &PauseMenuController::skillInfosOnPause).Doc("the skill slots, in selection order");
  r.Field("levelProgressSlider", &PauseMenuController::levelProgressSlider).Doc("a copy of the level clock's bar");
}

namespace {

void ShowSlot(SkillShowOnPause& slot, const std::string& text, const std::string& icon) {
  if (engine::Text* label = slot.skillNameOnUI.Get()) {
    // Sizing is off while the text changes and on again after, so the new text is sized afresh.
    label->enableAutoSizing = false;
    label->SetText(text);
    label->enableAutoSizing = true;
  }
  if (engine::Image* image = slot.skillImage.Get()) image->SetSprite(icon);
}

}  // namespace

void PauseMenuController::OnEnable() {
  // The window is kept once found, so the searches run only while the reference is empty. The
  // HUD's canvas is tried only when the scene-wide search finds nothing.
  if (!levelProgressPanelController) {
    levelProgressPanelController = scene().FindObjectOfType<LevelProgressWindowController>();
    if (!levelProgressPanelController) {
      if (UIManager* hud = UIManager::instance.Get(); hud && hud->gameCanvas) {
        levelProgressPanelController = hud->gameCanvas->GetComponentInChildren<LevelProgressWindowController>(true);
      }
    }
  }
  const LevelProgressWindowController* window = levelProgressPanelController.Get();
  engine::Slider* copy = levelProgressSlider.Get();
  if (window && copy && window->levelProgressSlider) {
    const engine::Slider& clock = *window->levelProgressSlider;
    // The limits are copied along with the value because the fill depends on both: 90 on a bar
    // from 0 to 300 is 30 percent, but on a bar from 0 to 100 it would be 90 percent.
    copy->SetMinValue(clock.MinValue());
    copy->SetMaxValue(clock.MaxValue());
    copy->SetValue(clock.Value());
  }
  const PlayerSkillController* owner = PlayerSkillController::Instance.Get();
  const size_t selected = owner ? owner->allSelectedSkills.size() : 0;
  for (size_t i = 0; i < skillInfosOnPause.size(); ++i) {
    SkillShowOnPause* slot = skillInfosOnPause[i].Get();
    if (!slot) continue;
    // Slot i shows selected skill i. With 2 skills and 5 slots, slots 2 to 4 get null here. The
    // index test also covers a missing owner, since selected is then 0 and owner is not
    // dereferenced.
    const SkillBase* skill = i < selected ? owner->allSelectedSkills[i].Get() : nullptr;
    const SkillData* record = skill ? skill->SkillData() : nullptr;
    if (record) {
      ShowSlot(*slot, record->skillDescription, record->skillIcon);
    } else {
      // Slots without a record are written too, so text and icon from an earlier opening do not
      // linger.
      ShowSlot(*slot, slot->skillName, slot->skillIcon);
    }
  }
  engine().time().SetTimeScale(0.0f);
}

// Sets normal speed outright, whatever the scale was before the menu opened.
void PauseMenuController::OnDisable() { engine().time().SetTimeScale(1.0f); }

void PauseMenuController::OnContinueButtonClick() {
  // Time is not resumed here; it runs again once hiding the menu leads to OnDisable.
  if (UIManager* hud = UIManager::instance.Get()) hud->EnableDisablePauseMenu(false);
}

void PauseMenuController::OnMainMenuButtonClick() {
  // Leaving through the pause menu gives up the level: its coins are not banked.
  engine().scenes().LoadScene("MainMenu");
}

bool PauseMenuController::OnUiCall(std::string_view operation, std::string_view argument) {
  return engine::CallUiOperation(this, operation, argument,
                                 {{"OnContinueButtonClick", &PauseMenuController::OnContinueButtonClick},
                                  {"OnMainMenuButtonClick", &PauseMenuController::OnMainMenuButtonClick}});
}

}  // namespace game
