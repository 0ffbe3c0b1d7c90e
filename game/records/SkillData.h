#pragma once
// One skill of the skill table: its identity, family, icon, the template created when the skill
// is first taken, and what an offer shows for a skill not owned yet.

#include <string>

#include "engine/core/TypeInfo.h"
#include "game/records/SkillType.h"

namespace engine {
class Template;
}

namespace game {

struct SkillData {
  static void DescribeFields(engine::TypeBuilder<SkillData>& r);

  // Matched by exact, case-sensitive equality with the skillName of skill components.
  std::string skillName;
  SkillType skillType = SkillType::Active;
  // Sprite name for buttons and the heads-up showcase.
  std::string skillIcon;
  // Carries the skill component on its root; created under the character when first taken.
  const engine::Template* skillPrefab = nullptr;
  // Level shown for a skill not owned yet (0 shows as "ENABLE").
  int skillLevel = 0;
  std::string skillDescription;
};

}  // namespace game
