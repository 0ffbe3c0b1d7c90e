/*
 * Binds the shared leg algorithm of MimicLegBase to a MimicBoss host. Enabling runs EnableLeg,
 * which revives the body and calls back into ListenToHost, so the base class subscribes without
 * knowing the host's type. Disabling leaves the splash, ends the subscription and resets the body.
 */
#include "game/bosses/MimicBossAttackLeg.h"

#include "game/bosses/BossSpawnPool.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/fx/CreatureLegs.h"
#include "game/bosses/MimicBoss.h"
#include "game/enemies/EnemySpawner.h"

namespace game {

DS_FIELDS(MimicBossAttackLeg) {
  r.Doc("The mimic boss's tentacle: reaches for a character that comes near, holds it and hurts it.");
  r.Base<MimicLegBase>();
  r.Field("enemyBehaviour", &MimicBossAttackLeg::enemyBehaviour).Doc("the host, the MimicBoss");
}

void MimicBossAttackLeg::OnEnable() { EnableLeg(); }

void MimicBossAttackLeg::OnDisable() {
  // Not while the scene is being unloaded: nothing is made into a scene that is going.
  if (deadVFX && !scene().IsUnloading()) {
    BossSpawnPool::In(scene()).Take(deadVFX, transform().Position(), engine::kIdentity);
  }
  // Pairs with the Listen that EnableLeg makes on each enable.
  StopListeningToHost();
  if (engine::CreatureLegs* body = creatureBody.Get()) body->Reset();
}

void MimicBossAttackLeg::ListenToHost() {
  if (MimicBoss* host = enemyBehaviour.Get()) {
    Listen(host->EnemyDeadEvent, engine::Handler<>::Of<&MimicLegBase::EnemyBehaviour_EnemyDeadEvent>(this));
  }
}

void MimicBossAttackLeg::StopListeningToHost() {
  if (MimicBoss* host = enemyBehaviour.Get()) StopListening(host->EnemyDeadEvent);
}

// Polled by the base's OnUpdate until the leg has let go; without a host the answer is false, so
// the leg goes on reaching.
bool MimicBossAttackLeg::HostDying() const {
  const MimicBoss* host = enemyBehaviour.Get();
  return host && host->dead;
}

}  // namespace game
