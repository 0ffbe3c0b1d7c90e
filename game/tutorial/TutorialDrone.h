#pragma once
// The tutorial's drone: the level drone's four phases with its speeds and thresholds (drop within
// 0.1 units of the point, climb from 0.5 s after the drop at 1.5 × moveSpeed and switch off above
// y = 40, take the character from 3 units above it, fly away at 10 units per second), with two
// differences: the drop point is the whole targetPosition (x too), and the first fly-away frame
// marks the level won before it shows the end panel and raises OnWinEnd, since the tutorial has no
// boss to win it.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace game {

class TutorialDrone : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<TutorialDrone>& r);

  // Units per second.
  float moveSpeed = 0.0f;
  engine::Vec3 targetPosition{0.0f};
  bool playerDropped = false;
  bool moveAway = false;
  engine::Ref<engine::GameObject> playerTransform;
  bool goToPlayer = false;
  bool flyAway = false;

  void OnUpdate() override;

  void EnableDroneToTakePlayer() { goToPlayer = true; }
  void EnableMoveAwayMovement() { moveAway = true; }

 private:
  void FlyToDropPoint(float dt);
  void ClimbAway(float dt);
  void FlyToPlayer(float dt);
  void FlyAwayWithPlayer(float dt);

  bool levelEndRaised_ = false;
};

}  // namespace game
