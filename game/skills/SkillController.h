#pragma once
// The single chooser of skill offers and the holder of the skill table: skills look their record
// up here when they start. Each level-up asks it to open the offer window, and every grant goes
// through OnSelectSkill, which hands the skill to the character's inventory and lets the game run
// again at normal speed.
//
// The offers themselves and their windows are shown by the heads-up display, which this level
// does not have yet: OpenSkillWindow then logs that once and leaves the game running, so a
// level-up never pauses a game that nothing would resume.

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/records/SkillType.h"

namespace engine {
class Template;
}

namespace game {

class PlayerSkillController;
struct SkillUIScriptable;

class SkillController : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<SkillController>& r);

  SkillController() = default;
  SkillController(const SkillController& other);

  // Every slot is full: set by the inventory's PlayerSelectedAllSkills.
  bool allSkillsSelected = false;
  // The table of skills.
  SkillUIScriptable* skillUIElements = nullptr;
  // The copy offers are chosen from; it refers to the same records.
  const SkillUIScriptable* runtimeSkillUIElements = nullptr;
  engine::Ref<PlayerSkillController> playerSkillController;

  static inline engine::Ref<SkillController> Instance;

  void OnCreate() override;
  void OnStart() override;
  void OnDisable() override;

  void OpenSkillWindow();
  void OnSelectSkill(const engine::Template* skillPrefab, SkillType skillType);

  void PlayerSkillController_PlayerSelectedAllSkills() { allSkillsSelected = true; }

 private:
  bool subscribed_ = false;
  bool warnedNoWindow_ = false;
};

}  // namespace game
