#pragma once
// A passive skill: takes effect once, when taken (ApplySkill), and changes values when upgraded.
// Kinds override ApplySkill and the upgrade.

#include "game/skills/SkillBase.h"

namespace game {

class PassiveSkill : public SkillBase {
 public:
  static void DescribeFields(engine::TypeBuilder<PassiveSkill>& r);

  int SkillLevel() const { return skillLevel; }

  void OnStart() override;
  virtual void ApplySkill() {}

  void UpgradeSkill() override { FinishUpgrade(); }
  const std::string& GetDescriptionText() override;
  int GetSkillLevel() override { return skillLevel; }
  void LoadSkillLevelFromData() override { LoadLevelFromTable(); }
};

}  // namespace game
