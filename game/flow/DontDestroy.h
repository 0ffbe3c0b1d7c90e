#pragma once

#include "engine/core/Component.h"

namespace game {

// Keeps its object (its root, with the whole tree) across scene loads from the moment it starts.
class DontDestroy : public engine::Component {
 public:
  void OnStart() override;
};

}  // namespace game
