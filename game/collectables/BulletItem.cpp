/*
 * Passes the same extraBulletCount to the WeaponUser and the PlayerController when the item is
 * collected.
 */
#include "game/collectables/BulletItem.h"

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "game/player/PlayerController.h"
#include "game/weapons/WeaponUser.h"

namespace game {

DS_FIELDS(BulletItem) {
  r.Doc("Extra ammunition: more rounds in both weapons' magazines.");
  r.Base<CollectableItem>();
  r.Field("extraBulletCount", &BulletItem::extraBulletCount).Min(0).Doc("rounds added to each magazine");
}

void BulletItem::ItemCollected() {
  if (WeaponUser* weapons = Receiver<WeaponUser>("WeaponUser")) weapons->UpdateExtraBullet(extraBulletCount);
  // Looked up separately from the WeaponUser, so the player still gets the count when no
  // WeaponUser is found.
  if (PlayerController* player = Receiver<PlayerController>("PlayerController"))
    player->OnUpdateExtraBullet(extraBulletCount);
}

}  // namespace game
