#pragma once
// The table of every skill the level can offer. The order of the list is the order in which offer
// candidates are gathered; record 0 is what the developer's G key grants.

#include <vector>

#include "engine/content/Record.h"
#include "game/records/SkillData.h"

namespace game {

struct SkillUIScriptable : engine::Record {
  static void DescribeFields(engine::TypeBuilder<SkillUIScriptable>& r);

  std::vector<SkillData> skillDatas;

  // The first record named `skillName`, or null.
  const SkillData* FindByName(std::string_view skillName) const;
};

}  // namespace game
