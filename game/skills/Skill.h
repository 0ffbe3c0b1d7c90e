#pragma once
// An active skill: acts on its own, most kinds on a cooldown loop. When the counter runs out the
// skill is ready (canFire), the counter is reset and Fire() runs; the kind clears canFire when its
// use is complete, and only then does the counter run again. A continuous skill runs its own loop
// instead. Nothing fires once the level is won or lost.
//
// Kinds override the creation, disable and frame steps and call these first.

#include <cstdint>

#include "engine/core/Ref.h"
#include "game/skills/SkillBase.h"

namespace engine {
class Transform;
}

namespace game {

class PlayerEnemyDetection;

class Skill : public SkillBase {
 public:
  static void DescribeFields(engine::TypeBuilder<Skill>& r);

  Skill() = default;
  Skill(const Skill& other);

  // Layers searched for enemies by area queries.
  uint32_t enemyLayer = 0;
  // Reach, in units.
  float skillRange = 0.0f;
  // Runs its own loop instead of the cooldown loop; cooldown reductions skip it.
  bool continuousSkill = false;
  // Seconds between two uses.
  float cooldownTime = 1.0f;
  float skillDamage = 0.0f;
  // Seconds left until the next use.
  float cooldowncounter = 0.0f;
  bool canFire = false;
  bool gameFinished = false;
  engine::Transform* playerTransform = nullptr;
  engine::Ref<PlayerEnemyDetection> enemyDetection;

  bool ItIsAContinousSkill() const { return continuousSkill; }
  float CooldownCounter() const { return cooldowncounter; }

  void OnStart() override;
  void OnUpdate() override;
  virtual void Fire() {}
  virtual void UpdateCooldownTime() {}

  void UpgradeSkill() override;
  const std::string& GetDescriptionText() override;
  int GetSkillLevel() override { return skillLevel; }
  void LoadSkillLevelFromData() override { LoadLevelFromTable(); }

  void EventManager_OnLose() { gameFinished = true; }
  void EventManager_OnWin() { gameFinished = true; }
};

}  // namespace game
