#include "game/skills/NovaSkill.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/fx/ParticleEmitter.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/enemies/Enemy.h"
#include "game/skills/PlayerSkillController.h"

namespace game {

DS_FIELDS(NovaSkill) {
  r.Doc("Blasts every enemy around the hero on every cooldown.");
  r.Base<Skill>();
  r.Field("novaSkillUpgrades", &NovaSkill::novaSkillUpgrades);
  r.Field("novaBurst", &NovaSkill::novaBurst).Doc("the blast's effect, played at every use");
  r.Check([](const NovaSkill& s, engine::CheckContext& ctx) {
    CheckUpgradeList(s.novaSkillUpgrades.size(), s.maxLevel, "/novaSkillUpgrades", ctx);
  });
}

NovaSkill::NovaSkill(const NovaSkill& other)
    : Skill(other), novaSkillUpgrades(other.novaSkillUpgrades), novaBurst(other.novaBurst) {}

void NovaSkill::OnStart() {
  uncutCooldown_ = cooldownTime;
  Skill::OnStart();
  found_.reserve(64);
}

void NovaSkill::Fire() {
  log().Info("SUPERNOVAAAA!!");
  if (engine::PhysicsWorld* physics = engine().GetSystem<engine::PhysicsWorld>()) {
    found_.clear();
    physics->OverlapSphere(transform().Position(), skillRange, enemyLayer, found_);
    // A blast like the others: regular enemies and the bosses' hit colliders, not little ones.
    for (engine::Collider* collider : found_) {
      if (!collider->CompareTag("Enemy")) continue;
      if (Enemy* enemy = collider->gameObject().GetComponentInParent<Enemy>()) enemy->OnTakeDamage(skillDamage, false);
    }
  }
  if (engine::ParticleEmitter* burst = novaBurst.Get()) {
    burst->Stop(true, true);
    burst->Play();
  }
  // The use is complete at once: the cooldown runs again.
  canFire = false;
}

void NovaSkill::UpdateCooldownTime() {
  const PlayerSkillController* owner = gameObject().GetComponentInParent<PlayerSkillController>();
  if (!owner) owner = PlayerSkillController::Instance.Get();
  // The multiplier already holds every reduction so far: it applies to the uncut cooldown, so a
  // nova owned before a reduction ends as short as one taken after it.
  if (owner) cooldownTime = uncutCooldown_ * owner->CooldownMultiplier();
  log().Info(skillName + " cooldown updtaed");
}

void NovaSkill::UpgradeSkill() {
  log().Info("Upgraded");
  if (const NovaSkillUpgrades* record = UpgradeRecord(novaSkillUpgrades)) {
    if (record->upgradedSkillDamage != 0.0f) skillDamage += record->upgradedSkillDamage;
    if (record->upgradedSkillRange != 0.0f) skillRange += record->upgradedSkillRange;
  }
  FinishUpgrade();
}

const std::string& NovaSkill::GetDescriptionText() {
  log().Info(skillName);
  return skillName;
}

}  // namespace game
