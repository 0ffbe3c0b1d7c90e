#pragma once
// A defense boost: raises the defense taken off every hit.

#include "game/collectables/CollectableItem.h"

namespace game {

class DefenseItem : public CollectableItem {
 public:
  static void DescribeFields(engine::TypeBuilder<DefenseItem>& r);

  float defenseAmount = 0.0f;

  void ItemCollected() override;
};

}  // namespace game
