/*
 * Moves the fireball toward its target each frame and, on arrival, frees the explosion and hands
 * back the circle and itself. SetFireball has to be called after each repeat enabling, because
 * OnEnable then clears the target, and without one OnUpdate does nothing.
 */
#include "game/enemies/FireballController.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/bosses/BossSpawnPool.h"

namespace game {

DS_FIELDS(FireballController) {
  r.Doc("A falling fireball: drops onto its ground circle and bursts there.");
  r.Field("fireballSpeed", &FireballController::fireballSpeed).Min(0).Doc("units per second");
  r.Field("explosionPrefab", &FireballController::explosionPrefab).Doc("the burst, a child until it goes off");
}

void FireballController::OnStart() {
  started_ = true;
  if (engine::GameObject* explosion = explosionPrefab.Get()) {
    explosionLocalPosition_ = explosion->transform().LocalPosition();
    explosionLocalRotation_ = explosion->transform().LocalRotation();
  }
}

void FireballController::OnEnable() {
  // Before OnStart has stored the explosion's pose there is nothing to restore; going on would
  // move it to the zero defaults.
  if (!started_) return;
  // Handed out again: the burst is over (the pool waited for it); it goes back under the fireball.
  hasTarget_ = false;
  if (engine::GameObject* explosion = explosionPrefab.Get()) {
    explosion->SetActive(false);
    engine::Transform& t = explosion->transform();
    if (t.Parent() != &transform()) t.SetParent(&transform(), false);
    t.SetLocalPosition(explosionLocalPosition_);
    t.SetLocalRotation(explosionLocalRotation_);
  }
}

void FireballController::SetFireball(engine::GameObject* circle) {
  targetCircle = circle;
  hasTarget_ = circle != nullptr;
  if (circle) targetPoint_ = circle->transform().Position();
}

void FireballController::OnUpdate() {
  if (!hasTarget_) return;
  if (engine::GameObject* circle = targetCircle.Get()) targetPoint_ = circle->transform().Position();
  // The step is speed times frame time: 20 units per second over 0.02 seconds moves 0.4 units.
  const engine::Vec3 position =
      engine::MoveTowards(transform().Position(), targetPoint_, fireballSpeed * engine().time().DeltaTime());
  transform().SetPosition(position);
  if (engine::Distance(position, targetPoint_) > kBurstDistance) return;
  // Cleared first so that a fireball waiting for the pool cannot burst again.
  hasTarget_ = false;
  engine::GameObject* explosion = explosionPrefab.Get();
  if (explosion) {
    // Detached before the fireball goes, since a child would be switched off or destroyed with its
    // parent.
    explosion->transform().SetParent(nullptr, true);
    explosion->SetActive(true);
  }
  if (engine::GameObject* circle = targetCircle.Get()) BossSpawnPool::Release(*circle);
  if (BossSpawnPool* pool = BossSpawnPool::Of(gameObject())) {
    pool->GiveWhenOff(gameObject(), explosion);
  } else {
    scene().Destroy(&gameObject());
  }
}

}  // namespace game
