/*
 * Heals by passing the whole-number healAmount to the PlayerController that Receiver finds at
 * collection; without one, no health is added.
 */
#include "game/collectables/HeartItem.h"

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "game/player/PlayerController.h"

namespace game {

DS_FIELDS(HeartItem) {
  r.Doc("A heart: heals the character.");
  r.Base<CollectableItem>();
  r.Field("healAmount", &HeartItem::healAmount).Min(0).Doc("HP healed");
}

void HeartItem::ItemCollected() {
  if (PlayerController* player = Receiver<PlayerController>("PlayerController")) player->AddHealth(healAmount);
}

}  // namespace game
