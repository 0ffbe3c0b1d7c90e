#pragma once
// The in-level progress window: the level clock's bar, the experience bar toward the next
// character level with the level's label, and the chapter's label. The clock bar follows the level
// manager every frame; the character pushes the experience.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace game {

class LevelProgressWindowController : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<LevelProgressWindowController>& r);

  engine::Ref<engine::Slider> levelProgressSlider;
  engine::Ref<engine::Slider> characterLevelSlider;
  engine::Ref<engine::Text> characterLevelText;
  engine::Ref<engine::Text> chapterText;

  void OnCreate() override;
  void OnUpdate() override;

  void SetLevelProgressSlider();
  void UpdateLevelProgressSlider();
  void SetCharacterLevelProgress();
  void UpdateCharacterLevelProgressAndText();
  void UpdateCharacterSliderValue(int value);
};

}  // namespace game
