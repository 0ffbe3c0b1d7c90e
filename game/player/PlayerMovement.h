#pragma once
// Turns the on-screen joystick into the character's motion: every frame it sets the body's
// horizontal velocity from the joystick, turns the visible model toward the current target (or
// the way it runs) and drives the four-way strafe blend of the run animation. The character stands
// still until the drop-in lands, freezes when the player loses and goes again on revive; the
// ultimate switches it into a faster mode that always faces the way it runs.
//
// The press is the joystick's hold: a finger or the mouse on it, or keyboard / gamepad movement
// (WASD, arrows, a stick), which the interface folds into the joystick as the frame's input is
// read. So the keys alone steer the character, and a tap that a button takes is no press.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class Joystick;
class RigidBody;
class Transform;
}  // namespace engine

namespace game {

class PlayerEnemyDetection;

class PlayerMovement : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<PlayerMovement>& r);

  // The character's visible model: what this component turns; its forward is the facing.
  engine::Ref<engine::GameObject> currentPlayer;
  // Always turns toward the joystick direction (the spawner's escape way).
  engine::Ref<engine::GameObject> directionKeeper;
  // Units per second at full deflection.
  float movementSpeed = 0.0f;
  // Turning factor: a slerp factor per second toward a target, 50 and 100 degrees per second per
  // unit for the model and the direction keeper.
  float rotationSpeed = 0.0f;
  float originalMovementSpeed = 0.0f;
  // Found when the object starts.
  engine::Ref<engine::Joystick> joystick;
  engine::Ref<engine::RigidBody> body;
  engine::Ref<engine::Animator> animator;
  engine::Ref<PlayerEnemyDetection> playerEnemyDetection;
  bool runAnimIsPlaying = false;
  bool moving = false;
  bool ultiMove = false;
  bool gameFinished = false;
  // Movement is processed only while true; the landing event sets it.
  bool canMove = false;

  static constexpr float kUltiMovementSpeed = 9.0f;

  void OnStart() override;
  void OnUpdate() override;

  bool Moving() const { return moving; }
  engine::Transform* DirectionKeeper() const;
  bool CanMove() const { return canMove; }
  void CanMove(bool value) { canMove = value; }

  void StartUltiMovement();
  void StopUltiMovement();
  void StopMovement();

  // One frame step: reads the press and the joystick, moves, turns and blends.
  void Movement();
  void RotatePlayerToTarget(engine::Vec3 direction);
  void SetBlendTreeParameters();

  void EventManager_OnCharacterLanded();
  void EventManager_OnLose();
  void EventManager_Revive();

 private:
  struct Press {
    bool down = false;
    bool held = false;
    bool up = false;
  };
  // The joystick's hold counts as last read (see Joystick::HoldsBegun).
  uint32_t seenHoldsBegun_ = 0;
  uint32_t seenHoldsEnded_ = 0;
  Press ReadPress();
  engine::Vec2 JoystickAxes() const;
  engine::Vec3 Velocity() const;
  void SetVelocity(engine::Vec3 v);
  void SetTrigger(const char* name);
  void SetFloat(const char* name, float value);
  float GetFloat(const char* name) const;
};

}  // namespace game
