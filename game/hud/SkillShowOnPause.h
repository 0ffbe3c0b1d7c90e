#pragma once
// One slot of the pause menu's skill list. An empty slot shows its own placeholder picture and
// name; a filled one shows the selected skill's description and icon.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class SkillShowOnPause : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<SkillShowOnPause>& r);

  // The placeholders of an empty slot.
  std::string skillIcon;
  std::string skillName;
  engine::Ref<engine::Image> skillImage;
  engine::Ref<engine::Text> skillNameOnUI;
};

}  // namespace game
