/*
 * Passes damageAmount to the PlayerController that Receiver finds once the item is collected,
 * which adds it to the runtime stats; if none is found, the boost has no effect.
 */
#include "game/collectables/DamageItem.h"

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "game/player/PlayerController.h"

namespace game {

DS_FIELDS(DamageItem) {
  r.Doc("A damage boost: raises the damage multiplier of every bullet.");
  r.Base<CollectableItem>();
  r.Field("damageAmount", &DamageItem::damageAmount).Min(0).Doc("added to the damage multiplier");
}

void DamageItem::ItemCollected() {
  if (PlayerController* player = Receiver<PlayerController>("PlayerController"))
    player->AddDamageToRuntimeStats(damageAmount);
}

}  // namespace game
