#pragma once
// The character's vital record for one level: health and defense, the damage multiplier every
// bullet reads, the character level and experience, the switches skills set for the bullets, and
// the bonuses collected from pick-ups. All damage dealt to the character goes through
// OnTakeDamage, which subtracts the defense with a minimum of 1 per hit; a caller that must deal an
// exact amount passes Defense() + amount. At 0 health the lose event is raised once.
//
// The starting values come from the persistent player-stats record, copied into a working record
// when the character starts; the persistent record is only read here.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/records/PlayerStatsScriptable.h"

namespace engine {
class Animator;
class Collider;
class ParticleEmitter;
class Slider;
class Template;
}  // namespace engine

namespace game {

class LevelProgressWindowController;

class PlayerController : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<PlayerController>& r);

  PlayerController() = default;
  // Designer fields only: a copy starts a level of its own.
  PlayerController(const PlayerController& other);

  PlayerStatsScriptable* playerStatsPersistent = nullptr;
  // The level's working copy, made when the character starts.
  std::unique_ptr<PlayerStatsScriptable> playerStatsRuntime;
  bool dead = false;
  bool atMaxLevel = false;
  bool inFog = false;
  // Damage of one fog tick.
  int fogDamageToplayer = 0;
  // Seconds between fog ticks.
  float timeStepToTakeDamageFromFog = 0.0f;
  float timerToTakeDamageFromFog = 0.0f;
  int characterLevel = 1;
  // Experience collected toward the next level.
  int characterExperience = 0;
  int experienceToLevelUp = 0;
  // Surplus experience carried over a level-up.
  int redundancyExp = 0;
  // Entries of the level clock's experience table.
  int maxLevel = 0;
  // The persistent health at start: the healing cap and the revive amount.
  float originalHealth = 0.0f;
  // The ultimate is running: no damage at all.
  bool inAShield = false;
  float totalAddedDefenseAmount = 0.0f;
  float totalAddedDamage = 0.0f;
  float totalAddedFireRate = 0.0f;
  int totalAddedExtraBullet = 0;
  // The floating health bar's holder, shown on landing, hidden during the ultimate.
  engine::Ref<engine::GameObject> playerCanvas;
  engine::Ref<engine::Slider> playerHealthSlider;
  // Enemies a main bullet may hit.
  int bulletHitCount = 1;
  // Main bullets spawn side bullets on their first hit.
  bool sideBullet = false;
  // Side bullets also fly forward and backward.
  bool fourDirectionBullet = false;
  // Extra factor in every main-bullet hit.
  float drillBulletDamageMultiplier = 1.0f;
  // Floating numbers for the damage taken (a template carrying DamageNumbers).
  const engine::Template* damagePopup = nullptr;
  // The floating label shown over the character for each bonus (a template whose popup carries a
  // PickUpIndicatorController); none: no label.
  const engine::Template* pickUpIndicatorPrefab = nullptr;
  engine::Ref<engine::ParticleEmitter> collectedXP;
  engine::Ref<engine::ParticleEmitter> levelUpVFX;
  engine::Ref<engine::ParticleEmitter> healParticle;
  engine::Ref<engine::ParticleEmitter> damageParticle;
  engine::Ref<engine::ParticleEmitter> fireRateParticle;
  engine::Ref<engine::ParticleEmitter> defenseParticle;
  // No experience window is looked up (the tutorial).
  bool testMode = false;
  // The experience window, found when the character starts.
  engine::Ref<LevelProgressWindowController> levelProgressWindow;

  // The character of the running level; the newest one wins.
  static inline engine::Ref<PlayerController> Instance;

  static constexpr float kDamagePopupHeight = 3.0f;
  static constexpr int kWarmPickUpLabels = 40;
  static constexpr float kExplosionDamage = 10.0f;
  static constexpr float kBossExplosionDamage = 20.0f;

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  float DamageMultiplier() const;
  float Health() const;
  float Defense() const;
  int ExperienceToLevelUp() const { return experienceToLevelUp; }
  int CharacterLevel() const { return characterLevel; }
  int BulletHitCount() const { return bulletHitCount; }
  void BulletHitCount(int value) { bulletHitCount = value; }
  bool SideBullet() const { return sideBullet; }
  void SideBullet(bool value) { sideBullet = value; }
  bool FourDirectionBullet() const { return fourDirectionBullet; }
  void FourDirectionBullet(bool value) { fourDirectionBullet = value; }
  float DrillBulletDamageMultiplier() const { return drillBulletDamageMultiplier; }
  void DrillBulletDamageMultiplier(float value) { drillBulletDamageMultiplier = value; }
  bool TestMode() const { return testMode; }

  void OnTakeDamage(float damageAmount);
  void AddHealth(int healthAmount);
  void AddDefense(float defenseAmount);
  void IncreaseMaxHealthToRuntimeStats(int increaseAmount);
  void AddDamageToRuntimeStats(float damageAmount);
  // Display only: the weapons themselves are changed by the weapon holder.
  void OnUpdateFireRateValue(float fireRateIncreaseRate);
  void OnUpdateExtraBullet(int extraBulletAmount);

  void OnGetExperience(int expAmount);
  void OnLevelUpCharacter();
  void SetExperienceNeedToLevelUp();

  void OnUltiStage();
  void OnUltiStopped();

  void EventManager_OnCharacterLanded();
  void EventManager_Revive();

 private:
  void SetHealthBar();
  void ShowPickUpLabel(std::string_view pickUpName, const std::string& text);
  static void Play(const engine::Ref<engine::ParticleEmitter>& effect);

  engine::Ref<engine::Animator> animator_;
  bool warnedNoSkillInventory_ = false;
  bool warnedNoSkillOffers_ = false;
};

}  // namespace game
