#pragma once
// An electric ball, carried to power a tesla tower.

#include "game/collectables/CollectableItem.h"

namespace game {

class ElectricBallItem : public CollectableItem {
 public:
  static void DescribeFields(engine::TypeBuilder<ElectricBallItem>& r);

  void ItemCollected() override;
};

}  // namespace game
