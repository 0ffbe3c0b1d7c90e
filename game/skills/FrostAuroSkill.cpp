/*
 * Deals damage in timed pulses to enemies around the skill's own position. OnUpdate runs the timer
 * and calls Pulse, which asks the physics world for colliders within range and damages the Enemy
 * found on or above each. Upgrades change the pulse interval, the damage or the field's scale, and
 * the next pulse uses the new values.
 */
#include "game/skills/FrostAuroSkill.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/enemies/Enemy.h"

namespace game {

namespace {
// The field's mesh reaches 8 units at scale 1 (10 at scale 1.25): the damage radius follows it.
constexpr float kRangePerScale = 10.0f / 1.25f;
}  // namespace

DS_FIELDS(FrostAuroSkill) {
  r.Doc("A field around the hero that hurts every enemy inside it at a fixed pace.");
  r.Base<PassiveSkill>();
  r.Field("enemyLayer", &FrostAuroSkill::enemyLayer).LayerMask().Doc("layers hurt by the field");
  r.Field("range", &FrostAuroSkill::range).Min(0).Doc("damage radius, units (8 × the field's scale)");
  r.Field("damage", &FrostAuroSkill::damage).Min(0).Doc("per pulse");
  r.Field("damageStep", &FrostAuroSkill::damageStep).Min(0).Doc("seconds between pulses");
  r.Field("electricField", &FrostAuroSkill::electricField).Doc("the visible field, scaled with the range");
  r.Field("frostauraUpgrades", &FrostAuroSkill::frostauraUpgrades);
  r.Check([](const FrostAuroSkill& s, engine::CheckContext& ctx) {
    CheckUpgradeList(s.frostauraUpgrades.size(), s.maxLevel, "/frostauraUpgrades", ctx);
  });
}

FrostAuroSkill::FrostAuroSkill(const FrostAuroSkill& other)
    : PassiveSkill(other),
      enemyLayer(other.enemyLayer),
      range(other.range),
      damage(other.damage),
      damageStep(other.damageStep),
      electricField(other.electricField),
      frostauraUpgrades(other.frostauraUpgrades) {}

void FrostAuroSkill::OnStart() {
  PassiveSkill::OnStart();
  // One list serves every pulse. Reserving here and clearing in Pulse keeps its storage, so usual
  // crowds cause no allocation.
  found_.reserve(64);
}

void FrostAuroSkill::OnUpdate() {
  damageCounter += engine().time().DeltaTime();
  // At most one pulse runs per frame, and time past the step is dropped. With a step of 0.5 and
  // frames of 0.2 the counter reaches 0.6 on the third frame, pulses and restarts from 0.
  if (damageCounter > damageStep) {
    damageCounter = 0.0f;
    Pulse();
  }
}

void FrostAuroSkill::Pulse() {
  engine::PhysicsWorld* physics = engine().GetSystem<engine::PhysicsWorld>();
  if (!physics) return;
  found_.clear();
  physics->OverlapSphere(transform().Position(), range, enemyLayer, found_);
  for (engine::Collider* collider : found_) {
    // The search goes up through the parents, so a collider on a child part still finds its enemy.
    // Colliders with no Enemy are ignored.
    if (Enemy* enemy = collider->gameObject().GetComponentInParent<Enemy>()) enemy->OnTakeDamage(damage, false);
  }
}

void FrostAuroSkill::UpgradeSkill() {
  if (const FrostAuraUpgrades* record = UpgradeRecord(frostauraUpgrades)) {
    // Subtracting shortens the wait: 0.5 less 0.1 pulses every 0.4 seconds.
    if (record->upgradeDamageStep != 0.0f) damageStep -= record->upgradeDamageStep;
    if (record->upgradedSkillDamage != 0.0f) damage += record->upgradedSkillDamage;
    if (record->upgradedSkillRange != 0.0f) {
      if (engine::GameObject* field = electricField.Get()) {
        // The upgrade is added to the scale, not to the radius. A scale of 0.5 raised by 0.25
        // becomes 0.75, and range becomes 0.75 × 8 = 6 units. Range is computed from the new
        // scale, so sight and damage grow together, and both stay as they are without a field
        // object.
        const float s = field->transform().LocalScale().x + record->upgradedSkillRange;
        field->transform().SetLocalScale(engine::Vec3(s));
        range = s * kRangePerScale;
      }
    }
  }
  FinishUpgrade();
}

const std::string& FrostAuroSkill::GetDescriptionText() {
  const FrostAuraUpgrades* record = UpgradeRecord(frostauraUpgrades);
  return record ? record->description : kNoDescription;
}

}  // namespace game
