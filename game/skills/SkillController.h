#pragma once
// The single chooser of skill offers and the holder of the skill table: skills look their record
// up here when they start. Each level-up and each opened reward chest asks it to open an offer
// window (shown by the heads-up display) and pauses the game; every grant goes through
// OnSelectSkill, which hands the skill to the character's inventory and lets the game run again
// at normal speed.
//
// Offers are drawn anew each time a window opens: never a skill at its maximum, never a record
// twice (except a chest's bonus offers), and once every slot is full only owned skills below their
// maximum. Without a heads-up display OpenSkillWindow logs that once and leaves the game running,
// so a level-up never pauses a game that nothing would resume.

#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/records/SkillType.h"

namespace engine {
class Template;
}

namespace game {

class PlayerSkillController;
class SkillBase;
struct SkillData;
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
  void OnUpdate() override;

  void OpenSkillWindow();
  // currentRewardChest: the chest being opened, told by the chest panel when its reward is taken.
  void OpenRewardSkillWindow(engine::Component* currentRewardChest);
  void OnSelectSkill(const engine::Template* skillPrefab, SkillType skillType);

  // Up to three records: what a level-up offers. The list is the chooser's own, valid until the
  // next draw (lists keep their storage, so a level-up in the thick of a fight allocates nothing).
  const std::vector<const SkillData*>& SelectSkillsForLevelUpWindow();
  // Up to three records: what a chest offers, the bonus offers (owned skills) after the new ones.
  const std::vector<const SkillData*>& SelectSkillsForRewardedSkillWindow();

  // Forward Fisher-Yates on the engine's random numbers: every order equally likely.
  template <class T>
  void ShuffleList(std::vector<T>& list) {
    const int count = static_cast<int>(list.size());
    for (int i = 0; i < count; ++i) {
      const int j = RandomIndex(i, count);
      if (j != i) std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
    }
  }

  void PlayerSkillController_PlayerSelectedAllSkills() { allSkillsSelected = true; }

 private:
  // offers_ := the table's records of the owned skills below their maximum, shuffled, at most three.
  void OwnedSkillsBelowMaximum();
  // candidates_ := the table's records, in table order, except those of owned skills at their maximum.
  void Candidates();
  const SkillUIScriptable* Table() const;
  int RandomIndex(int from, int toExclusive);

  bool warnedNoWindow_ = false;
  std::vector<const SkillData*> offers_;
  std::vector<const SkillData*> candidates_;
  std::vector<SkillBase*> owned_;
};

}  // namespace game
