#pragma once
// One arm's aim: every frame it asks the detector for the nearest enemy inside the arm's sector,
// slides the arm's aim point toward it so the arm's aim solver swings the weapon onto it, and keeps
// it as the enemy the hand's weapon fires at. With no enemy the aim point returns to its rest
// point five times faster than it tracks.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/player/ArmSide.h"

namespace engine {
class AimSolver;
class Transform;
}  // namespace engine

namespace game {

class PlayerEnemyDetection;
class Weapon;
class WeaponUser;

class Aimer : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<Aimer>& r);

  ArmSide armSide = ArmSide::Right;
  // Where the aim point rests without a target.
  engine::Ref<engine::GameObject> defaultAimTransform;
  // The arm's sector: signed degrees from the model's forward, positive to the right.
  float minAngle = 0.0f;
  float maxAngle = 0.0f;
  // Enemies this close to the arm or closer are ignored; the weapon's own value replaces it.
  float minDistanceToShoot = 0.0f;
  // Enabled on the first target, never disabled here.
  engine::Ref<engine::AimSolver> aimSolver;
  // The point the aim solver follows.
  engine::Ref<engine::GameObject> aimSmoother;
  // Units per second.
  float aimSmootherSpeed = 0.0f;
  engine::Ref<engine::GameObject> nearestEnemy;
  engine::Ref<PlayerEnemyDetection> enemyDetection;
  engine::Ref<Weapon> currentWeapon;
  // Found among the ancestors when the aimer starts.
  engine::Ref<WeaponUser> weaponUser;

  // Rest speed relative to tracking speed.
  static constexpr float kReturnSpeedFactor = 5.0f;

  void OnStart() override;
  void OnUpdate() override;

  engine::Transform* SelectedEnemy() const;
  void SetCurrentWeapon(Weapon* weapon);
  void UpdateNewEnemyToShoot(engine::Transform* enemy);
};

}  // namespace game
