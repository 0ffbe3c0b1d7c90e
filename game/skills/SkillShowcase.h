#pragma once
// The heads-up strip of owned skills: one slot per skill, filled in order of taking. A slot shows
// a lock until its skill arrives, then the skill's icon and, for some active skills, the
// remaining cooldown as a fill.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/records/SkillType.h"

namespace engine {
class Image;
}

namespace game {

class SkillShowcaseItem : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<SkillShowcaseItem>& r);

  engine::Ref<engine::GameObject> lockedParent;
  engine::Ref<engine::GameObject> unlockedParent;
  engine::Ref<engine::Image> skillIcon;
  // Its fill shows the remaining cooldown.
  engine::Ref<engine::Image> skillFillImage;

  void SetSkillIcon(const std::string& icon, SkillType type);
  void SetSkillFillImageFillRate(float fillRate);
};

class SkillShowcase : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<SkillShowcase>& r);

  // One per slot, in slot order.
  std::vector<engine::Ref<SkillShowcaseItem>> skillShowcaseItems;
  // The next free item.
  int selectedSkillCounter = 0;

  // Hands out the next item; null (logged) when every item is taken.
  SkillShowcaseItem* GetSkillShowcaseItem();
};

}  // namespace game
