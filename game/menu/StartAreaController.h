#pragma once
// The hub's start zone: standing in it until its ring fills calls the transport drone, hides the
// joystick, hangs the character under the drone and plays the versus banner. It fires once per visit
// of the menu; leaving before the ring is full empties it.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
class Image;
}  // namespace engine

namespace game {

class Drone;
class PlayerMovement;

class StartAreaController : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<StartAreaController>& r);

  // Seconds the character must stand in the zone.
  float waitTime = 0.0f;
  float waitTimer = 0.0f;
  bool characterIsIn = false;
  // The ring filling while the character stands in the zone.
  engine::Ref<engine::Image> fillImage;
  // The drone has been called; the zone is spent.
  bool droneOnTheWay = false;
  engine::Ref<engine::GameObject> joystickCanvas;
  engine::Ref<Drone> transportDrone;

  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  void SetFill(float amount);
  void CallDrone();
  // The character that entered last, for its "Hang".
  engine::Ref<PlayerMovement> character_;
};

}  // namespace game
