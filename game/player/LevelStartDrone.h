#pragma once
// The level's drone: flies the hanging character to the drop point, lets it fall, climbs away and
// switches itself off. After the loot time the level clock switches it back on and sends it to the
// character; it takes the character and flies off, and its first fly-away frame ends the level.
//
// Each frame, in this order: the approach while the drop has not happened, the climb while moving
// away, the flight to the character, the fly-away.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/player/DroneFlight.h"

namespace game {

class LevelStartDrone : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<LevelStartDrone>& r);

  // Units per second.
  float moveSpeed = 0.0f;
  // The drop point; only its y and z count: the drone keeps its own x.
  engine::Vec3 targetPosition{0.0f};
  // The drop has happened (true for a level that starts without one).
  bool playerDropped = false;
  bool moveAway = false;
  // The character.
  engine::Ref<engine::GameObject> playerTransform;
  bool goToPlayer = false;
  bool flyAway = false;

  // Above this height the climbing drone switches itself off.
  static constexpr float kSwitchOffHeight = drone_flight::kSwitchOffHeight;
  // Seconds after the drop at which the climb begins.
  static constexpr float kMoveAwayDelay = drone_flight::kMoveAwayDelay;

  void OnUpdate() override;

  void EnableDroneToTakePlayer();
  void EnableMoveAwayMovement();

 private:
  void FlyToDropPoint(float dt);
  void ClimbAway(float dt);
  void FlyToPlayer(float dt);
  void FlyAwayWithPlayer(float dt);

  bool levelEndRaised_ = false;
};

}  // namespace game
