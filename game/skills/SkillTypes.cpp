/*
 * Registers the SkillType enum, the skill-table record and the shared skill components, then
 * passes on to RegisterKindTypes for the concrete kinds, so one call covers the whole skill
 * system.
 */
#include "game/skills/SkillTypes.h"

#include "engine/content/Registry.h"
#include "game/records/SkillUIScriptable.h"
#include "game/skills/LevelUpSkillWindowController.h"
#include "game/skills/PassiveSkill.h"
#include "game/skills/PlayerSkillController.h"
#include "game/skills/RewardChestSkillWindowController.h"
#include "game/skills/Skill.h"
#include "game/skills/SkillButton.h"
#include "game/skills/SkillController.h"
#include "game/skills/SkillKindTypes.h"
#include "game/skills/SkillShowcase.h"

namespace game::skills {

void RegisterTypes() {
  auto& r = engine::Types();
  // The quoted names are the enum's text form in the registry; a new SkillType value needs its own
  // pair here.
  r.RegisterEnum<SkillType>("SkillType", {{"Active", SkillType::Active}, {"Passive", SkillType::Passive}});
  r.RegisterRecord<SkillUIScriptable>();
  r.RegisterComponent<PlayerSkillController>();
  r.RegisterComponent<SkillController>();
  r.RegisterComponent<SkillShowcase>();
  r.RegisterComponent<SkillShowcaseItem>();
  r.RegisterComponent<Skill>();
  r.RegisterComponent<PassiveSkill>();
  r.RegisterComponent<SkillButton>();
  r.RegisterComponent<LevelUpSkillWindowController>();
  r.RegisterComponent<RewardChestSkillWindowController>();
  RegisterKindTypes();
}

}  // namespace game::skills
