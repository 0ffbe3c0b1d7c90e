#include "game/skills/MineController.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "game/skills/MineSkill.h"
#include "game/weapons/GrenadeExplosion.h"

namespace game {

namespace {

// The blast's sphere: its own trigger volume when that is a sphere, else the first sphere on it.
engine::SphereCollider* BlastSphere(GrenadeExplosion& blast) {
  if (auto* sphere = dynamic_cast<engine::SphereCollider*>(blast.explosionCollider.Get())) return sphere;
  return blast.gameObject().GetComponent<engine::SphereCollider>();
}

}  // namespace

DS_FIELDS(MineController) {
  r.Doc("A mine: goes off when an enemy or an explosion touches it; its blast hurts the enemies around.");
  r.Field("explosion", &MineController::explosion).Required().Doc("the blast, a switched-off child of the mine");
}

void MineController::OnCreate() {
  GrenadeExplosion* blast = explosion.Get();
  if (!blast) return;
  blastLocalPosition_ = blast->transform().LocalPosition();
  blastLocalRotation_ = blast->transform().LocalRotation();
  blast->KeepWhenSpent([mine = engine::Ref<MineController>(this)](GrenadeExplosion& spent) {
    MineController* m = mine.Get();
    return m && m->TakeBlastBack(spent);
  });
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
  exploded_ = false;
  if (GrenadeExplosion* blast = explosion.Get()) {
    blast->damage = damage;
    if (engine::SphereCollider* sphere = BlastSphere(*blast)) sphere->SetRadius(damageArea);
  }
  // Dropped: it stays where it lies while the character walks on.
  transform().SetParent(nullptr, true);
}

void MineController::Explode() {
  if (exploded_) return;
  exploded_ = true;
  GrenadeExplosion* blast = explosion.Get();
  if (blast && HasBlast()) {
    blast->transform().SetParent(nullptr, true);
    blast->gameObject().SetActive(true);
    // Gone from the arena; back in the pool once the blast has come home.
    gameObject().SetActive(false);
    return;
  }
  Retire();
}

void MineController::SetDropper(MineSkill* skill) { dropper_ = skill; }

bool MineController::HasBlast() const {
  const GrenadeExplosion* blast = explosion.Get();
  return blast && blast->transform().Parent() == &transform() && !blast->gameObject().ActiveSelf();
}

bool MineController::TakeBlastBack(GrenadeExplosion& blast) {
  blast.gameObject().SetActive(false);
  blast.transform().SetParent(&transform(), false);
  blast.transform().SetLocalPosition(blastLocalPosition_);
  blast.transform().SetLocalRotation(blastLocalRotation_);
  Retire();
  return true;
}

void MineController::Retire() {
  if (MineSkill* skill = dropper_.Get()) {
    skill->ReturnMine(gameObject());
  } else {
    scene().Destroy(&gameObject());
  }
}

}  // namespace game
