/*
 * Binds one skill record to its content keys; agreement with the template's own skill component is
 * checked by SkillUIScriptable, which holds the records.
 */
#include "game/records/SkillData.h"

#include "engine/content/Fields.h"
#include "engine/content/Template.h"

namespace game {

DS_FIELDS(SkillData) {
  r.Field("skillName", &SkillData::skillName).Doc("identity; equals the skillName of the template's skill component");
  r.Field("skillType", &SkillData::skillType).Doc("equals the skillType of the template's skill component");
  r.Field("skillIcon", &SkillData::skillIcon).Doc("sprite name for buttons and the showcase");
  // Declared as required, yet the table's check still tests it for null before looking inside the
  // template.
  r.Field("skillPrefab", &SkillData::skillPrefab).Required().Doc("template with the skill component on its root");
  r.Field("skillLevel", &SkillData::skillLevel).Min(0).Doc("level shown before the skill is owned; 0 shows \"ENABLE\"");
  r.Field("skillDescription", &SkillData::skillDescription).Doc("offer text before the skill is owned");
}

}  // namespace game
