/*
 * Plays a boss figure's fall by setting its animator's Die trigger; with no animator BossDead does
 * nothing.
 */
#include "game/enemies/MiniBossController.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/anim/Animator.h"

namespace game {

DS_FIELDS(MiniBossController) { r.Field("anim", &MiniBossController::anim).Doc("the figure's animation controller"); }

void MiniBossController::BossDead() {
  if (engine::Animator* a = anim.Get()) a->SetTrigger("Die");
}

}  // namespace game
