#pragma once
// The mine skill, an active skill on the cooldown loop: each time the cooldown runs out it drops a
// mine at the character's feet, armed with skillDamage (truncated to a whole number) and the blast
// radius damageArea, and the cooldown runs again. While it runs the showcase fill shows the part
// of the cooldown left. Upgrades change what later mines carry; mines already lying keep what they
// were armed with. Cooldown reductions that arrive after the skill was taken do not reach it.
//
// The mines come from the skill's own pool (minePoolSize made when the skill starts, one more
// whenever it is asked while empty) and come back to it after they went off, once their blasts are
// spent and back under them, so dropping mines in play makes nothing new; there is no limit on how
// many lie in the arena. Mines lying when the skill goes (a won level) still go off, then go too.

#include <vector>

#include "engine/core/GameObject.h"
#include "game/enemies/TemplatePool.h"
#include "game/records/SkillUpgrades.h"
#include "game/skills/Skill.h"

namespace engine {
class Template;
}

namespace game {

class MineSkill : public Skill {
 public:
  static void DescribeFields(engine::TypeBuilder<MineSkill>& r);

  MineSkill() = default;
  // Designer fields only.
  MineSkill(const MineSkill& other);

  // One mine, with a MineController on its root.
  const engine::Template* minePrefab = nullptr;
  // Blast radius, units.
  float damageArea = 0.0f;
  std::vector<MineSkillUpgrades> mineUpgrades;
  // Mines made when the skill starts.
  int minePoolSize = 8;
  TemplatePool minePool;

  void OnStart() override;
  void OnUpdate() override;
  void Fire() override;
  void UpgradeSkill() override;
  const std::string& GetDescriptionText() override;

  void OnDestroy() override;

  // A mine that went off (switched off): back in the pool as soon as its blast is back under it.
  void MineWentOff(engine::GameObject& mine);

 private:
  void ShowFill(float rate);
  // Takes back the mines whose blasts came home.
  void CollectSpentMines();

  // Mines that went off, waiting for their blasts.
  std::vector<engine::Ref<engine::GameObject>> spent_;
};

}  // namespace game
