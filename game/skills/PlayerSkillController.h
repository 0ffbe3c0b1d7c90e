#pragma once
// The character's skill inventory for one level: the skills owned in their limited slots, the
// cooldown multiplier shared by every active skill, the ultimate's charge and the electric balls
// carried. Skills are granted only through CreateSkillObject: an owned skill chosen again is
// upgraded, never duplicated, and takes no further slot.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/flow/OwnedEvent.h"
#include "game/records/SkillType.h"

namespace engine {
class Template;
}

namespace game {

class PassiveSkill;
class Skill;
class SkillBase;
struct SkillData;

class PlayerSkillController : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<PlayerSkillController>& r);

  PlayerSkillController() = default;
  // Designer fields only: a copy starts a level of its own.
  PlayerSkillController(const PlayerSkillController& other);

  float generalCooldownMultiplier = 1.0f;
  std::vector<engine::Ref<Skill>> availableActiveSkills;
  std::vector<engine::Ref<PassiveSkill>> availablePassiveSkills;
  // Every skill owned, in order of taking.
  std::vector<engine::Ref<SkillBase>> allSelectedSkills;
  // Skill slots, active and passive together.
  int maxSkillCapacity = 6;
  // Distinct skills taken so far.
  int skillCounter = 0;
  int electricBallCounter = 0;
  const engine::Template* electricBallShowCasePrefab = nullptr;
  engine::Ref<engine::GameObject> missleBackpackParent;
  engine::Ref<engine::GameObject> grenadeLauncherParent;
  // Charge the ultimate needs, one entry per stage of the level clock.
  std::vector<int> ultiLoadAmountsOnEveryStage;
  int ultiLoadAmountIndex = 0;
  float ultiLoadAmount = 0.0f;
  // Charge added by each experience gain.
  float ultiIncreaseStepAmount = 1.0f;
  float ultiAmount = 0.0f;
  // The ultimate is ready or running: no charge is gathered.
  bool ultiLoaded = false;

  // Raised once, when the last free slot is filled.
  OwnedEvent<PlayerSkillController> PlayerSelectedAllSkills;

  static inline engine::Ref<PlayerSkillController> Instance;

  float CooldownMultiplier() const { return generalCooldownMultiplier; }
  void CooldownMultiplier(float value) { generalCooldownMultiplier = value; }
  int MaxSkillCapacity() const { return maxSkillCapacity; }

  void OnCreate() override;
  void OnStart() override;

  void CreateSkillObject(const engine::Template* skillPrefab, SkillType skillType);
  void AddActiveSkill(const engine::Template* skillPrefab);
  void AddPassiveSkill(const engine::Template* skillPrefab);
  SkillBase* CheckAndAssignIfSkillIsAlreadyTaken(const SkillData& selectedSkill) const;
  void UpdateCooldownMultiplier(float ratio);
  engine::Transform* GetMissileBackpackTransformParent() const;
  engine::Transform* GetGrenadeLauncherTransformParent() const;

  void AddAmountToUltiLoad();
  void UltiStarted();
  void UltiFinished();
  void UpdateUltiLoadAmount();

  void ElectricBallCollected();
  bool PlayerHasElectricBall() const { return electricBallCounter > 0; }
  void GetElectericBall(engine::Vec3 targetPosition);

  void EventManager_OnWin();
  void Instance_StageCompleted();

 private:
  template <class S>
  void AddSkill(const engine::Template* skillPrefab, std::vector<engine::Ref<S>>& owned);
};

}  // namespace game
