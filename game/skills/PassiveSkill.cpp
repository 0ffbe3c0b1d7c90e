/*
 * Starts a passive skill at level 1 and finds its player before calling the virtual ApplySkill, so
 * an override can rely on playerController having been looked up.
 */
#include "game/skills/PassiveSkill.h"

#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "game/player/PlayerController.h"
#include "game/records/SkillData.h"

namespace game {

DS_FIELDS(PassiveSkill) {
  r.Doc("A passive skill, applied once when taken; the base of the passive kinds.");
  r.Base<SkillBase>();
}

void PassiveSkill::OnStart() {
  skillLevel = 1;
  PlayerController* player = gameObject().GetComponentInParent<PlayerController>();
  // The parent search serves a skill placed under the player; PlayerController::Instance covers
  // other placements.
  playerController = player ? player : PlayerController::Instance.Get();
  ApplySkill();
  TakeShowcaseItemAndRecord();
}

const std::string& PassiveSkill::GetDescriptionText() {
  return skillData ? skillData->skillDescription : kNoDescription;
}

}  // namespace game
