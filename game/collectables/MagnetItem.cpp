/*
 * Starts the pull by calling the shared CollectableController instance, which does the actual
 * work; this item moves nothing itself, and without a controller it only logs a warning.
 */
#include "game/collectables/MagnetItem.h"

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "game/collectables/CollectableController.h"

namespace game {

DS_FIELDS(MagnetItem) {
  r.Doc("A magnet: pulls every loose item (but those marked canNotCollectWithMagnet) into the character.");
  r.Base<CollectableItem>();
}

void MagnetItem::ItemCollected() {
  if (CollectableController* controller = CollectableController::Instance.Get()) {
    controller->OnMagnetCollected();
  } else {
    log().Warning("MagnetItem: no CollectableController in the scene; the magnet pulled nothing");
  }
}

}  // namespace game
