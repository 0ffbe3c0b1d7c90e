/*
 * Deals damage on trigger entry and counts its own age while active. When the age passes the
 * limit, Retire picks one of three endings: the blast's own pool, the carrier named by
 * ReturnUnder, or destruction. A carrier has to call ReturnUnder for each outing, because going
 * home clears that mark.
 */
#include "game/weapons/GrenadeExplosion.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/ObjectPool.h"

namespace game {

DS_FIELDS(GrenadeExplosion) {
  r.Doc("A blast: hurts each enemy entering it once, for a few seconds.");
  r.Field("autoDestroyAfterXSec", &GrenadeExplosion::autoDestroyAfterXSec)
      .Min(0)
      .Doc("seconds the blast lives from each activation");
  r.Field("explosionCollider", &GrenadeExplosion::explosionCollider).Required().Doc("the blast's trigger sphere");
  r.Field("damage", &GrenadeExplosion::damage).Min(0).Doc("dealt to each enemy touched (set by the one that fires it)");
}

void GrenadeExplosion::OnEnable() { age_ = 0.0f; }

void GrenadeExplosion::OnUpdate() {
  age_ += engine().time().DeltaTime();
  // The age restarts at each activation; with a limit of 0.4 and frames of 0.1, the blast ends on
  // the first frame whose sum exceeds 0.4.
  if (age_ > autoDestroyAfterXSec) Retire();
}

void GrenadeExplosion::OnTriggerEnter(engine::Collider& other) {
  // Bosses are hit through their colliders tagged "Enemy"; little enemies are left alone.
  if (!other.CompareTag("Enemy")) return;
  // The tagged collider may sit on a child object of the enemy, so the component is looked for
  // upward through the parents.
  if (Enemy* enemy = other.gameObject().GetComponentInParent<Enemy>())
    enemy->OnTakeDamage(static_cast<float>(damage), false);
}

void GrenadeExplosion::SetRadius(float radius) {
  if (engine::SphereCollider* sphere = explosionCollider.Get()) sphere->SetRadius(radius);
}

void GrenadeExplosion::SetObjectPoolObject(ObjectPool* pool) { pool_ = pool; }

void GrenadeExplosion::ReturnUnder(engine::Transform& carrier, engine::Vec3 localPosition, engine::Quat localRotation) {
  carrier_ = &carrier.gameObject();
  carrierLocalPosition_ = localPosition;
  carrierLocalRotation_ = localRotation;
  sentOut_ = true;
}

void GrenadeExplosion::Retire() {
  // The blast's own pool comes first, even if a carrier has been named.
  if (ObjectPool* pool = pool_.Get()) {
    pool->ReturnExplosionToPool(gameObject());
    return;
  }
  if (sentOut_) {
    engine::GameObject* carrier = carrier_.Get();
    // A carrier that is gone falls through to the destruction below.
    if (carrier && !carrier->IsDestroyed()) {
      sentOut_ = false;
      gameObject().SetActive(false);
      // The world pose is dropped and the recorded local one restored, so the next throw finds the
      // blast at its usual offset from the grenade.
      transform().SetParent(&carrier->transform(), false);
      transform().SetLocalPosition(carrierLocalPosition_);
      transform().SetLocalRotation(carrierLocalRotation_);
      return;
    }
  }
  scene().Destroy(&gameObject());
}

}  // namespace game
