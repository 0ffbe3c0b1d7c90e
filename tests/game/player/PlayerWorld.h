#pragma once
// A small level built in code for the character's tests: an engine with physics, the character
// (body, movement, detector, a model with the game's PlayerAnimator machine, a direction keeper),
// the scene's joystick, a scripted pointer, the interface that folds the keys into the joystick, and
// helpers for enemies and drones.

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "tests/support/LogCapture.h"

namespace engine {
class AimSolver;
class AnimatorController;
class Animator;
class Joystick;
class PhysicsWorld;
class RigidBody;
class SphereCollider;
}  // namespace engine

namespace game {
class Aimer;
class PlayerEnemyDetection;
class PlayerMovement;
}  // namespace game

namespace player_test {

inline constexpr int kEnemyLayer = 4;
inline constexpr uint32_t kEnemyMask = 1u << kEnemyLayer;

struct CharacterSetup {
  float movementSpeed = 6.0f;
  float rotationSpeed = 10.0f;
  bool canMove = false;
  engine::Vec3 position{0.0f};
  bool withDetector = true;
  // Two arms as in the game's template: shoulders at (+-0.3, 1.42, 0) with aimers (right -20..90,
  // left -90..20 degrees, aim points at 30 units per second) and disabled aim solvers.
  bool withArms = false;
};

struct Arm {
  engine::GameObject* shoulder = nullptr;
  engine::GameObject* hand = nullptr;
  engine::GameObject* aimPoint = nullptr;
  engine::GameObject* rest = nullptr;
  game::Aimer* aimer = nullptr;
  engine::AimSolver* solver = nullptr;
};

// The game's own character machine, read from content/animators/player/PlayerAnimator.json.
std::shared_ptr<const engine::AnimatorController> PlayerMachine();

class World {
 public:
  World();
  ~World();

  engine::Engine engine;
  testing_support::LogCapture logs{engine.log()};
  engine::PhysicsWorld& physics;
  engine::Joystick* joystick = nullptr;

  // The character; started by the next Step().
  engine::GameObject* player = nullptr;
  engine::GameObject* model = nullptr;
  engine::GameObject* keeper = nullptr;
  game::PlayerMovement* movement = nullptr;
  game::PlayerEnemyDetection* detection = nullptr;
  engine::RigidBody* body = nullptr;
  engine::Animator* animator = nullptr;
  Arm right, left;

  engine::GameObject* AddCharacter(const CharacterSetup& setup = {});
  // An object with a trigger sphere on the enemy layer, standing alone at `position`.
  engine::GameObject* AddEnemy(const std::string& name, engine::Vec3 position, const std::string& tag = "Enemy",
                               float radius = 0.5f);

  // The primary pointer: pressed with the joystick dragged to `axes` (x right, y forward).
  void Press(engine::Vec2 axes);
  void Release();
  // Keyboard movement (WASD), which the interface folds into the joystick.
  void Keys(engine::Vec2 axis) { keys_ = axis; }
  // Puts the joystick on a screen canvas of its own (the whole 1080 x 1920 screen, one pixel per
  // canvas unit), so the interface routes the pointer to it; then drive it with Touch.
  void PutJoystickOnScreen();
  // The raw primary pointer (pixels from the top-left), for a joystick on the screen.
  void Touch(bool down, engine::Vec2 pixels) {
    pointer_ = down;
    pointerPosition_ = pixels;
  }

  void StepSeconds(float seconds);
  void ClearTriggers();

 private:
  bool pointer_ = false;
  engine::Vec2 pointerPosition_{0.0f};
  engine::Vec2 keys_{0.0f};
};

}  // namespace player_test
