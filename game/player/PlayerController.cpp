/*
 * Keeps the character's state for one level: it copies the stored stats at start, then lets
 * damage, pick-ups and experience change the copy. Trigger contacts and fog ticks all end in
 * OnTakeDamage, which applies defense, the shield and death. Experience gains lead to level-ups,
 * which set the next threshold and open the skill window. The bonus methods follow one pattern:
 * add to a running total, update the display, show a label and play an effect. The display, level
 * and skill objects are looked up at each use and may be absent.
 */
#include "game/player/PlayerController.h"
#include "game/records/StoredUpgrades.h"

#include <algorithm>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/anim/Animator.h"
#include "engine/core/fx/DamageNumbers.h"
#include "engine/core/fx/ParticleEmitter.h"
#include "engine/core/ui/Slider.h"
#include "engine/physics/Collider.h"
#include "game/flow/EventManager.h"
#include "game/flow/LevelManager.h"
#include "game/hud/LevelProgressWindowController.h"
#include "game/hud/UIManager.h"
#include "game/notifications/PickUpIndicatorController.h"
#include "game/skills/PlayerSkillController.h"
#include "game/skills/SkillController.h"

namespace game {

DS_FIELDS(PlayerController) {
  r.Doc("The character's health, defense, experience and the bullets' switches for one level.");
  r.Field("playerStatsPersistent", &PlayerController::playerStatsPersistent).Required().Doc("the player-stats record");
  r.Field("fogDamageToplayer", &PlayerController::fogDamageToplayer).Min(0).Doc("HP per fog tick");
  r.Field("timeStepToTakeDamageFromFog", &PlayerController::timeStepToTakeDamageFromFog)
      .Min(0)
      .Doc("seconds between fog ticks");
  r.Field("characterLevel", &PlayerController::characterLevel).Min(1);
  r.Field("playerCanvas", &PlayerController::playerCanvas).Doc("the floating health bar's holder");
  r.Field("playerHealthSlider", &PlayerController::playerHealthSlider);
  r.Field("bulletHitCount", &PlayerController::bulletHitCount).Range(1, 1000).Doc("enemies a main bullet may hit");
  r.Field("sideBullet", &PlayerController::sideBullet).Doc("main bullets spawn side bullets on their first hit");
  r.Field("fourDirectionBullet", &PlayerController::fourDirectionBullet);
  r.Field("drillBulletDamageMultiplier", &PlayerController::drillBulletDamageMultiplier).Min(0);
  r.Field("damagePopup", &PlayerController::damagePopup).Doc("template with DamageNumbers for the damage taken");
  r.Field("pickUpIndicatorPrefab", &PlayerController::pickUpIndicatorPrefab)
      .Doc("the floating pick-up label, with a PickUpIndicatorController on its root or below");
  r.Field("collectedXP", &PlayerController::collectedXP);
  r.Field("levelUpVFX", &PlayerController::levelUpVFX);
  r.Field("healParticle", &PlayerController::healParticle);
  r.Field("damageParticle", &PlayerController::damageParticle);
  r.Field("fireRateParticle", &PlayerController::fireRateParticle);
  r.Field("defenseParticle", &PlayerController::defenseParticle);
  r.Field("testMode", &PlayerController::testMode).Doc("true: no experience window is looked up");
  // Both templates are optional: an empty field passes, and only a template lacking the needed
  // component is an error.
  r.Check([](const PlayerController& p, engine::CheckContext& ctx) {
    if (p.pickUpIndicatorPrefab && !p.pickUpIndicatorPrefab->Prototype<PickUpIndicatorController>() &&
        !p.pickUpIndicatorPrefab->Prototype<PickUpIndicatorController>("Indicator")) {
      ctx.Error("/pickUpIndicatorPrefab",
                "must have a PickUpIndicatorController on its root or on its child \"Indicator\" (\"" +
                    p.pickUpIndicatorPrefab->Name() + "\" has none)");
    }
    if (p.damagePopup && !p.damagePopup->Prototype<engine::DamageNumbers>()) {
      ctx.Error("/damagePopup",
                "must be a template with DamageNumbers on its root (\"" + p.damagePopup->Name() + "\" has none)");
    }
  });
}

// Copies just the fields described above, so health, totals, timers and flags begin at their
// defaults in a copy. A new described field has to be added to this list too, or copies silently
// lose its value.
PlayerController::PlayerController(const PlayerController& other)
    : Component(other),
      playerStatsPersistent(other.playerStatsPersistent),
      fogDamageToplayer(other.fogDamageToplayer),
      timeStepToTakeDamageFromFog(other.timeStepToTakeDamageFromFog),
      characterLevel(other.characterLevel),
      playerCanvas(other.playerCanvas),
      playerHealthSlider(other.playerHealthSlider),
      bulletHitCount(other.bulletHitCount),
      sideBullet(other.sideBullet),
      fourDirectionBullet(other.fourDirectionBullet),
      drillBulletDamageMultiplier(other.drillBulletDamageMultiplier),
      damagePopup(other.damagePopup),
      pickUpIndicatorPrefab(other.pickUpIndicatorPrefab),
      collectedXP(other.collectedXP),
      levelUpVFX(other.levelUpVFX),
      healParticle(other.healParticle),
      damageParticle(other.damageParticle),
      fireRateParticle(other.fireRateParticle),
      defenseParticle(other.defenseParticle),
      testMode(other.testMode) {}

void PlayerController::OnCreate() { Instance = this; }

void PlayerController::OnStart() {
  // Play changes this object, so bonuses gained in a level don't reach the stored record.
  playerStatsRuntime = std::make_unique<PlayerStatsScriptable>();
  if (playerStatsPersistent) {
    // A level started straight after launch has not been through the hub.
    ApplyStoredUpgrades(*playerStatsPersistent, engine().settings());
    // Must follow ApplyStoredUpgrades, or the level would start with the stats from before the
    // upgrades. Later changes to the record are not picked up.
    playerStatsRuntime->health = playerStatsPersistent->health;
    playerStatsRuntime->defense = playerStatsPersistent->defense;
    playerStatsRuntime->damageMultiplier = playerStatsPersistent->damageMultiplier;
    // The ceiling for AddHealth and the amount given back on revival.
    originalHealth = playerStatsPersistent->health;
  } else {
    log().Warning("PlayerController on '" + gameObject().name +
                  "': no player-stats record; the character starts with 0 health");
  }
  // Needs characterLevel as set in the content; the progress window is filled further down, once
  // the threshold is known.
  SetExperienceNeedToLevelUp();
  // Pick-ups come in bursts (a magnet, a chest): their popups are made now, not in play.
  if (pickUpIndicatorPrefab) PickUpLabelStock::Of(scene()).Warm(*pickUpIndicatorPrefab, kWarmPickUpLabels);
  if (engine::Slider* bar = playerHealthSlider.Get()) {
    bar->SetMaxValue(playerStatsRuntime->health);
    bar->SetValue(playerStatsRuntime->health);
  }
  if (!testMode) {
    // The window sits in the heads-up display's in-level group, hidden until the game starts.
    levelProgressWindow = scene().FindObjectOfType<LevelProgressWindowController>();
    if (!levelProgressWindow) {
      if (const UIManager* display = UIManager::instance.Get(); display && display->gameCanvas) {
        levelProgressWindow = display->gameCanvas->GetComponentInChildren<LevelProgressWindowController>(true);
      }
    }
    if (LevelProgressWindowController* window = levelProgressWindow.Get()) window->SetCharacterLevelProgress();
  }
  if (LevelManager* level = LevelManager::Instance.Get()) maxLevel = level->GetMaxLevelPlayerCanReach();
  animator_ = gameObject().GetComponentInChildren<engine::Animator>(true);
  Listen(EventManager::OnCharacterLanded,
         engine::Handler<>::Of<&PlayerController::EventManager_OnCharacterLanded>(this));
  Listen(EventManager::Revive, engine::Handler<>::Of<&PlayerController::EventManager_Revive>(this));
}

void PlayerController::OnUpdate() {
  if (!inFog) return;
  timerToTakeDamageFromFog += engine().time().DeltaTime();
  // The timer restarts from zero, so time beyond the step is dropped: with a step of 1 s and
  // frames of 0.3 s the tick comes at 1.2 s.
  if (timerToTakeDamageFromFog > timeStepToTakeDamageFromFog) {
    timerToTakeDamageFromFog = 0.0f;
    OnTakeDamage(static_cast<float>(fogDamageToplayer));
  }
}

void PlayerController::OnTriggerEnter(engine::Collider& other) {
  if (other.CompareTag("Fog")) {
    // Entering costs one tick at once; the timed ticks follow from OnUpdate. Touching a second fog
    // collider while already inside costs nothing extra.
    if (inFog) return;
    inFog = true;
    OnTakeDamage(static_cast<float>(fogDamageToplayer));
  } else if (other.CompareTag("Explosion")) {
    // Switched off so that one explosion hits once.
    other.SetEnabled(false);
    // OnTakeDamage subtracts defense again, so adding it here makes the explosion cost
    // kExplosionDamage whatever the defense: with defense 5, (5 + k) - 5 = k. The collider is
    // spent even if the shield blocks the hit.
    OnTakeDamage(Defense() + kExplosionDamage);
  } else if (other.CompareTag("BossExplosion")) {
    other.SetEnabled(false);
    OnTakeDamage(Defense() + kBossExplosionDamage);
  }
}

void PlayerController::OnTriggerExit(engine::Collider& other) {
  if (!other.CompareTag("Fog")) return;
  inFog = false;
  timerToTakeDamageFromFog = 0.0f;
}

// These three getters return 0 until OnStart has created the runtime stats.
float PlayerController::DamageMultiplier() const {
  return playerStatsRuntime ? playerStatsRuntime->damageMultiplier : 0.0f;
}
float PlayerController::Health() const { return playerStatsRuntime ? playerStatsRuntime->health : 0.0f; }
float PlayerController::Defense() const { return playerStatsRuntime ? playerStatsRuntime->defense : 0.0f; }

// The single way health is lost here. A dead or shielded character ignores the hit entirely, with
// no popup and no bar change.
void PlayerController::OnTakeDamage(float damageAmount) {
  if (dead || inAShield || !playerStatsRuntime) return;
  float d = damageAmount - playerStatsRuntime->defense;
  // A hit that gets through always costs at least 1: 10 damage against defense 4 costs 6, and 3
  // against 4 also costs 1 rather than healing.
  if (d <= 0.0f) d = 1.0f;
  // Clamping to exactly 0 is what makes the equality test for death below reliable.
  playerStatsRuntime->health = std::max(playerStatsRuntime->health - d, 0.0f);
  SetHealthBar();
  if (damagePopup) {
    if (const auto* numbers = damagePopup->Prototype<engine::DamageNumbers>()) {
      numbers->Spawn(engine(), transform().Position() + engine::Vec3(0.0f, kDamagePopupHeight, 0.0f), d, false);
    }
  }
  if (playerStatsRuntime->health == 0.0f) {
    log().Info("Character is dead");
    EventManager::LoseEvent();
    if (UIManager* display = UIManager::instance.Get()) display->EnableReviveWindow();
    if (engine::Animator* a = animator_.Get()) a->SetTrigger("Dead");
    // Blocks further damage and experience until EventManager_Revive clears it.
    dead = true;
  }
}

void PlayerController::AddHealth(int healthAmount) {
  if (!playerStatsRuntime) return;
  playerStatsRuntime->health = std::min(originalHealth, playerStatsRuntime->health + static_cast<float>(healthAmount));
  SetHealthBar();
  // The label shows the amount offered, not the amount gained: at 95 of 100 health, a heart of 20
  // fills to 100 and still reads +20 HP.
  ShowPickUpLabel("heart", "+" + std::to_string(healthAmount) + " HP");
  Play(healParticle);
}

void PlayerController::AddDefense(float defenseAmount) {
  if (!playerStatsRuntime) return;
  playerStatsRuntime->defense += defenseAmount;
  // Counts only what was added during the level, while the runtime value includes the starting
  // defense: from 2, two gains of 1 give defense 4 and a total of 2.
  totalAddedDefenseAmount += defenseAmount;
  if (UIManager* display = UIManager::instance.Get()) display->UpdateAddedDefenseText(totalAddedDefenseAmount);
  ShowPickUpLabel("defense", "+ %" + engine::FormatFloat(defenseAmount * 100.0f) + " DEFENSE");
  Play(defenseParticle);
}

void PlayerController::IncreaseMaxHealthToRuntimeStats(int increaseAmount) {
  if (playerStatsRuntime) playerStatsRuntime->health += static_cast<float>(increaseAmount);
}

void PlayerController::AddDamageToRuntimeStats(float damageAmount) {
  if (!playerStatsRuntime) return;
  totalAddedDamage += damageAmount;
  // Bonuses add up rather than compound: 1.0 with two gains of 0.25 becomes 1.5.
  playerStatsRuntime->damageMultiplier += damageAmount;
  if (UIManager* display = UIManager::instance.Get()) display->UpdateAddedDamageText(totalAddedDamage);
  ShowPickUpLabel("damage", "+ %" + engine::FormatFloat(damageAmount * 100.0f) + " DAMAGE");
  Play(damageParticle);
}

// Only records and shows the bonus; no runtime stat changes, so it works without the stats object.
// OnUpdateExtraBullet does the same for ammunition.
void PlayerController::OnUpdateFireRateValue(float fireRateIncreaseRate) {
  totalAddedFireRate += fireRateIncreaseRate;
  if (UIManager* display = UIManager::instance.Get()) display->UpdateAddedFireRateText(totalAddedFireRate);
  ShowPickUpLabel("firerate", "+ %" + engine::FormatFloat(fireRateIncreaseRate * 100.0f) + " FIRE RATE");
  Play(fireRateParticle);
}

void PlayerController::OnUpdateExtraBullet(int extraBulletAmount) {
  totalAddedExtraBullet += extraBulletAmount;
  if (UIManager* display = UIManager::instance.Get()) display->UpdateAddedExtraBulletText(totalAddedExtraBullet);
  ShowPickUpLabel("extrabullet", "+" + std::to_string(extraBulletAmount) + " AMMO");
  Play(fireRateParticle);
}

void PlayerController::OnGetExperience(int expAmount) {
  if (dead) return;
  // One charge step per gem, whatever it carries; also at the maximum level.
  if (PlayerSkillController* skills = PlayerSkillController::Instance.Get()) {
    // Comes before the level test, so a character at the maximum level still charges the ultimate.
    skills->AddAmountToUltiLoad();
  } else if (!warnedNoSkillInventory_) {
    warnedNoSkillInventory_ = true;
    log().Warning("PlayerController: no PlayerSkillController in the scene; experience charges no ultimate");
  }
  if (!atMaxLevel) {
    const int total = characterExperience + expAmount;
    // Reaching the threshold exactly counts as a level-up, with a surplus of 0.
    if (total < experienceToLevelUp) {
      characterExperience = total;
      if (LevelProgressWindowController* window = levelProgressWindow.Get()) window->UpdateCharacterSliderValue(total);
    } else {
      // One level per gem at most: a surplus beyond the next threshold waits for the next gem.
      redundancyExp = total - experienceToLevelUp;
      // The surplus has to be taken before this call, which replaces experienceToLevelUp with the
      // next level's value. With 90 of 100 and a gem of 30 the surplus is 20; measured against a
      // next threshold of 150 it would come out as -30.
      OnLevelUpCharacter();
      characterExperience = redundancyExp;
      // The bar starts empty at the new level; the surplus shows at the next gain.
      if (LevelProgressWindowController* window = levelProgressWindow.Get())
        window->UpdateCharacterLevelProgressAndText();
      redundancyExp = 0;
    }
  }
  Play(collectedXP);
}

void PlayerController::OnLevelUpCharacter() {
  Play(levelUpVFX);
  ++characterLevel;
  // An equality test, so the level has to land on maxLevel exactly. With a maximum of 10, going
  // from 9 to 10 sets atMaxLevel and opens no skill window.
  if (characterLevel != maxLevel) {
    if (LevelProgressWindowController* window = levelProgressWindow.Get()) {
      // Fills the bar against the old threshold, so it must run before the next line replaces that
      // value.
      window->UpdateCharacterSliderValue(experienceToLevelUp);
    }
    SetExperienceNeedToLevelUp();
    if (SkillController* skills = SkillController::Instance.Get()) {
      skills->OpenSkillWindow();
    } else if (!warnedNoSkillOffers_) {
      warnedNoSkillOffers_ = true;
      log().Warning("PlayerController: no SkillController in the scene; level-ups offer no skills");
    }
  } else {
    atMaxLevel = true;
  }
}

void PlayerController::SetExperienceNeedToLevelUp() {
  if (LevelManager* level = LevelManager::Instance.Get()) {
    // Levels count from 1 and the lookup from 0, so level 1 asks for entry 0. Without a
    // LevelManager the previous threshold stays in force.
    experienceToLevelUp = level->GetExperienceToLevelUp(characterLevel - 1);
  }
}

void PlayerController::OnUltiStage() {
  // While this is set OnTakeDamage returns early. OnUltiStopped must follow, or the character
  // stays invulnerable and the health bar hidden.
  inAShield = true;
  if (engine::GameObject* canvas = playerCanvas.Get()) canvas->SetActive(false);
}

void PlayerController::OnUltiStopped() {
  inAShield = false;
  if (engine::GameObject* canvas = playerCanvas.Get()) canvas->SetActive(true);
}

void PlayerController::EventManager_OnCharacterLanded() {
  if (engine::GameObject* canvas = playerCanvas.Get()) canvas->SetActive(true);
}

void PlayerController::EventManager_Revive() {
  // Health is 0 after a death, so this refills it, less any fraction: 120.5 gives back 120. Going
  // through AddHealth also updates the bar and shows the heart label.
  AddHealth(static_cast<int>(originalHealth));
  dead = false;
}

void PlayerController::SetHealthBar() {
  // Reads the runtime stats without a test, so callers must have checked them first, as
  // OnTakeDamage and AddHealth do.
  if (engine::Slider* bar = playerHealthSlider.Get()) bar->SetValue(playerStatsRuntime->health);
}

void PlayerController::Play(const engine::Ref<engine::ParticleEmitter>& effect) {
  // Effects are optional; an unassigned one is skipped.
  if (engine::ParticleEmitter* e = effect.Get()) e->Play();
}

void PlayerController::ShowPickUpLabel(std::string_view pickUpName, const std::string& text) {
  // Without a template the labels are simply off, and the bonuses still apply.
  if (!pickUpIndicatorPrefab) return;
  PickUpIndicatorController::Show(scene(), pickUpIndicatorPrefab, transform().Position(), pickUpName, text);
}

}  // namespace game
