#pragma once
// The tutorial's extraction zone: the character walking in calls the drone and is stopped, and one
// second later the tutorial ends: "Tutorial" = 1 is stored and the next scene of the build list
// loads, whatever the drone is doing by then. Only the first entry counts (the character's solid
// body and its trigger volume both enter).

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
}

namespace game {

class TutorialDrone;

class ExtractPointTrigger : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<ExtractPointTrigger>& r);

  engine::Ref<TutorialDrone> drone;

  static constexpr float kEndDelaySeconds = 1.0f;

  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void EndTutorial();

  bool entered_ = false;
};

}  // namespace game
