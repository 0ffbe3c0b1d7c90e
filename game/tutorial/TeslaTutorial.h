#pragma once
// The tutorial's tesla lesson: once its tower is powered, the listed enemies charge the character
// and the wall in front of them sinks out of the way (to y = -5 in 0.2 s). It fires once and then
// switches itself off.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class TeslaTowerController;
class TutorialEnemy;

class TeslaTutorial : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<TeslaTutorial>& r);

  engine::Ref<engine::GameObject> obstacleWall;
  engine::Ref<TeslaTowerController> teslaTower;
  std::vector<engine::Ref<TutorialEnemy>> enemiesToActivate;

  static constexpr float kWallSunkY = -5.0f;
  static constexpr float kWallSinkSeconds = 0.2f;

  void OnUpdate() override;
};

}  // namespace game
