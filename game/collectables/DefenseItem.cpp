/*
 * On collection defenseAmount goes straight to the PlayerController that Receiver finds; when it
 * finds none, no defense is added and this class logs nothing about it.
 */
#include "game/collectables/DefenseItem.h"

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "game/player/PlayerController.h"

namespace game {

DS_FIELDS(DefenseItem) {
  r.Doc("A defense boost: raises the defense taken off every hit.");
  r.Base<CollectableItem>();
  r.Field("defenseAmount", &DefenseItem::defenseAmount).Min(0).Doc("added to the defense");
}

void DefenseItem::ItemCollected() {
  if (PlayerController* player = Receiver<PlayerController>("PlayerController")) player->AddDefense(defenseAmount);
}

}  // namespace game
