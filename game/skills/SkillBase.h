#pragma once
// The common part of every skill the character owns: its name, family, level and maximum level,
// its record in the skill table and its slot in the heads-up showcase. A skill lives on its own
// object, created from its record's template under the character when first taken.
//
// Each kind keeps a list of upgrade records of its own type. The record at index L turns level L
// into level L + 1, so index 0 is never applied (skills start at level 1); its text is also the
// offer text for the coming upgrade. UpgradeRecord() and FinishUpgrade() carry these rules for
// every kind, CheckUpgradeList() the matching content rule.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/records/SkillType.h"
#include "game/skills/ISkill.h"

namespace engine {
class CheckContext;
}

namespace game {

class PlayerController;
class SkillShowcaseItem;
struct SkillData;

class SkillBase : public engine::Component, public ISkill {
 public:
  static void DescribeFields(engine::TypeBuilder<SkillBase>& r);

  game::SkillType skillType = game::SkillType::Active;
  // Identity: equal to the skillName of its record in the skill table.
  std::string skillName;
  int maxLevel = 2;
  bool atMaxLevel = false;
  int skillLevel = 1;
  engine::Ref<PlayerController> playerController;
  engine::Ref<SkillShowcaseItem> showcaseItem;
  // Its record in the skill table (shared, read-only); null until the skill starts.
  const game::SkillData* skillData = nullptr;

  const std::string& SkillName() const { return skillName; }
  bool AtMaxLevel() const { return atMaxLevel; }

  virtual void LoadSkillLevelFromData() = 0;

  // The record the next upgrade applies and whose text an offer shows: index skillLevel of
  // `list`. Null when the list has no such entry (logged once per skill).
  template <class R>
  const R* UpgradeRecord(const std::vector<R>& list) {
    if (skillLevel >= 0 && static_cast<size_t>(skillLevel) < list.size()) return &list[static_cast<size_t>(skillLevel)];
    WarnMissingRecord(list.size());
    return nullptr;
  }
  // The last step of every upgrade: one level up; reaching maxLevel sets atMaxLevel.
  void FinishUpgrade();

  // Content rule of a kind's upgrade list: an entry for every level from 0 to maxLevel − 1 (the
  // one at maxLevel, the text of a skill at its maximum, is optional).
  static void CheckUpgradeList(size_t count, int maxLevel, const std::string& path, engine::CheckContext& ctx);

 protected:
  // Start step 5 of both families: the showcase slot and the record, the slot showing its icon.
  void TakeShowcaseItemAndRecord();
  // skillLevel := the skillLevel of the table's first record of this name.
  void LoadLevelFromTable();

 private:
  void WarnMissingRecord(size_t count);
  bool warnedMissingRecord_ = false;

 public:
  // Read-only properties named as their types: declared last, so the class body above still
  // names the types plainly.
  game::SkillType SkillType() const { return skillType; }
  const game::SkillData* SkillData() const { return skillData; }
};

}  // namespace game
