/*
 * Picks the nearest enemy within this arm's angles each frame and moves an aim point toward it for
 * the arm's solver to follow. The detector makes the choice, using the distance last taken from
 * the weapon. nearestEnemy holds only an enemy that may be fired at, so it can be empty while the
 * arm is still aiming; SelectedEnemy reads it.
 */
#include "game/player/Aimer.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/core/anim/AimSolver.h"
#include "game/player/PlayerEnemyDetection.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponUser.h"

namespace game {

DS_FIELDS(Aimer) {
  r.Field("armSide", &Aimer::armSide);
  r.Field("defaultAimTransform", &Aimer::defaultAimTransform).Required().Doc("rest point of the aim point");
  r.Field("minAngle", &Aimer::minAngle).Range(-180, 180).Doc("degrees from the model's forward, + to the right");
  r.Field("maxAngle", &Aimer::maxAngle).Range(-180, 180).Doc("degrees from the model's forward, + to the right");
  r.Field("minDistanceToShoot", &Aimer::minDistanceToShoot).Min(0).Doc("units; replaced by the weapon's");
  r.Field("aimSolver", &Aimer::aimSolver).Doc("the arm's aim solver");
  r.Field("aimSmoother", &Aimer::aimSmoother).Required().Doc("the aim point the solver follows");
  r.Field("aimSmootherSpeed", &Aimer::aimSmootherSpeed).Min(0).Doc("units per second");
  r.Field("enemyDetection", &Aimer::enemyDetection).Required().Doc("the character's detector");
}

void Aimer::OnStart() { weaponUser = gameObject().GetComponentInParent<WeaponUser>(); }

void Aimer::OnUpdate() {
  const float dt = engine().time().DeltaTime();
  PlayerEnemyDetection* detection = enemyDetection.Get();
  engine::Transform* enemy =
      detection ? detection->GetNearestEnemyInAngle(transform().Position(), minAngle, maxAngle, minDistanceToShoot)
                : nullptr;
  nearestEnemy = enemy ? &enemy->gameObject() : nullptr;
  engine::GameObject* point = aimSmoother.Get();
  if (enemy) {
    // Switched on for an enemy and not switched off here, so the solver can also follow the point
    // back to rest.
    if (engine::AimSolver* solver = aimSolver.Get(); solver && !solver->Enabled()) solver->SetEnabled(true);
    const engine::Vec3 target = enemy->Position();
    if (point) {
      engine::Transform& p = point->transform();
      // Follows the enemy in x and z and keeps the point's own height. From (0, 1.2, 0) toward an
      // enemy at (3, 0, 4), speed 10 and a 0.02 s frame move it 0.2 units, to (0.12, 1.2, 0.16).
      p.SetPosition(
          engine::MoveTowards(p.Position(), engine::Vec3(target.x, p.Position().y, target.z), aimSmootherSpeed * dt));
    }
    // Gathered by the sphere but centred outside the range: aimed at, never fired at.
    if (engine::Distance(transform().Position(), target) > detection->detectionRange) nearestEnemy.Reset();
  } else if (point) {
    if (const engine::GameObject* rest = defaultAimTransform.Get()) {
      engine::Transform& p = point->transform();
      p.SetPosition(
          engine::MoveTowards(p.Position(), rest->transform().Position(), kReturnSpeedFactor * aimSmootherSpeed * dt));
    }
  }
}

engine::Transform* Aimer::SelectedEnemy() const {
  engine::GameObject* enemy = nearestEnemy.Get();
  return enemy ? &enemy->transform() : nullptr;
}

// Without a weapon the distance of the previous one stays in force.
void Aimer::SetCurrentWeapon(Weapon* weapon) {
  currentWeapon = weapon;
  if (weapon) minDistanceToShoot = weapon->MinDistanceToShoot();
}

// Holds only until the next OnUpdate, which sets nearestEnemy again from the detector.
void Aimer::UpdateNewEnemyToShoot(engine::Transform* enemy) { nearestEnemy = enemy ? &enemy->gameObject() : nullptr; }

}  // namespace game
