/*
 * Flies a missile by steering its facing toward upTarget and setting its velocity along that
 * facing. SetMissile resets the flight and chooses the enemy; OnFixedUpdate climbs until
 * missileOnPlayer is set, after which Detonate moves upTarget at each step. A ground contact ends
 * the flight through Explode and then Done. moveToTarget gates both the flight and the contact, so
 * an idle missile does neither.
 */
#include "game/weapons/Missile.h"

#include <cmath>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/enemies/ObjectPool.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerEnemyDetection.h"
#include "game/weapons/GrenadeExplosion.h"

namespace game {

namespace {
// A dive's turning factor above this drops by kDiveTurnDrop at every step, down to at most it.
constexpr float kDiveTurnCeiling = 6.0f;
// A factor of 8 becomes 3 on the first dive step and stays there; 12 goes to 7, then 2.
constexpr float kDiveTurnDrop = 5.0f;
}  // namespace

DS_FIELDS(Missile) {
  r.Doc("A homing missile: climbs to its waypoint, dives onto an enemy and leaves a blast on the ground.");
  r.Field("explosionEffect", &Missile::explosionEffect)
      .Required()
      .Doc("the blast created on impact when the missile has no pool (carries a GrenadeExplosion)");
  r.Field("rb", &Missile::rb).Required().Doc("the missile's body");
  r.Field("rotationSpeed", &Missile::rotationSpeed).Min(0).Doc("turning factor per second (lowered in the dive)");
  r.Field("speed", &Missile::speed).Min(0).Doc("units per second");
  r.Field("maxTimeToBeOnAir", &Missile::maxTimeToBeOnAir).Min(0).Doc("seconds of climbing before the dive starts");
  // Caught when the content is checked, since Explode would leave a blast without the component
  // with no damage set.
  r.Check([](const Missile& m, engine::CheckContext& ctx) {
    if (m.explosionEffect && !m.explosionEffect->Prototype<GrenadeExplosion>()) {
      ctx.Error("/explosionEffect", "must be a template with GrenadeExplosion on its root (\"" +
                                        m.explosionEffect->Name() + "\" has none)");
    }
  });
}

// Taken before a launch changes them: the dive lowers rotationSpeed and the growth tween alters
// the scale.
void Missile::OnCreate() {
  templateRotationSpeed_ = rotationSpeed;
  templateScale_ = transform().LocalScale();
}

void Missile::OnDisable() {
  grow_.Kill();
  moveToTarget = false;
}

// Must follow the switch-on, because a later OnDisable clears moveToTarget and stops the growth.
void Missile::SetMissile(engine::Vec3 target, float currentSkillDamage) {
  damage = currentSkillDamage;
  upTarget = target;
  rotationSpeed = templateRotationSpeed_;
  onairCounter = 0.0f;
  missileOnPlayer = false;
  // Drops the last flight's enemy; if none is found now, the dive goes straight down.
  selectedEnemy.Reset();
  FindDetector();
  // ClosestEnemy serves here as the test that there is somebody to draw.
  if (PlayerEnemyDetection* detector = enemyDetection.Get(); detector && detector->ClosestEnemy()) {
    // Any gathered enemy, not necessarily the closest.
    selectedEnemy = detector->GetRandomObjectInARange();
  }
  moveToTarget = true;
  // The old tween is stopped before the size is restored, so it cannot keep changing the scale
  // under the new one.
  grow_.Kill();
  transform().SetLocalScale(templateScale_);
  grow_ = engine::tween::Scale(transform(), 1.0f, kGrowSeconds).SetLink(gameObject());
}

void Missile::OnFixedUpdate() {
  if (!moveToTarget) return;
  const float dt = engine().time().DeltaTime();
  engine::Transform& self = transform();
  const engine::Vec3 toTarget = upTarget - self.Position();
  const float distance = glm::length(toTarget);
  // At the waypoint itself the length is near zero, and dividing by it would give an invalid
  // direction.
  const engine::Vec3 direction = distance < 1e-5f ? engine::Vec3(0.0f) : toTarget / distance;
  // Turns by a fraction of the remaining angle: a factor of 5 with a step of 0.02 covers a tenth
  // of it.
  self.SetRotation(engine::Slerp(self.Rotation(), engine::LookRotation(direction), rotationSpeed * dt));
  // Velocity follows the facing rather than the straight line to the target, so the path curves as
  // the missile turns.
  if (engine::RigidBody* body = rb.Get()) body->SetVelocity(self.Forward() * speed);
  // Runs after this step's steering, so the point it chooses takes effect on the next step.
  if (missileOnPlayer) {
    Detonate();
    return;
  }
  // The dive begins a step later: that step still steers at the waypoint before Detonate replaces
  // it.
  if (engine::Distance(self.Position(), upTarget) < kDiveDistance) {
    missileOnPlayer = true;
    return;
  }
  onairCounter += dt;
  if (onairCounter > maxTimeToBeOnAir) missileOnPlayer = true;
}

void Missile::Detonate() {
  if (rotationSpeed > kDiveTurnCeiling) rotationSpeed -= kDiveTurnDrop;
  const engine::GameObject* enemy = selectedEnemy.Get();
  if (enemy && enemy->ActiveInHierarchy() && !enemy->IsDestroyed()) {
    // Read again at each dive step, so a moving enemy is followed; once it is inactive or
    // destroyed, the missile heads for height zero below itself.
    upTarget = enemy->transform().Position();
  } else {
    const engine::Vec3 p = transform().Position();
    upTarget = engine::Vec3(p.x, 0.0f, p.z);
  }
}

void Missile::OnTriggerEnter(engine::Collider& other) {
  // Enemies are hurt by the blast, not by the missile.
  if (!moveToTarget || !other.CompareTag("Ground")) return;
  // Explode needs the missile's position and must come before Done, which gives the missile up.
  Explode();
  Done();
}

void Missile::SetObjectPoolObject(ObjectPool* pool) { pool_ = pool; }

void Missile::FindDetector() {
  // The detector is kept between launches; the scene-wide search is the fallback when the
  // character has none.
  if (enemyDetection.Get()) return;
  const PlayerController* player = PlayerController::Instance.Get();
  PlayerEnemyDetection* detector = player ? player->gameObject().GetComponent<PlayerEnemyDetection>() : nullptr;
  enemyDetection = detector ? detector : scene().FindObjectOfType<PlayerEnemyDetection>();
}

void Missile::Explode() {
  const engine::Vec3 p = transform().Position();
  const engine::Vec3 at(p.x, kBlastHeight, p.z);
  // Lying flat on the ground.
  const engine::Quat flat = engine::Euler(90.0f, 0.0f, 0.0f);
  engine::GameObject* blast = nullptr;
  if (ObjectPool* pool = pool_.Get()) {
    blast = pool->GetExplosionFromPool(at, flat);
  } else if (explosionEffect) {
    blast = explosionEffect->Instantiate(scene(), at, flat);
  }
  if (!blast) return;
  // The cast to whole points drops the fraction, so 12.9 deals 12.
  if (GrenadeExplosion* explosion = blast->GetComponent<GrenadeExplosion>())
    explosion->damage = static_cast<int>(std::trunc(damage));
}

void Missile::Done() {
  // Cleared first, so another ground contact cannot leave a second blast.
  moveToTarget = false;
  grow_.Kill();
  if (engine::RigidBody* body = rb.Get()) {
    body->SetVelocity(engine::Vec3(0.0f));
    body->SetAngularVelocity(engine::Vec3(0.0f));
  }
  if (ObjectPool* pool = pool_.Get()) {
    pool->ReturnBulletToPool(gameObject());
  } else {
    scene().Destroy(&gameObject());
  }
}

}  // namespace game
