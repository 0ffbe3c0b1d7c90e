#pragma once
// Hands the pick-ups the character touches to their own collect logic: a collider tagged "Gem"
// entering the character's trigger volume is collected. Also names the object under which every
// pick-up is placed when it is created (inside the collectables' controller, whose magnet searches
// there).

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
}

namespace game {

class PlayerCollector : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<PlayerCollector>& r);

  engine::Ref<engine::GameObject> collectibleItemParent;

  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
