/*
 * Hands out the slots of the owned-skill strip and switches each from its locked look to the
 * skill's icon. A caller first takes an item from the strip, then sets the icon on it, and may go
 * on to update its cooldown fill. The strip's only running state is a counter, so slots are used
 * in list order and are not given back.
 */
#include "game/skills/SkillShowcase.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/core/ui/Image.h"

namespace game {

DS_FIELDS(SkillShowcaseItem) {
  r.Doc("One slot of the skill showcase: locked look, then the skill's icon and cooldown fill.");
  r.Field("lockedParent", &SkillShowcaseItem::lockedParent).Doc("shown while the slot is free");
  r.Field("unlockedParent", &SkillShowcaseItem::unlockedParent).Doc("shown once a skill fills the slot");
  r.Field("skillIcon", &SkillShowcaseItem::skillIcon);
  r.Field("skillFillImage", &SkillShowcaseItem::skillFillImage).Doc("fill = remaining cooldown");
}

void SkillShowcaseItem::SetSkillIcon(const std::string& icon, SkillType /*type*/) {
  if (engine::GameObject* locked = lockedParent.Get()) locked->SetActive(false);
  if (engine::GameObject* unlocked = unlockedParent.Get()) unlocked->SetActive(true);
  if (engine::Image* image = skillIcon.Get()) image->SetSprite(icon);
}

void SkillShowcaseItem::SetSkillFillImageFillRate(float fillRate) {
  if (engine::Image* image = skillFillImage.Get()) image->SetFillAmount(fillRate);
}

DS_FIELDS(SkillShowcase) {
  r.Doc("The heads-up strip of owned skills, one item per slot in order of taking.");
  r.Field("skillShowcaseItems", &SkillShowcase::skillShowcaseItems).Doc("one per skill that can be owned");
}

SkillShowcaseItem* SkillShowcase::GetSkillShowcaseItem() {
  // The counter moves on even when the strip is full. With 6 items the seventh call gets index 6,
  // logs "skill 7" and returns null.
  const int index = selectedSkillCounter++;
  // An empty reference in the list also gives null, without a log line, so callers must check the
  // result.
  if (index < static_cast<int>(skillShowcaseItems.size())) return skillShowcaseItems[static_cast<size_t>(index)].Get();
  log().Warning("SkillShowcase: no free item for skill " + std::to_string(index + 1) + " (the strip holds " +
                std::to_string(skillShowcaseItems.size()) + ")");
  return nullptr;
}

}  // namespace game
