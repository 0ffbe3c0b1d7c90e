#pragma once
// A damage boost: raises the damage multiplier of every bullet.

#include "game/collectables/CollectableItem.h"

namespace game {

class DamageItem : public CollectableItem {
 public:
  static void DescribeFields(engine::TypeBuilder<DamageItem>& r);

  float damageAmount = 0.0f;

  void ItemCollected() override;
};

}  // namespace game
