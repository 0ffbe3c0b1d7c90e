/*
 * Drops pooled mines on the cooldown and gathers them in again. Fire takes a mine, places it and
 * arms it; when it goes off the mine reports itself through MineWentOff and waits in spent_.
 * CollectSpentMines, run on every update, hands it back to the pool once its blast has returned.
 */
#include "game/skills/MineSkill.h"

#include <cmath>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/enemies/PoolBudget.h"
#include "game/skills/MineController.h"
#include "game/skills/SkillShowcase.h"

namespace game {

DS_FIELDS(MineSkill) {
  r.Doc("Drops a mine at the hero's feet on every cooldown.");
  r.Base<Skill>();
  r.Field("minePrefab", &MineSkill::minePrefab).Required().Doc("one mine, with a MineController on its root");
  r.Field("damageArea", &MineSkill::damageArea).Min(0).Doc("blast radius, units");
  r.Field("mineUpgrades", &MineSkill::mineUpgrades);
  r.Field("minePoolSize", &MineSkill::minePoolSize).Range(0, kMaxPoolSize).Doc("mines made when the skill starts");
  r.Check([](const MineSkill& s, engine::CheckContext& ctx) {
    CheckUpgradeList(s.mineUpgrades.size(), s.maxLevel, "/mineUpgrades", ctx);
    if (s.minePrefab && !s.minePrefab->Prototype<MineController>()) {
      ctx.Error("/minePrefab", "must have a MineController on its root (\"" + s.minePrefab->Name() + "\" has none)");
    }
  });
}

MineSkill::MineSkill(const MineSkill& other)
    : Skill(other),
      minePrefab(other.minePrefab),
      damageArea(other.damageArea),
      mineUpgrades(other.mineUpgrades),
      minePoolSize(other.minePoolSize) {}

void MineSkill::OnStart() {
  Skill::OnStart();
  // Each mine the pool makes learns its skill here; a mine without one would destroy itself in
  // Explode and never return to the pool.
  minePool.Fill(*this, minePrefab, minePoolSize, [this](engine::GameObject& mine) {
    if (MineController* m = mine.GetComponent<MineController>()) m->SetDropper(this);
  });
  spent_.reserve(static_cast<size_t>(minePoolSize > 0 ? minePoolSize : 1));
}

void MineSkill::OnUpdate() {
  Skill::OnUpdate();
  // Also after the level ends: lying mines still go off.
  CollectSpentMines();
  // The part still to wait: 1.5 s left of a 6 s cooldown shows 0.25. A cooldown of zero or less
  // shows an empty fill and avoids the division.
  if (!canFire) ShowFill(cooldownTime > 0.0f ? cooldowncounter / cooldownTime : 0.0f);
}

void MineSkill::Fire() {
  if (engine::GameObject* mine = minePool.Take(*this)) {
    const engine::Vec3 at = playerTransform ? playerTransform->Position() : transform().Position();
    // Placed before it is switched on, so it does not become active at the spot where it was last
    // used.
    mine->transform().SetPositionAndRotation(at, engine::kIdentity);
    mine->SetActive(true);
    if (MineController* m = mine->GetComponent<MineController>()) {
      m->SetMineStats(static_cast<int>(skillDamage), damageArea);
    }
  }
  // Cleared even when the pool gave no mine, so the next attempt waits a full cooldown.
  canFire = false;
  ShowFill(0.0f);
}

void MineSkill::OnDestroy() {
  // When the whole scene unloads there is nothing to tidy up, as its objects go with it.
  if (scene().IsUnloading()) return;
  // Their blasts, out now, go once spent.
  for (const engine::Ref<engine::GameObject>& mine : spent_) {
    if (engine::GameObject* m = mine.Get()) scene().Destroy(m);
  }
  spent_.clear();
}

void MineSkill::MineWentOff(engine::GameObject& mine) { spent_.emplace_back(&mine); }

void MineSkill::CollectSpentMines() {
  // The index moves on only past a mine that still waits. A finished or vanished entry is
  // overwritten by the last one, which is then looked at under the same index; the order of the
  // list does not matter.
  for (size_t i = 0; i < spent_.size();) {
    engine::GameObject* mine = spent_[i].Get();
    const MineController* m = mine ? mine->GetComponent<MineController>() : nullptr;
    // A mine without a blast at all has nothing to wait for.
    if (mine && m && !m->HasBlast() && m->explosion) {
      ++i;
      continue;
    }
    if (mine) minePool.Give(*mine);
    spent_[i] = std::move(spent_.back());
    spent_.pop_back();
  }
}

void MineSkill::UpgradeSkill() {
  // Zero in a record means no change. Damage and radius are added, while the cooldown value is
  // seconds taken off.
  if (const MineSkillUpgrades* record = UpgradeRecord(mineUpgrades)) {
    if (record->upgradedDamage != 0) skillDamage += static_cast<float>(record->upgradedDamage);
    if (record->upgradeDamageArea != 0.0f) damageArea += record->upgradeDamageArea;
    if (record->upgradedCooldown != 0.0f) cooldownTime -= record->upgradedCooldown;
  }
  FinishUpgrade();
}

const std::string& MineSkill::GetDescriptionText() {
  const MineSkillUpgrades* record = UpgradeRecord(mineUpgrades);
  return record ? record->description : kNoDescription;
}

void MineSkill::ShowFill(float rate) {
  if (SkillShowcaseItem* item = showcaseItem.Get()) item->SetSkillFillImageFillRate(rate);
}

}  // namespace game
