/*
 * Searches, throws and reloads in that order within each update: OnUpdate gathers the colliders in
 * reach, sends one star at a randomly picked one, then lets reloadTimer run while reload is set.
 * The ring keeps the number of stars, and this code only compares it with maxShurikenCount. Fire()
 * is not overridden, so the base cooldown loop throws nothing here.
 */
#include "game/skills/ShurikenSkill.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/skills/ShirukensParent.h"
#include "game/skills/Shuriken.h"

namespace game {

DS_FIELDS(ShurikenSkill) {
  r.Doc("Throws stars from its ring at enemies within reach and refills the ring over time.");
  r.Base<Skill>();
  r.Field("maxShurikenCount", &ShurikenSkill::maxShurikenCount).Min(0).Max(100).Doc("stars the ring is refilled to");
  r.Field("reloadTime", &ShurikenSkill::reloadTime).Min(0).Doc("seconds per refilled star");
  r.Field("shurikensParent", &ShurikenSkill::shurikensParent).Required().Doc("its ring");
  r.Field("shurikenSkillUpgrades", &ShurikenSkill::shurikenSkillUpgrades);
  r.Check([](const ShurikenSkill& s, engine::CheckContext& ctx) {
    CheckUpgradeList(s.shurikenSkillUpgrades.size(), s.maxLevel, "/shurikenSkillUpgrades", ctx);
  });
}

ShurikenSkill::ShurikenSkill(const ShurikenSkill& other)
    : Skill(other),
      maxShurikenCount(other.maxShurikenCount),
      reloadTime(other.reloadTime),
      shurikensParent(other.shurikensParent),
      shurikenSkillUpgrades(other.shurikenSkillUpgrades) {}

void ShurikenSkill::OnStart() {
  Skill::OnStart();
  // The list is cleared and refilled every frame; clearing keeps its capacity, so up to 64 hits
  // need no new memory.
  found_.reserve(64);
}

void ShurikenSkill::OnUpdate() {
  Skill::OnUpdate();
  // The base step also stops on gameFinished, but its return ends only the base step, so the test
  // is needed again here.
  if (gameFinished) return;
  ShirukensParent* ring = shurikensParent.Get();
  if (!ring) return;
  // Emptied before the physics check, so without a physics system no pointers from an earlier
  // frame are used.
  found_.clear();
  if (engine::PhysicsWorld* physics = engine().GetSystem<engine::PhysicsWorld>()) {
    physics->OverlapSphere(transform().Position(), skillRange, enemyLayer, found_);
  }
  if (ring->IsThereAShurikenToShoot() && !found_.empty()) {
    if (engine::GameObject* star = ring->RemoveShuriken()) {
      const engine::Collider* target =
          found_[static_cast<size_t>(engine().random().Range(0, static_cast<int>(found_.size())))];
      if (Shuriken* shuriken = star->GetComponent<Shuriken>()) {
        shuriken->SetTargetAndShoot(target->transform().Position(), skillDamage);
      }
      if (ring->ShurikenCounter() < maxShurikenCount) reload = true;
    }
  }
  // The timer runs on through further throws and restarts from zero after each star. With
  // reloadTime 1, a maximum of 3 and 1 star left, the second star comes after just over a second
  // and reload stays set; the third clears it.
  if (reload) {
    reloadTimer += engine().time().DeltaTime();
    if (reloadTimer > reloadTime) {
      reloadTimer = 0.0f;
      ring->AddShuriken();
      reload = ring->ShurikenCounter() < maxShurikenCount;
    }
  }
}

void ShurikenSkill::UpgradeSkill() {
  if (const ShurikenUpgrades* record = UpgradeRecord(shurikenSkillUpgrades)) {
    if (record->upgradeDamage != 0.0f) skillDamage += record->upgradeDamage;
    if (record->upgradeRange != 0.0f) skillRange += record->upgradeRange;
    if (record->upgradeShurikenCount != 0) {
      ShirukensParent* ring = shurikensParent.Get();
      if (ring) ring->AddRotatingObject();
      maxShurikenCount += record->upgradeShurikenCount;
      // Compared with the raised maximum, so refilling starts without waiting for a throw.
      if (ring && ring->ShurikenCounter() < maxShurikenCount) reload = true;
    }
    if (record->reloadTime != 0.0f) reloadTime -= record->reloadTime;
  }
  FinishUpgrade();
}

const std::string& ShurikenSkill::GetDescriptionText() {
  const ShurikenUpgrades* record = UpgradeRecord(shurikenSkillUpgrades);
  return record ? record->description : kNoDescription;
}

}  // namespace game
