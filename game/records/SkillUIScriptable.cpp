/*
 * Binds the skill table, checks its records against each other and against their templates, and
 * looks a record up by name. The check walks the table once and reports each problem under the
 * path of the record concerned, going on to later records after an error. Names must be present
 * and unique because FindByName stops at the first match.
 */
#include "game/records/SkillUIScriptable.h"

#include <string>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "game/skills/SkillBase.h"

namespace game {

namespace {
const char* TypeName(SkillType t) { return t == SkillType::Passive ? "Passive" : "Active"; }
}  // namespace

DS_FIELDS(SkillUIScriptable) {
  r.Doc("The table of every skill a level can offer, in the order offers are gathered.");
  r.Field("skillDatas", &SkillUIScriptable::skillDatas).Count(3).Doc("the skill records; three offers need three");
  r.Check([](const SkillUIScriptable& table, engine::CheckContext& ctx) {
    for (size_t i = 0; i < table.skillDatas.size(); ++i) {
      const SkillData& d = table.skillDatas[i];
      const std::string at = "/skillDatas/" + std::to_string(i);
      if (d.skillName.empty()) ctx.Error(at + "/skillName", "must name the skill (got \"\")");
      // Looks at earlier records only, so a clashing pair is reported once, at the later one. If
      // records 0, 1 and 2 share a name, record 1 gets one error and record 2 gets two. Empty
      // names are left out, as they already have their own error.
      for (size_t j = 0; j < i; ++j) {
        if (!d.skillName.empty() && table.skillDatas[j].skillName == d.skillName) {
          ctx.Error(at + "/skillName",
                    "must be unique in the table (\"" + d.skillName + "\" is also record " + std::to_string(j) + ")");
        }
      }
      if (!d.skillPrefab) continue;
      const SkillBase* skill = d.skillPrefab->Prototype<SkillBase>();
      if (!skill) {
        ctx.Error(at + "/skillPrefab",
                  "must have a skill component on its root (template \"" + d.skillPrefab->Name() + "\" has none)");
        // The comparisons below read the component, so a template without one ends here for this
        // record.
        continue;
      }
      if (skill->skillName != d.skillName) {
        ctx.Error(at + "/skillName", "must equal the skillName of the template's skill component (\"" +
                                         skill->skillName + "\" in \"" + d.skillPrefab->Name() + "\", got \"" +
                                         d.skillName + "\")");
      }
      if (skill->skillType != d.skillType) {
        ctx.Error(at + "/skillType", std::string("must equal the skillType of the template's skill component (") +
                                         TypeName(skill->skillType) + " in \"" + d.skillPrefab->Name() + "\", got " +
                                         TypeName(d.skillType) + ")");
      }
    }
  });
}

// Linear search with exact comparison. The pointer refers into skillDatas, so it must not be kept
// across a change to the list.
const SkillData* SkillUIScriptable::FindByName(std::string_view skillName) const {
  for (const SkillData& d : skillDatas) {
    if (d.skillName == skillName) return &d;
  }
  return nullptr;
}

}  // namespace game
