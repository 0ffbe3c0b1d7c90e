/*
 * On arrival, ItemCollected hands coinAmount to the purse behind CoinManager::Instance. With no
 * manager it only logs the loss, because the base class removes the item right after this call
 * either way.
 */
#include "game/collectables/CoinItem.h"

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "game/collectables/CoinManager.h"

namespace game {

DS_FIELDS(CoinItem) {
  r.Doc("A coin pick-up: its coins go to the level purse.");
  r.Base<CollectableItem>();
  r.Field("coinAmount", &CoinItem::coinAmount).Min(0).Doc("coins");
}

void CoinItem::ItemCollected() {
  if (CoinManager* coins = CoinManager::Instance.Get()) {
    coins->AddLevelCoin(coinAmount);
  } else {
    log().Warning("CoinItem: no CoinManager in the scene; " + std::to_string(coinAmount) + " coins were lost");
  }
}

}  // namespace game
