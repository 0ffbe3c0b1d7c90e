#pragma once
// The two coin purses: the level purse (earnedCoin), filled by coin pick-ups and spent during the
// level, and the saved total (totalCoin, stored under "TotalCoin"), which receives what is left of
// the level purse when the level ends and pays for the main menu's upgrades. Every write of the
// total is stored at once; the level purse is never stored. Spending checks are the callers' job.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class CoinManager : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<CoinManager>& r);

  // A level (the coin text shows the level purse) rather than the main menu (it shows the total).
  bool inLevel = true;
  int totalCoin = 0;
  int earnedCoin = 0;

  static inline engine::Ref<CoinManager> Instance;

  static constexpr int kDeveloperCoins = 500;

  int TotalCoin() const { return totalCoin; }
  int EarnedCoin() const { return earnedCoin; }

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

  void AddLevelCoin(int addAmount);
  void DecreaseCoin(int amount);
  bool CheckIfCoinEnoughLevel(int amount) const { return earnedCoin >= amount; }
  void SaveTotalCoinOnLevelEnd();
  void AddCoin(int addAmount);
  void PurchaseOnMainMenu(int amount);
  bool CheckIfTheCoinEnough(int amount) const { return totalCoin >= amount; }

 private:
  void StoreTotal();
  void ShowCoins(int amount);
};

}  // namespace game
