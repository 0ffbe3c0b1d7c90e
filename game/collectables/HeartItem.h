#pragma once
// A heart: heals the character.

#include "game/collectables/CollectableItem.h"

namespace game {

class HeartItem : public CollectableItem {
 public:
  static void DescribeFields(engine::TypeBuilder<HeartItem>& r);

  int healAmount = 0;

  void ItemCollected() override;
};

}  // namespace game
