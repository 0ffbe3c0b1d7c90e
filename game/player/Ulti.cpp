/*
 * Supplies the parts every ultimate shares: the full clock, the link to the skill controller,
 * contact damage and the delayed clean-up. The empty hooks leave the start of a run and its
 * countdown to the subclass.
 */
#include "game/player/Ulti.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/enemies/Enemy.h"
#include "game/skills/PlayerSkillController.h"

namespace game {

DS_FIELDS(Ulti) {
  r.Doc("The hero's ultimate ability: a timed, shielded run started from the HUD's button.");
  r.Field("disableTime", &Ulti::disableTime).Min(0).Doc("seconds from the end of a run to the clean-up");
  r.Field("ultiTime", &Ulti::ultiTime).Min(0.01f).Doc("seconds one run lasts");
}

void Ulti::OnStart() {
  ultiTimer = ultiTime;
  if (PlayerSkillController* owner = gameObject().GetComponentInParent<PlayerSkillController>()) {
    playerSkillController = owner;
  } else if (PlayerSkillController* found = scene().FindObjectOfType<PlayerSkillController>()) {
    playerSkillController = found;
  }
}

void Ulti::OnUpdate() {}

// Looks upward from the collider, so a hit on a limb reaches the enemy that owns it.
void Ulti::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("Enemy")) return;
  if (Enemy* enemy = other.gameObject().GetComponentInParent<Enemy>()) enemy->OnTakeDamage(kUltiDamage, false);
}

void Ulti::InitiliazeUlti() {}

void Ulti::UltiStarted() {}

// An override must call this, or DisableUlti is never scheduled.
void Ulti::UltiFinished() {
  Invoke([this] { DisableUlti(); }, disableTime);
}

void Ulti::DisableUlti() { log().Info("Ulti disabled"); }

}  // namespace game
