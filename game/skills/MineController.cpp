/*
 * Runs one mine through a cycle that can repeat: SetMineStats arms it, a touch calls Explode, and
 * the skill that dropped it gets it back through MineWentOff. The blast is lent out for each
 * explosion, and HasBlast tells whether it is back, which the skill checks before it reuses the
 * mine.
 */
#include "game/skills/MineController.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/skills/MineSkill.h"
#include "game/weapons/GrenadeExplosion.h"

namespace game {

DS_FIELDS(MineController) {
  r.Doc("A mine: goes off when an enemy or an explosion touches it; its blast hurts the enemies around.");
  r.Field("explosion", &MineController::explosion).Required().Doc("the blast, a switched-off child of the mine");
}

void MineController::OnCreate() {
  GrenadeExplosion* blast = explosion.Get();
  if (!blast) return;
  // The pose under the mine is noted while the blast is still in place; Explode passes it to
  // ReturnUnder so the blast comes back to the same spot.
  blastLocalPosition_ = blast->transform().LocalPosition();
  blastLocalRotation_ = blast->transform().LocalRotation();
}

void MineController::OnTriggerEnter(engine::Collider& other) {
  if (other.CompareTag("Enemy") || other.CompareTag("BossEnemy") || other.CompareTag("LittleEnemy") ||
      other.CompareTag("Explosion")) {
    Explode();
  }
}

void MineController::SetMineStats(int currentSkillDamage, float currentSkillDamageArea) {
  damage = currentSkillDamage;
  damageArea = currentSkillDamageArea;
  // A pooled mine still carries the flag from its last explosion and would ignore every touch
  // without this reset.
  exploded_ = false;
  if (GrenadeExplosion* blast = explosion.Get()) {
    blast->damage = damage;
    blast->SetRadius(damageArea);
  }
  // Dropped: it stays where it lies while the character walks on.
  transform().SetParent(nullptr, true);
}

void MineController::Explode() {
  if (exploded_) return;
  exploded_ = true;
  GrenadeExplosion* blast = explosion.Get();
  const bool armed = blast && HasBlast();
  if (armed) {
    // Detached before the mine is switched off or destroyed below, since a child would go with it.
    blast->transform().SetParent(nullptr, true);
    blast->ReturnUnder(transform(), blastLocalPosition_, blastLocalRotation_);
    blast->gameObject().SetActive(true);
  }
  MineSkill* skill = dropper_.Get();
  if (!skill) {
    // Its blast, now on its own, goes once spent.
    scene().Destroy(&gameObject());
    return;
  }
  // Gone from the arena; back in the pool once its blast is home.
  gameObject().SetActive(false);
  skill->MineWentOff(gameObject());
}

void MineController::SetDropper(MineSkill* skill) { dropper_ = skill; }

bool MineController::HasBlast() const {
  const GrenadeExplosion* blast = explosion.Get();
  return blast && blast->transform().Parent() == &transform() && !blast->gameObject().ActiveSelf();
}

}  // namespace game
