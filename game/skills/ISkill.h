#pragma once
// What the offer windows ask of an owned skill: the text of its coming upgrade, its level, and
// the upgrade itself.

#include <string>

namespace game {

class ISkill {
 public:
  virtual ~ISkill() = default;
  virtual std::string GetDescriptionText() = 0;
  virtual int GetSkillLevel() = 0;
  virtual void UpgradeSkill() = 0;
};

}  // namespace game
