#pragma once
// Registers the skill components, the skill-table record and the SkillType enum.

namespace game::skills {

void RegisterTypes();

}  // namespace game::skills
