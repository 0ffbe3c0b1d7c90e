/*
 * Turns level upgrades into changes on a fireball ring that owns the balls. Damage is kept here
 * and pushed to the ring, while radius and speed are changed directly on it.
 */
#include "game/skills/FireballRingSkill.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "game/skills/FireballsController.h"

namespace game {

DS_FIELDS(FireballRingSkill) {
  r.Doc("Fireballs orbit the hero and burn every enemy they touch.");
  r.Base<PassiveSkill>();
  r.Field("initialDamage", &FireballRingSkill::initialDamage).Min(0).Doc("damage per touch");
  r.Field("fireballsController", &FireballRingSkill::fireballsController).Required().Doc("its ring");
  r.Field("fireballUpgrades", &FireballRingSkill::fireballUpgrades);
  r.Check([](const FireballRingSkill& s, engine::CheckContext& ctx) {
    CheckUpgradeList(s.fireballUpgrades.size(), s.maxLevel, "/fireballUpgrades", ctx);
  });
}

void FireballRingSkill::ApplySkill() {
  if (FireballsController* ring = fireballsController.Get()) ring->UpdateDamage(initialDamage);
}

void FireballRingSkill::UpgradeSkill() {
  FireballsController* ring = fireballsController.Get();
  // Without a record or a ring no value changes, yet FinishUpgrade still runs.
  if (const FireballUpgrades* record = UpgradeRecord(fireballUpgrades); record && ring) {
    if (record->upgradeRadius != 0.0f) {
      // Writing the radius moves nothing by itself, so the balls have to be placed again.
      ring->radius += record->upgradeRadius;
      ring->PositionObjects();
    }
    if (record->upgradeDamage != 0.0f) {
      initialDamage += record->upgradeDamage;
      ring->UpdateDamage(initialDamage);
    }
    if (record->upgradeRotateSpeed != 0.0f) {
      // The base speed rises first and is then copied, so both agree: a base of 60 raised by 20
      // gives 80 in each, whatever rotationSpeed held before.
      ring->originalRotatingSpeed += record->upgradeRotateSpeed;
      ring->rotationSpeed = ring->originalRotatingSpeed;
    }
    // One ball whatever the count.
    if (record->projectileCount != 0) ring->AddRotatingObject();
  }
  FinishUpgrade();
}

const std::string& FireballRingSkill::GetDescriptionText() {
  const FireballUpgrades* record = UpgradeRecord(fireballUpgrades);
  return record ? record->description : kNoDescription;
}

}  // namespace game
