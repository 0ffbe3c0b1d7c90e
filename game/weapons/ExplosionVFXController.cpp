#include "game/weapons/ExplosionVFXController.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/fx/ParticleEmitter.h"
#include "game/enemies/ObjectPool.h"

namespace game {

DS_FIELDS(ExplosionVFXController) {
  r.Doc("A pooled hit effect: plays when switched on, returns to its pool when switched off.");
  r.Field("explosionEffect", &ExplosionVFXController::explosionEffect).Required().Doc("the effect's particles");
}

void ExplosionVFXController::OnEnable() {
  if (firstSpawn) return;
  if (engine::ParticleEmitter* effect = explosionEffect.Get()) effect->Play();
}

void ExplosionVFXController::OnDisable() {
  if (firstSpawn) {
    firstSpawn = false;
    return;
  }
  // A scene being torn down takes its pools with it.
  if (scene().IsUnloading()) return;
  if (ObjectPool* pool = explosionPoolcontroller.Get()) pool->ReturnExplosionToPool(gameObject());
}

void ExplosionVFXController::SetExplosionEffect(ObjectPool* poolcontroller) {
  explosionPoolcontroller = poolcontroller;
}

}  // namespace game
