/*
 * Holds the level steps, the content checks and the skill-table lookups that the skill kinds
 * share. At start a kind takes its showcase slot and its record, found by skillName; for an
 * upgrade it applies the current record and then calls FinishUpgrade. A missing showcase, table or
 * record is logged as a warning and the skill carries on without it.
 */
#include "game/skills/SkillBase.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/records/SkillUIScriptable.h"
#include "game/skills/SkillController.h"
#include "game/skills/SkillShowcase.h"

namespace game {

DS_FIELDS(SkillBase) {
  r.Field("skillType", &SkillBase::skillType).Doc("active (own cooldown) or passive (applied once)");
  r.Field("skillName", &SkillBase::skillName).Doc("identity; equals the skillName of its skill-table record");
  r.Field("maxLevel", &SkillBase::maxLevel).Max(100).Doc("highest level; at least 2 (skills start at 1)");
  r.Check([](const SkillBase& s, engine::CheckContext& ctx) {
    if (s.skillName.empty()) ctx.Error("/skillName", "must name the skill (got \"\")");
    // A skill starts at level 1 and reaches its maximum only through an upgrade.
    if (s.maxLevel < 2) {
      ctx.Error("/maxLevel",
                "must be at least 2: skills start at level 1 and only an upgrade reaches the maximum (got " +
                    std::to_string(s.maxLevel) + ")");
    }
  });
}

// Must follow the use of the record, since skillLevel is the index that picks it. With maxLevel 3,
// the upgrade from 1 to 2 leaves atMaxLevel alone and the one from 2 to 3 sets it.
void SkillBase::FinishUpgrade() {
  ++skillLevel;
  if (skillLevel == maxLevel) atMaxLevel = true;
}

void SkillBase::CheckUpgradeList(size_t count, int maxLevel, const std::string& path, engine::CheckContext& ctx) {
  // For maxLevel 5 the upgrades use indexes 1 to 4, and the unused index 0 brings the needed count
  // to 5. The test for a positive maxLevel keeps a negative one from turning into a huge unsigned
  // number.
  if (maxLevel > 0 && count < static_cast<size_t>(maxLevel)) {
    ctx.Error(path, "must hold an upgrade record for every level from 0 to maxLevel - 1 (" + std::to_string(maxLevel) +
                        " entries for maxLevel " + std::to_string(maxLevel) + ", got " + std::to_string(count) + ")");
  }
}

void SkillBase::TakeShowcaseItemAndRecord() {
  if (SkillShowcase* showcase = scene().FindObjectOfType<SkillShowcase>()) {
    // Taken before the table lookup, so a skill without a record still asks for a slot, only
    // without an icon.
    showcaseItem = showcase->GetSkillShowcaseItem();
  } else {
    log().Warning("Skill '" + skillName + "': no SkillShowcase in the scene; the skill shows no icon");
  }
  SkillController* controller = SkillController::Instance.Get();
  if (!controller || !controller->skillUIElements) {
    log().Warning("Skill '" + skillName +
                  "': no SkillController with a skill table in the scene; the skill has no record");
    return;
  }
  skillData = controller->skillUIElements->FindByName(skillName);
  if (!skillData) {
    log().Warning("Skill '" + skillName + "': the skill table has no record of that name");
    return;
  }
  if (SkillShowcaseItem* item = showcaseItem.Get()) item->SetSkillIcon(skillData->skillIcon, skillType);
}

void SkillBase::LoadLevelFromTable() {
  SkillController* controller = SkillController::Instance.Get();
  // The type needs its game:: prefix because the class has a method of the same name, which hides
  // it here.
  const game::SkillData* record =
      controller && controller->skillUIElements ? controller->skillUIElements->FindByName(skillName) : nullptr;
  if (!record) {
    log().Warning("Skill '" + skillName + "': no skill-table record to load the level from");
    return;
  }
  skillLevel = record->skillLevel;
}

void SkillBase::WarnMissingRecord(size_t count) {
  // One flag serves all levels: after the first miss, later ones at other indexes stay silent too.
  if (warnedMissingRecord_) return;
  warnedMissingRecord_ = true;
  log().Warning("Skill '" + skillName + "': no upgrade record at index " + std::to_string(skillLevel) +
                " (the list has " + std::to_string(count) + ")");
}

}  // namespace game
