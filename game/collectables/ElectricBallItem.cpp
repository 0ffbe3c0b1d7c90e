/*
 * Reports a collected ball to the shared PlayerSkillController instance rather than through
 * Receiver; when that instance is missing, a warning is logged and the ball counts for nothing.
 */
#include "game/collectables/ElectricBallItem.h"

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "game/skills/PlayerSkillController.h"

namespace game {

DS_FIELDS(ElectricBallItem) {
  r.Doc("An electric ball, carried to power a tesla tower.");
  r.Base<CollectableItem>();
}

void ElectricBallItem::ItemCollected() {
  log().Info("Electric ball collected.");
  if (PlayerSkillController* skills = PlayerSkillController::Instance.Get()) {
    skills->ElectricBallCollected();
  } else {
    log().Warning("ElectricBallItem: no PlayerSkillController in the scene; the ball was lost");
  }
}

}  // namespace game
