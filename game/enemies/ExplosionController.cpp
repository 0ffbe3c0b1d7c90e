/*
 * Starts a polling routine each time the object is enabled, which retires the object at the first
 * check that finds no living particles.
 */
#include "game/enemies/ExplosionController.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/fx/ParticleEmitter.h"
#include "engine/physics/Collider.h"

namespace game {

DS_FIELDS(ExplosionController) {
  r.Doc("An explosion that removes itself once its particles have died out.");
  r.Field("explosionCollider", &ExplosionController::explosionCollider).Doc("the explosion's trigger volume");
  r.Field("OnlyDeactivate", &ExplosionController::OnlyDeactivate).Doc("true: switched off when done; false: destroyed");
}

void ExplosionController::OnEnable() {
  if (engine::Collider* c = explosionCollider.Get()) c->SetEnabled(true);
  // Without particles there is nothing to wait for: the object stays.
  if (gameObject().GetComponent<engine::ParticleEmitter>()) StartRoutine(CheckIfAlive());
}

engine::Routine ExplosionController::CheckIfAlive() {
  while (true) {
    // Waiting comes before the first check, so the particles have half a second to start.
    // Particles that die at 1.2 seconds are noticed at 1.5.
    co_await engine::WaitSeconds{kCheckInterval};
    // Looked up again after each wait; an emitter removed meanwhile counts as finished.
    const engine::ParticleEmitter* particles = gameObject().GetComponent<engine::ParticleEmitter>();
    if (particles && particles->IsAlive(true)) continue;
    if (OnlyDeactivate) {
      gameObject().SetActive(false);
    } else {
      scene().Destroy(&gameObject());
    }
    co_return;
  }
}

}  // namespace game
