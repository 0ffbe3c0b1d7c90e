/*
 * Passes cooldown reductions to the character's skill controller, which holds the shared
 * multiplier, and builds the offer text. Taking the skill sends the base ratio, and each upgrade
 * sends its record's value. Without a controller nothing is sent, but an upgrade is still
 * finished.
 */
#include "game/skills/CooldownSkill.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/skills/PlayerSkillController.h"

namespace game {

DS_FIELDS(CooldownSkill) {
  r.Doc("Shortens the cooldown of every active skill.");
  r.Base<PassiveSkill>();
  r.Field("cooldownReductionRatio", &CooldownSkill::cooldownReductionRatio)
      .Range(0, 1)
      .Doc("fraction taken off every cooldown when taken");
  r.Field("cooldownUpgrades", &CooldownSkill::cooldownUpgrades);
  r.Check([](const CooldownSkill& s, engine::CheckContext& ctx) {
    CheckUpgradeList(s.cooldownUpgrades.size(), s.maxLevel, "/cooldownUpgrades", ctx);
  });
}

// Prefers the controller above this object in the hierarchy and falls back to the shared instance,
// so the result can still be null.
PlayerSkillController* CooldownSkill::Owner() const {
  PlayerSkillController* owner = gameObject().GetComponentInParent<PlayerSkillController>();
  return owner ? owner : PlayerSkillController::Instance.Get();
}

void CooldownSkill::ApplySkill() {
  if (PlayerSkillController* owner = Owner()) owner->UpdateCooldownMultiplier(cooldownReductionRatio);
}

void CooldownSkill::UpgradeSkill() {
  log().Info("Upgrade cooldown skill");
  const CooldownUpgrades* record = UpgradeRecord(cooldownUpgrades);
  // Reductions multiply rather than add up: 0.1 followed by 0.08 leaves 0.9 × 0.92 = 0.828 of the
  // cooldown.
  if (PlayerSkillController* owner = Owner(); record && owner && record->coolDownReductionValue != 0.0f) {
    owner->UpdateCooldownMultiplier(record->coolDownReductionValue);
  }
  FinishUpgrade();
}

const std::string& CooldownSkill::GetDescriptionText() {
  const CooldownUpgrades* record = UpgradeRecord(cooldownUpgrades);
  if (!record) return kNoDescription;
  // Built into the kept text: its capacity stays for the next time the window opens.
  description_.assign(record->upgradeDescription).append("\n%");
  // Before the skill is owned there is no earlier record to show, and index −1 would be out of
  // range, so the text ends after one number.
  if (skillLevel <= 0) return description_.append(engine::FormatFloat(record->coolDownReductionValue * 100.0f));
  // At level 1, records of 0.1 and 0.08 give "%10+8": the record below the current level, then the
  // one on offer.
  const CooldownUpgrades& previous = cooldownUpgrades[static_cast<size_t>(skillLevel - 1)];
  return description_.append(engine::FormatFloat(previous.coolDownReductionValue * 100.0f))
      .append("+")
      .append(engine::FormatFloat(record->coolDownReductionValue * 100.0f));
}

}  // namespace game
