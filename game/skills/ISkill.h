#pragma once
// What the offer windows ask of an owned skill: the text of its coming upgrade, its level, and
// the upgrade itself.

#include <string>

namespace game {

// What a skill without a description text shows.
inline const std::string kNoDescription;

class ISkill {
 public:
  virtual ~ISkill() = default;
  // Kept by the skill (the level-up window reads it each time it opens); valid until the skill
  // changes.
  virtual const std::string& GetDescriptionText() = 0;
  virtual int GetSkillLevel() = 0;
  virtual void UpgradeSkill() = 0;
};

}  // namespace game
