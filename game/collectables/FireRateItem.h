#pragma once
// A fire-rate boost for both weapons.

#include "game/collectables/CollectableItem.h"

namespace game {

class FireRateItem : public CollectableItem {
 public:
  static void DescribeFields(engine::TypeBuilder<FireRateItem>& r);

  float fireRateIncreaseValue = 0.0f;

  void ItemCollected() override;
};

}  // namespace game
