#pragma once
// Extra ammunition: more rounds in both weapons' magazines.

#include "game/collectables/CollectableItem.h"

namespace game {

class BulletItem : public CollectableItem {
 public:
  static void DescribeFields(engine::TypeBuilder<BulletItem>& r);

  int extraBulletCount = 0;

  void ItemCollected() override;
};

}  // namespace game
