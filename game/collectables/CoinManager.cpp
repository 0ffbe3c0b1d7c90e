/*
 * Keeps two running amounts, writes the total through to the settings and mirrors one of the
 * amounts in the HUD text. Pick-ups and other callers reach it through Instance, which OnCreate
 * sets; OnStart then loads the total and picks which amount to show first. Each change of the
 * total passes through StoreTotal.
 */
#include "game/collectables/CoinManager.h"

#include <string>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "game/flow/StoredValues.h"
#include "game/hud/UIManager.h"

namespace game {

DS_FIELDS(CoinManager) {
  r.Doc("The level purse and the saved coin total.");
  r.Field("inLevel", &CoinManager::inLevel).Doc("true in a level (shows the level purse), false in the main menu");
  r.Field("earnedCoin", &CoinManager::earnedCoin).Min(0).Doc("coins the level starts with");
}

void CoinManager::OnCreate() { Instance = this; }

void CoinManager::OnStart() {
  // The stored value replaces whatever totalCoin held, so a change made to it in memory before
  // this point is lost.
  totalCoin = StoredValues::TotalCoin.Read(engine().settings());
  ShowCoins(inLevel ? earnedCoin : totalCoin);
}

void CoinManager::OnUpdate() {
  if (engine().input().GetKeyDown(engine::Key::P)) AddCoin(kDeveloperCoins);
}

void CoinManager::AddLevelCoin(int addAmount) {
  earnedCoin += addAmount;
  ShowCoins(earnedCoin);
}

// Nothing here stops at zero: with 30 coins earned, an amount of 50 leaves -20. Ask
// CheckIfCoinEnoughLevel first.
void CoinManager::DecreaseCoin(int amount) {
  earnedCoin -= amount;
  ShowCoins(earnedCoin);
}

// Call once per level: earnedCoin keeps its value, so with 40 earned a second call would add
// another 40 to the total.
void CoinManager::SaveTotalCoinOnLevelEnd() {
  totalCoin += earnedCoin;
  StoreTotal();
}

void CoinManager::AddCoin(int addAmount) {
  totalCoin += addAmount;
  StoreTotal();
  ShowCoins(totalCoin);
}

void CoinManager::PurchaseOnMainMenu(int amount) {
  totalCoin -= amount;
  StoreTotal();
  ShowCoins(totalCoin);
}

void CoinManager::StoreTotal() { StoredValues::TotalCoin.Write(engine().settings(), totalCoin); }

// Without a UIManager the text is skipped silently; the amounts themselves are already updated by
// then.
void CoinManager::ShowCoins(int amount) {
  if (UIManager* display = UIManager::instance.Get()) display->UpdatCoinText(std::to_string(amount));
}

}  // namespace game
