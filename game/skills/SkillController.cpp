#include "game/skills/SkillController.h"

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/records/SkillUIScriptable.h"
#include "game/skills/PlayerSkillController.h"

namespace game {

DS_FIELDS(SkillController) {
  r.Doc("Holds the skill table, opens the offer window on a level-up and grants the chosen skills.");
  r.Field("skillUIElements", &SkillController::skillUIElements).Required().Doc("the skill table");
  r.Field("playerSkillController", &SkillController::playerSkillController)
      .Doc("the character's inventory; default: the scene's");
}

SkillController::SkillController(const SkillController& other)
    : Component(other), skillUIElements(other.skillUIElements), playerSkillController(other.playerSkillController) {}

void SkillController::OnCreate() { Instance = this; }

void SkillController::OnStart() {
  if (playerSkillController.IsNull()) playerSkillController = PlayerSkillController::Instance.Get();
  if (PlayerSkillController* inventory = playerSkillController.Get()) {
    inventory->PlayerSelectedAllSkills.Subscribe(
        engine::Handler<>::Of<&SkillController::PlayerSkillController_PlayerSelectedAllSkills>(this));
    subscribed_ = true;
  } else {
    log().Warning("SkillController: no PlayerSkillController in the scene; full slots go unnoticed");
  }
  runtimeSkillUIElements = skillUIElements;
}

void SkillController::OnDisable() {
  if (!subscribed_) return;
  subscribed_ = false;
  if (PlayerSkillController* inventory = playerSkillController.Get()) {
    inventory->PlayerSelectedAllSkills.Unsubscribe(
        engine::Handler<>::Of<&SkillController::PlayerSkillController_PlayerSelectedAllSkills>(this));
  }
}

void SkillController::OpenSkillWindow() {
  // The window belongs to the heads-up display; without one nothing would close it again, so the
  // game is not paused.
  if (warnedNoWindow_) return;
  warnedNoWindow_ = true;
  log().Warning("SkillController: no heads-up display to show the skill window; level-ups offer no skills");
}

void SkillController::OnSelectSkill(const engine::Template* skillPrefab, SkillType skillType) {
  if (PlayerSkillController* inventory = playerSkillController.Get()) {
    inventory->CreateSkillObject(skillPrefab, skillType);
  } else {
    log().Warning("SkillController: no PlayerSkillController to grant the skill to");
  }
  engine().time().SetTimeScale(1.0f);
}

}  // namespace game
