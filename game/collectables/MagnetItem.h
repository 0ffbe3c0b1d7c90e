#pragma once
// A magnet: on arrival every other loose item the magnet may take flies straight into the
// character.

#include "game/collectables/CollectableItem.h"

namespace game {

class MagnetItem : public CollectableItem {
 public:
  static void DescribeFields(engine::TypeBuilder<MagnetItem>& r);

  void ItemCollected() override;
};

}  // namespace game
