#pragma once
// A coin pick-up: adds its coins to the level purse.

#include "game/collectables/CollectableItem.h"

namespace game {

class CoinItem : public CollectableItem {
 public:
  static void DescribeFields(engine::TypeBuilder<CoinItem>& r);

  int coinAmount = 1;

  void ItemCollected() override;
};

}  // namespace game
