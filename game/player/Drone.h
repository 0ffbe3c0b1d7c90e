#pragma once
// The main menu's transport drone: hovers in its band until the start area sends it to the
// character, takes the character's holder and carries it up 5 units, then straight ahead.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class Drone : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<Drone>& r);

  // The character; its parent (the holder) is what the drone takes.
  engine::Ref<engine::GameObject> playerTransform;
  // The hover band, world heights.
  float minYaxis = 0.0f;
  float maxYaxis = 0.0f;
  // Hovering upward.
  bool dir = false;
  // Hover speed, units per second.
  float animSpeed = 0.0f;
  // Units per second.
  float moveSpeed = 0.0f;
  // Set by the start area: fly to the character.
  bool goToPlayerHead = false;
  bool goNewLevel = false;
  // The starting height + 5: the height it carries the character to.
  float upValue = 0.0f;

  void OnStart() override;
  void OnUpdate() override;
};

}  // namespace game
