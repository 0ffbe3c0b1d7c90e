/*
 * Grants, upgrades and looks up the character's skills, and keeps the ultimate's charge and the
 * electric ball count. A chosen skill goes through CreateSkillObject to AddSkill, which either
 * upgrades the owned skill of the same skillName or instantiates the template under this object
 * and files it in its family's list and the combined one. The ultimate cycles through
 * AddAmountToUltiLoad, UltiStarted and UltiFinished, with ultiLoaded blocking new charge from full
 * until finished. Completed stages move the required charge along its list, and a win destroys the
 * owned skills.
 */
#include "game/skills/PlayerSkillController.h"

#include <string>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/collectables/ElectricBallShowcase.h"
#include "game/flow/EventManager.h"
#include "game/flow/LevelManager.h"
#include "game/hud/UIManager.h"
#include "game/hud/UltiButtonController.h"
#include "game/notifications/NotificationManager.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerMovement.h"
#include "game/records/SkillData.h"
#include "game/skills/PassiveSkill.h"
#include "game/skills/Skill.h"
#include "game/weapons/WeaponUser.h"

namespace game {

DS_FIELDS(PlayerSkillController) {
  r.Doc(
      "The character's skills in their slots, the shared cooldown multiplier, the ultimate's charge and the "
      "electric balls carried.");
  r.Field("generalCooldownMultiplier", &PlayerSkillController::generalCooldownMultiplier).Min(0);
  r.Field("maxSkillCapacity", &PlayerSkillController::maxSkillCapacity).Min(1).Doc("skill slots, active and passive");
  r.Field("electricBallShowCasePrefab", &PlayerSkillController::electricBallShowCasePrefab)
      .Doc("template with an ElectricBallShowcase on its root");
  r.Field("missleBackpackParent", &PlayerSkillController::missleBackpackParent).Doc("mount of the missile skill");
  r.Field("grenadeLauncherParent", &PlayerSkillController::grenadeLauncherParent).Doc("mount of the launcher skill");
  r.Field("ultiLoadAmountsOnEveryStage", &PlayerSkillController::ultiLoadAmountsOnEveryStage)
      .Min(1)
      .Count(1)
      .Doc("charge the ultimate needs, one entry per stage");
  r.Field("ultiIncreaseStepAmount", &PlayerSkillController::ultiIncreaseStepAmount)
      .Min(0)
      .Doc("charge per experience gain");
  // Reports a wrong template while content is checked, since GetElectericBall would otherwise
  // spawn an object that it cannot give a target.
  r.Check([](const PlayerSkillController& p, engine::CheckContext& ctx) {
    if (p.electricBallShowCasePrefab && !p.electricBallShowCasePrefab->Prototype<ElectricBallShowcase>()) {
      ctx.Error("/electricBallShowCasePrefab", "must be a template with ElectricBallShowcase on its root (\"" +
                                                   p.electricBallShowCasePrefab->Name() + "\" has none)");
    }
  });
}

// Members left out here, such as the skill lists, the counters and ultiLoaded, take their in-class
// defaults. A new designer field must be added to this list, or copies lose its value.
PlayerSkillController::PlayerSkillController(const PlayerSkillController& other)
    : Component(other),
      generalCooldownMultiplier(other.generalCooldownMultiplier),
      maxSkillCapacity(other.maxSkillCapacity),
      electricBallShowCasePrefab(other.electricBallShowCasePrefab),
      missleBackpackParent(other.missleBackpackParent),
      grenadeLauncherParent(other.grenadeLauncherParent),
      ultiLoadAmountsOnEveryStage(other.ultiLoadAmountsOnEveryStage),
      ultiIncreaseStepAmount(other.ultiIncreaseStepAmount) {}

void PlayerSkillController::OnCreate() { Instance = this; }

void PlayerSkillController::OnStart() {
  // Entry 0 is the first stage's charge, and UpdateUltiLoadAmount moves on from there. With an
  // empty list the requirement stays 0.
  if (!ultiLoadAmountsOnEveryStage.empty()) ultiLoadAmount = static_cast<float>(ultiLoadAmountsOnEveryStage[0]);
  using H = engine::Handler<>;
  Listen(EventManager::OnWin, H::Of<&PlayerSkillController::EventManager_OnWin>(this));
  if (LevelManager* level = LevelManager::Instance.Get()) {
    Listen(level->StageCompleted, H::Of<&PlayerSkillController::Instance_StageCompleted>(this));
  }
}

void PlayerSkillController::CreateSkillObject(const engine::Template* skillPrefab, SkillType skillType) {
  if (skillType == SkillType::Passive) {
    AddPassiveSkill(skillPrefab);
  } else {
    AddActiveSkill(skillPrefab);
  }
}

void PlayerSkillController::AddActiveSkill(const engine::Template* skillPrefab) {
  AddSkill(skillPrefab, availableActiveSkills);
}

void PlayerSkillController::AddPassiveSkill(const engine::Template* skillPrefab) {
  AddSkill(skillPrefab, availablePassiveSkills);
}

// S decides both which component the template must carry and which list is searched. The name is
// read from the template's prototype, so choosing an owned skill again creates no object.
template <class S>
void PlayerSkillController::AddSkill(const engine::Template* skillPrefab, std::vector<engine::Ref<S>>& owned) {
  const S* prototype = skillPrefab ? skillPrefab->Prototype<S>() : nullptr;
  if (!prototype) {
    log().Warning(
        std::string("PlayerSkillController: the skill template ") +
        (skillPrefab ? "\"" + skillPrefab->Name() + "\" has no skill of that family on its root" : "is missing") +
        "; nothing granted");
    return;
  }
  for (const engine::Ref<S>& ref : owned) {
    if (S* skill = ref.Get(); skill && skill->skillName == prototype->skillName) {
      skill->UpgradeSkill();
      return;
    }
  }
  engine::GameObject* object = skillPrefab->Instantiate(scene(), &transform());
  S* skill = object->GetComponent<S>();
  owned.emplace_back(skill);
  allSelectedSkills.emplace_back(skill);
  ++skillCounter;
  // Equality ties the event to the grant that brings the count to capacity: with 6 slots, the
  // sixth distinct skill. Upgrades have returned before this point and do not move the counter.
  if (skillCounter == maxSkillCapacity) PlayerSelectedAllSkills.Raise();
}

// Only reads, despite its name: it searches the list of the record's own family with the same
// skillName match as AddSkill. Null means the skill is not owned.
SkillBase* PlayerSkillController::CheckAndAssignIfSkillIsAlreadyTaken(const SkillData& selectedSkill) const {
  if (selectedSkill.skillType == SkillType::Passive) {
    for (const engine::Ref<PassiveSkill>& ref : availablePassiveSkills) {
      if (PassiveSkill* s = ref.Get(); s && s->skillName == selectedSkill.skillName) return s;
    }
  } else {
    for (const engine::Ref<Skill>& ref : availableActiveSkills) {
      if (Skill* s = ref.Get(); s && s->skillName == selectedSkill.skillName) return s;
    }
  }
  return nullptr;
}

void PlayerSkillController::UpdateCooldownMultiplier(float ratio) {
  // Reductions compound: two of 0.1 leave 0.81.
  generalCooldownMultiplier *= 1.0f - ratio;
  // The skills are told after the new multiplier is stored, so one that reads CooldownMultiplier()
  // in its update sees the reduced value. Continuous skills are passed over.
  for (const engine::Ref<Skill>& ref : availableActiveSkills) {
    if (Skill* s = ref.Get(); s && !s->continuousSkill) s->UpdateCooldownTime();
  }
}

// Gives null when no mount is set, so the caller has to check the result.
engine::Transform* PlayerSkillController::GetMissileBackpackTransformParent() const {
  engine::GameObject* mount = missleBackpackParent.Get();
  return mount ? &mount->transform() : nullptr;
}

engine::Transform* PlayerSkillController::GetGrenadeLauncherTransformParent() const {
  engine::GameObject* mount = grenadeLauncherParent.Get();
  return mount ? &mount->transform() : nullptr;
}

// Adds one step per call until the requirement is met. With a step of 1 and a requirement of 4,
// the first three calls show 0.75, 0.5 and 0.25; the fourth announces the ultimate, activates its
// button and stops further charging.
void PlayerSkillController::AddAmountToUltiLoad() {
  if (ultiLoaded) return;
  ultiAmount += ultiIncreaseStepAmount;
  UIManager* display = UIManager::instance.Get();
  // The button receives the share still missing. Testing for a positive requirement avoids a
  // division by zero. A step that overshoots sends a negative share first: with a step of 3 and a
  // requirement of 4, the second call sends -0.5 before the 0 below.
  if (display && ultiLoadAmount > 0.0f) display->UpdateUltiButton(1.0f - ultiAmount / ultiLoadAmount);
  if (ultiAmount >= ultiLoadAmount) {
    if (NotificationManager* banners = NotificationManager::Instance.Get()) banners->SetAndSpawnNewNotification("ulti");
    if (UltiButtonController* button = UltiButtonController::Instance.Get()) button->UltiButtonActivated();
    // Surplus charge is dropped, not carried over: 6 gathered against a requirement of 4 still
    // restarts from 0.
    ultiAmount = 0.0f;
    ultiLoaded = true;
    // Exactly 0: the button shows itself ready.
    if (display) display->UpdateUltiButton(0.0f);
  }
}

// Leaves ultiLoaded alone: it has been true since the charge filled and stays so until
// UltiFinished, so experience gained meanwhile adds nothing. Each component is looked up
// separately, and a missing one skips only its own step.
void PlayerSkillController::UltiStarted() {
  if (WeaponUser* weapons = gameObject().GetComponent<WeaponUser>()) weapons->StopShooting();
  if (PlayerMovement* movement = gameObject().GetComponent<PlayerMovement>()) movement->StartUltiMovement();
  if (PlayerController* player = gameObject().GetComponent<PlayerController>()) player->OnUltiStage();
  if (UIManager* display = UIManager::instance.Get()) display->UltiStarted();
}

// Mirrors UltiStarted step by step. Clearing ultiLoaded is what lets AddAmountToUltiLoad gather
// charge again, so every started ultimate has to end here.
void PlayerSkillController::UltiFinished() {
  if (WeaponUser* weapons = gameObject().GetComponent<WeaponUser>()) weapons->StartShooting();
  if (PlayerMovement* movement = gameObject().GetComponent<PlayerMovement>()) movement->StopUltiMovement();
  if (PlayerController* player = gameObject().GetComponent<PlayerController>()) player->OnUltiStopped();
  if (UIManager* display = UIManager::instance.Get()) display->UltiFinished();
  ultiLoaded = false;
}

// Gathered charge is kept when the requirement changes, and it is compared with the new value only
// at the next gain. With the list 10, 20 the first completed stage raises the requirement to 20;
// the second finds no entry 2, warns about stage 3 and leaves it at 20.
void PlayerSkillController::UpdateUltiLoadAmount() {
  const size_t next = static_cast<size_t>(ultiLoadAmountIndex) + 1;
  if (next >= ultiLoadAmountsOnEveryStage.size()) {
    log().Warning("PlayerSkillController: no ultimate charge for stage " + std::to_string(next + 1) +
                  " (the list has " + std::to_string(ultiLoadAmountsOnEveryStage.size()) + "); the charge stays at " +
                  std::to_string(static_cast<int>(ultiLoadAmount)));
    return;
  }
  ultiLoadAmountIndex = static_cast<int>(next);
  ultiLoadAmount = static_cast<float>(ultiLoadAmountsOnEveryStage[next]);
}

void PlayerSkillController::ElectricBallCollected() {
  ++electricBallCounter;
  if (UIManager* display = UIManager::instance.Get()) display->UpdateElectricBallCounter(electricBallCounter);
}

// Call only while PlayerHasElectricBall is true, because the count is lowered here without a test.
// The spawned ball starts at this object's position and gets the target afterwards.
void PlayerSkillController::GetElectericBall(engine::Vec3 targetPosition) {
  --electricBallCounter;
  if (UIManager* display = UIManager::instance.Get()) display->UpdateElectricBallCounter(electricBallCounter);
  if (electricBallShowCasePrefab) {
    engine::GameObject* ball =
        electricBallShowCasePrefab->Instantiate(scene(), transform().Position(), engine::kIdentity);
    if (ElectricBallShowcase* showcase = ball->GetComponent<ElectricBallShowcase>())
      showcase->SetTarget(targetPosition);
  }
}

void PlayerSkillController::EventManager_OnWin() {
  // No skill acts during the loot time and the extraction.
  for (const engine::Ref<SkillBase>& ref : allSelectedSkills) {
    // The lists keep their entries after this, which is why the loops over them test what Get
    // returns.
    if (SkillBase* s = ref.Get()) scene().Destroy(&s->gameObject());
  }
}

void PlayerSkillController::Instance_StageCompleted() { UpdateUltiLoadAmount(); }

}  // namespace game
