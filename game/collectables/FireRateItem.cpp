/*
 * Sends the same fireRateIncreaseValue to two places when collected, the WeaponUser and the
 * PlayerController.
 */
#include "game/collectables/FireRateItem.h"

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "game/player/PlayerController.h"
#include "game/weapons/WeaponUser.h"

namespace game {

DS_FIELDS(FireRateItem) {
  r.Doc("A fire-rate boost for both weapons.");
  r.Base<CollectableItem>();
  r.Field("fireRateIncreaseValue", &FireRateItem::fireRateIncreaseValue).Min(0).Doc("shots per second added");
}

void FireRateItem::ItemCollected() {
  // The two lookups are independent: if one receiver is missing, the other still gets its value.
  if (WeaponUser* weapons = Receiver<WeaponUser>("WeaponUser")) weapons->UpdateFireRate(fireRateIncreaseValue);
  if (PlayerController* player = Receiver<PlayerController>("PlayerController")) {
    player->OnUpdateFireRateValue(fireRateIncreaseValue);
  }
}

}  // namespace game
