/*
 * Runs a hovering gun that moves, aims and fires on its own timer. Each frame OnUpdate bobs first,
 * then either turns and shoots at the held nearestEnemy or picks a new one for the next frame.
 * fireRate ties the rest together: OnStart scales it by the owner's cooldown multiplier,
 * UpdateCooldownTime rescales it, UpgradeSkill subtracts from it, and Shoot reloads
 * fireRateCounter with it. OnStart has to come before UpdateCooldownTime, because it applies the
 * whole multiplier while the later call applies only the change.
 */
#include "game/skills/DroneSkill.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/enemies/SkillBulletObjectPool.h"
#include "game/player/PlayerEnemyDetection.h"
#include "game/skills/DroneBullet.h"
#include "game/skills/PlayerSkillController.h"

namespace game {

namespace {

// The controller above the skill in the object tree wins, and the global instance is the fallback.
// The result can be null, so callers check it.
const PlayerSkillController* Owner(const engine::Component& skill) {
  const PlayerSkillController* owner = skill.gameObject().GetComponentInParent<PlayerSkillController>();
  return owner ? owner : PlayerSkillController::Instance.Get();
}

}  // namespace

DS_FIELDS(DroneSkill) {
  r.Doc("The gun drone: hovers with the hero and shoots the closest enemy in reach.");
  r.Base<Skill>();
  r.Field("minYaxis", &DroneSkill::minYaxis).Doc("lowest world height of the bobbing");
  r.Field("maxYaxis", &DroneSkill::maxYaxis).Doc("highest world height of the bobbing");
  r.Field("dir", &DroneSkill::dir).Doc("set: starts rising");
  r.Field("animSpeed", &DroneSkill::animSpeed).Min(0).Doc("bobbing speed, units per second");
  r.Field("fireRate", &DroneSkill::fireRate).Min(0).Doc("seconds between two shots");
  r.Field("verticalRotationClamp", &DroneSkill::verticalRotationClamp)
      .Range(0, 90)
      .Doc("degrees the body may pitch either way");
  r.Field("muzzle", &DroneSkill::muzzle).Required().Doc("where bullets leave, along its forward");
  r.Field("muzzleParenttoRotate", &DroneSkill::muzzleParenttoRotate).Required().Doc("the gun mount, turned freely");
  r.Field("droneUpgrades", &DroneSkill::droneUpgrades);
  r.Field("bulletPool", &DroneSkill::bulletPool).Doc("its bullets' pool; the scene's SkillBulletObjectPool if unset");
  r.Check([](const DroneSkill& s, engine::CheckContext& ctx) {
    CheckUpgradeList(s.droneUpgrades.size(), s.maxLevel, "/droneUpgrades", ctx);
    // Both rules tie several fields: they are told on the drone as a whole.
    if (s.maxYaxis < s.minYaxis) {
      ctx.Error("", "maxYaxis (" + std::to_string(s.maxYaxis) + ") must not be below minYaxis (" +
                        std::to_string(s.minYaxis) + ")");
    }
    // Every upgrade taken in turn must leave time between two shots.
    float rate = s.fireRate;
    // Entry 0 is skipped, as its fire rate is not counted among the upgrades. With fireRate 1.0
    // and entries 1 and 2 at 0.3 each, the rate goes 0.7, then 0.4, and passes. The max with 0
    // keeps a negative maxLevel from turning into a huge unsigned bound.
    for (size_t i = 1; i < s.droneUpgrades.size() && i < static_cast<size_t>(std::max(s.maxLevel, 0)); ++i) {
      rate -= s.droneUpgrades[i].upgradedFireRate;
      if (rate <= 0.0f) {
        ctx.Error("", "fireRate (" + std::to_string(s.fireRate) + ") less the upgradedFireRate of droneUpgrades 1 to " +
                          std::to_string(i) + " leaves no time between two shots (" + std::to_string(rate) + ")");
        // Only the first upgrade that uses up the interval is reported, since later ones would
        // repeat the same error.
        break;
      }
    }
  });
}

// Fields are listed by hand, so a new designer field must be added here too or copies silently get
// its default. The shot counter, target and applied multiplier are left out, so a copy starts
// fresh.
DroneSkill::DroneSkill(const DroneSkill& other)
    : Skill(other),
      minYaxis(other.minYaxis),
      maxYaxis(other.maxYaxis),
      dir(other.dir),
      animSpeed(other.animSpeed),
      fireRate(other.fireRate),
      verticalRotationClamp(other.verticalRotationClamp),
      muzzle(other.muzzle),
      muzzleParenttoRotate(other.muzzleParenttoRotate),
      droneUpgrades(other.droneUpgrades),
      bulletPool(other.bulletPool) {}

void DroneSkill::OnStart() {
  Skill::OnStart();
  const PlayerSkillController* owner = Owner(*this);
  appliedMultiplier_ = owner ? owner->CooldownMultiplier() : 1.0f;
  // A fireRate of 2.0 with a multiplier of 0.9 becomes 1.8. The counter starts full, so the first
  // shot waits a whole interval with a target in reach.
  fireRate *= appliedMultiplier_;
  fireRateCounter = fireRate;
  // The skill is made from a template under the character; the pool belongs to the scene.
  if (!bulletPool) bulletPool = scene().FindObjectOfType<SkillBulletObjectPool>();
}

void DroneSkill::OnUpdate() {
  const float dt = engine().time().DeltaTime();
  Bob(dt);
  if (gameFinished) return;
  engine::GameObject* target = nearestEnemy.Get();
  // Reach is measured in three dimensions from the drone itself, so its height counts. A target
  // that is dead or too far away falls through to the search below.
  if (target && target->IsAlive() &&
      engine::Distance(target->transform().Position(), transform().Position()) < skillRange) {
    TurnToward(target->transform().Position(), dt);
    Shoot(dt);
    return;
  }
  // Taken up from the next frame on.
  const PlayerEnemyDetection* detection = enemyDetection.Get();
  nearestEnemy = detection ? detection->ClosestEnemy() : nullptr;
}

void DroneSkill::Bob(float dt) {
  engine::Transform& self = transform();
  const engine::Vec3 p = self.Position();
  // The end is aimed at for this frame even when the drone turns back on it.
  const float aim = dir ? maxYaxis : minYaxis;
  // With ends at 1 and 2, a drone rising through 1.85 is within 0.2 of the top, so dir clears now
  // and it sinks from the next frame. MoveTowards stops at its goal, so a large step cannot carry
  // it past an end.
  if (dir && std::fabs(p.y - maxYaxis) < kTurnBackDistance) dir = false;
  if (!dir && std::fabs(p.y - minYaxis) < kTurnBackDistance) dir = true;
  self.SetPosition(engine::Vec3(p.x, engine::MoveTowards(p.y, aim, animSpeed * dt), p.z));
}

void DroneSkill::TurnToward(engine::Vec3 target, float dt) {
  // The limit is per frame: 500 degrees per second over 0.02 seconds allows 10 degrees. Body and
  // mount each get the full step.
  const float step = kTurnSpeed * dt;
  engine::Transform& body = transform();
  engine::Vec3 look = engine::ToEuler(engine::LookRotation(target - body.Position()));
  // The pitch comes in [0, 360): an upward look (above 180) clamps to the largest downward pitch.
  look.x = std::clamp(look.x, -verticalRotationClamp, verticalRotationClamp);
  body.SetRotation(engine::RotateTowards(body.Rotation(), engine::Euler(look), step));
  if (engine::GameObject* mount = muzzleParenttoRotate.Get()) {
    engine::Transform& m = mount->transform();
    m.SetRotation(engine::RotateTowards(m.Rotation(), engine::LookRotation(target - m.Position()), step));
  }
}

// The call that takes the counter to zero or below still returns, and the next one shoots. With
// fireRate 0.05 and dt 0.02 the counter runs 0.05, 0.03, 0.01, -0.01, and the fourth call fires.
void DroneSkill::Shoot(float dt) {
  if (fireRateCounter > 0.0f) {
    fireRateCounter -= dt;
    return;
  }
  // Reloaded before the pool and muzzle are checked, so a shot that cannot leave still costs an
  // interval.
  fireRateCounter = fireRate;
  SkillBulletObjectPool* pool = bulletPool.Get();
  engine::GameObject* from = muzzle.Get();
  if (!pool || !from) {
    if (!warnedNoPool_) {
      warnedNoPool_ = true;
      log().Warning("DroneSkill '" + skillName + "': " +
                    (pool ? "no muzzle" : "no SkillBulletObjectPool in the scene") + "; the drone does not shoot");
    }
    return;
  }
  engine::GameObject* shot = pool->GetBulletFromPool(from->transform());
  if (!shot) return;
  // The bullet accelerates along its own facing, so this rotation sets its path. Damage is written
  // at every shot because pooled bullets are reused and would keep an older value.
  shot->transform().SetRotation(from->transform().Rotation());
  if (DroneBullet* bullet = shot->GetComponent<DroneBullet>()) bullet->bulletDamage = static_cast<int>(skillDamage);
}

void DroneSkill::UpdateCooldownTime() {
  // The multiplier holds every reduction so far: only the part not yet applied is new.
  if (const PlayerSkillController* owner = Owner(*this)) {
    const float now = owner->CooldownMultiplier();
    // Going from 0.9 to 0.8 turns 1.8 into 1.6, the same as 2.0 × 0.8. The test guards the
    // division against a zero multiplier.
    if (appliedMultiplier_ > 0.0f) fireRate *= now / appliedMultiplier_;
    appliedMultiplier_ = now;
  }
  log().Info(skillName + " cooldown updtaed");
}

void DroneSkill::UpgradeSkill() {
  if (const DroneUpgrades* record = UpgradeRecord(droneUpgrades)) {
    if (record->upgradedDamagePower != 0) skillDamage += static_cast<float>(record->upgradedDamagePower);
    // Seconds are taken from the already scaled fireRate, so the cooldown multiplier does not
    // shrink this step.
    if (record->upgradedFireRate != 0.0f) fireRate -= record->upgradedFireRate;
    if (record->upgradedSkillRange != 0) skillRange += static_cast<float>(record->upgradedSkillRange);
  }
  FinishUpgrade();
}

// Returns a reference into droneUpgrades or to the shared empty text, so it must not be held
// across a change of that list.
const std::string& DroneSkill::GetDescriptionText() {
  const DroneUpgrades* record = UpgradeRecord(droneUpgrades);
  return record ? record->upgradeDescriptionLine1 : kNoDescription;
}

}  // namespace game
