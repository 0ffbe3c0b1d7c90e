/*
 * Registers the designer fields of one pause-menu skill slot; the class has no behaviour of its
 * own, so the code that uses a slot has to write its image and label.
 */
#include "game/hud/SkillShowOnPause.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/Text.h"

namespace game {

DS_FIELDS(SkillShowOnPause) {
  r.Doc("A slot of the pause menu's skill list, with the placeholders it shows while empty.");
  r.Field("skillIcon", &SkillShowOnPause::skillIcon).Doc("sprite shown while the slot is empty");
  r.Field("skillName", &SkillShowOnPause::skillName).Doc("text shown while the slot is empty");
  r.Field("skillImage", &SkillShowOnPause::skillImage);
  r.Field("skillNameOnUI", &SkillShowOnPause::skillNameOnUI);
}

}  // namespace game
