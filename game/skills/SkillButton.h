#pragma once
// One offer button of a skill window: the skill's name, description, level label ("ENABLE" for a
// skill not owned yet, "LEVEL n" for an owned one) and icon, the bonus stamp of a chest's extra
// offers, and the pressable control. A press grants the offered skill and closes the window.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Image;
class Template;
class Text;
}  // namespace engine

namespace game {

class SkillController;

class SkillButton : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<SkillButton>& r);

  SkillButton() = default;
  SkillButton(const SkillButton& other);

  engine::Ref<engine::Text> skillName;
  engine::Ref<engine::Text> skillDescription;
  engine::Ref<engine::Text> skillLevelText;
  engine::Ref<engine::Image> skillIcon;
  // Shown on the bonus offers of the chest window.
  engine::Ref<engine::GameObject> bonusStampObject;
  engine::Ref<engine::Button> skillButton;

  const engine::Template* SkillPrefab() const { return skillPrefab_; }
  // A chest's bonus offer.
  bool Extra() const { return extra_; }

  void OnCreate() override;

  void SetButton(const std::string& name, const std::string& description, const std::string& levelText,
                 const std::string& icon, const engine::Template* prefab);
  void SetButtonForReward(const std::string& name, const std::string& description, const std::string& levelText,
                          const std::string& icon, const engine::Template* prefab, bool extraReward);
  void OnClickSkillButton();

  // "ENABLE" for "0", else "LEVEL " and the level.
  static std::string LevelLabel(const std::string& levelText);

 private:
  void SetTexts(const std::string& name, const std::string& description, const std::string& levelText,
                const std::string& icon, const engine::Template* prefab);

  const engine::Template* skillPrefab_ = nullptr;
  bool extra_ = false;
  engine::Ref<SkillController> skillController_;
};

}  // namespace game
