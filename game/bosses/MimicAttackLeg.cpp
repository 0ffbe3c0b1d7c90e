/*
 * Ties a tentacle to the little mimic that carries it: the leg listens for the host's death event
 * and reads its die flag, while the reaching and holding come from MimicLegBase. Switching the leg
 * off undoes its state, so that a pooled host can be used again.
 */
#include "game/bosses/MimicAttackLeg.h"

#include "game/bosses/BossSpawnPool.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/fx/CreatureLegs.h"
#include "game/enemies/EnemyBehaviour.h"

namespace game {

DS_FIELDS(MimicAttackLeg) {
  r.Doc("A little mimic's tentacle: reaches for a character that comes near, holds it and hurts it.");
  r.Base<MimicLegBase>();
  r.Field("enemyBehaviour", &MimicAttackLeg::enemyBehaviour).Doc("the host, the little mimic's EnemyBehaviour");
}

void MimicAttackLeg::OnEnable() { EnableLeg(); }

void MimicAttackLeg::OnDisable() {
  // Nothing here sets firstTime back, so just one switching off per object is silent: the first
  // sets the flag, the second and later ones reach the splash branch.
  if (!firstTime) {
    // The pool's own switching off as it fills.
    firstTime = true;
  } else if (deadVFX && !scene().IsUnloading()) {
    // From the boss spawn pool: a splash at every death would otherwise be a new object each time.
    BossSpawnPool::In(scene()).Take(deadVFX, transform().Position(), engine::kIdentity);
  }
  StopListeningToHost();
  if (engine::CreatureLegs* body = creatureBody.Get()) body->Reset();
  if (engine::GameObject* goo = deadVFX2.Get()) goo->SetActive(false);
}

void MimicAttackLeg::ListenToHost() {
  if (EnemyBehaviour* host = enemyBehaviour.Get()) {
    Listen(host->EnemyDeadEvent, engine::Handler<>::Of<&MimicLegBase::EnemyBehaviour_EnemyDeadEvent>(this));
  }
}

void MimicAttackLeg::StopListeningToHost() {
  if (EnemyBehaviour* host = enemyBehaviour.Get()) StopListening(host->EnemyDeadEvent);
}

// A host that is gone counts as not dying.
bool MimicAttackLeg::HostDying() const {
  const EnemyBehaviour* host = enemyBehaviour.Get();
  return host && host->die;
}

}  // namespace game
