#pragma once

#include "engine/core/Component.h"

namespace game {

// Pins its object at the origin with identity rotation, every frame.
class StoreManager : public engine::Component {
 public:
  void OnUpdate() override;
};

}  // namespace game
