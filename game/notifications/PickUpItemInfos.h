#pragma once
// What a pick-up popup shows for one pick-up key: the icon and the text colour.

#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Math.h"

namespace game {

struct PickUpItemInfos {
  static void DescribeFields(engine::TypeBuilder<PickUpItemInfos>& r);

  std::string pickupName;
  // Sprite name.
  std::string pickupIcon;
  engine::Color textColor{1.0f};
};

}  // namespace game
