/*
 * Runs one hit effect from switch-on to switch-off. Switching on either hands a simple burst to
 * the shared ring, which OnUpdate then times, or plays the object's own emitter. Switching off is
 * what sends the object back, so SetExplosionEffect has to name the pool beforehand.
 */
#include "game/weapons/ExplosionVFXController.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/fx/ParticleEmitter.h"
#include "game/enemies/ObjectPool.h"

namespace game {

DS_FIELDS(ExplosionVFXController) {
  r.Doc("A pooled hit effect: plays when switched on, returns to its pool when switched off.");
  r.Field("explosionEffect", &ExplosionVFXController::explosionEffect).Required().Doc("the effect's particles");
}

void ExplosionVFXController::OnEnable() {
  inRing_ = false;
  // firstSpawn is cleared in OnDisable, so nothing plays until the object has been switched off
  // once.
  if (firstSpawn) return;
  engine::ParticleEmitter* effect = explosionEffect.Get();
  if (!effect) return;
  // Deactivate acts on the emitter's own object, so OnUpdate can stand in for it when that object
  // is this one.
  if (effect->IsOneShotBurst() && effect->stopAction == engine::StopAction::Deactivate &&
      &effect->gameObject() == &gameObject() && effect->transform().ChildCount() == 0) {
    burst_ = engine::Effects::Of(engine()).EmitBurst(*effect, effect->transform().LocalToWorld());
    inRing_ = true;
    elapsed_ = 0.0f;
    duration_ = effect->duration;
    return;
  }
  effect->Play();
}

void ExplosionVFXController::OnUpdate() {
  if (!inRing_) return;
  // Both tests must pass: with a duration of 0.5 and sparks alive until 0.8, the object stays on
  // until 0.8.
  elapsed_ += engine().time().DeltaTime();
  // What the emitter's stop action would do: off once it has stopped and its particles died.
  if (elapsed_ >= duration_ && !engine::Effects::Of(engine()).BurstAlive(burst_)) {
    inRing_ = false;
    gameObject().SetActive(false);
  }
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

bool ExplosionVFXController::Showing() const {
  if (inRing_) return engine::Effects::Of(engine()).BurstAlive(burst_);
  const engine::ParticleEmitter* effect = explosionEffect.Get();
  return effect && effect->IsPlaying();
}

void ExplosionVFXController::SetExplosionEffect(ObjectPool* poolcontroller) {
  explosionPoolcontroller = poolcontroller;
}

}  // namespace game
