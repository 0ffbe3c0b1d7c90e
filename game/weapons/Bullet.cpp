/*
 * Flies the bullet, turns its touches with enemies into damage, and sends it back to its pool once
 * its hits are used up or it is too far from the character. Physics steps add speed, frames check
 * the range, and each hit rescales the stored damage before dealing it. That damage is consumed by
 * the scaling, so SetBulletDamage is needed again for every shot, while the pool should be set
 * before the start, when the partners are looked up.
 */
#include "game/weapons/Bullet.h"

#include <cmath>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/ObjectPool.h"
#include "game/player/PlayerController.h"
#include "game/weapons/SideBullet.h"
#include "game/weapons/WeaponUser.h"

namespace game {

DS_FIELDS(Bullet) {
  r.Doc("The character's main bullet: accelerates, hits enemies up to the character's hit count.");
  r.Field("speed", &Bullet::speed).Min(0).Doc("velocity gained per physics step along the facing");
  r.Field("lifetime", &Bullet::lifetime).Min(0).Doc("units: returned when farther than this from the character");
  r.Field("damageRandomizer", &Bullet::damageRandomizer).Min(0).Doc("width of the random band on the multiplier");
}

void Bullet::OnStart() { FindPartners(); }

void Bullet::OnUpdate() { CheckRange(); }

void Bullet::OnFixedUpdate() { Accelerate(); }

void Bullet::OnTriggerEnter(engine::Collider& other) {
  // Walls, bosses' own tags and little enemies are passed through.
  if (!other.CompareTag("Enemy")) return;
  Enemy* enemy = other.gameObject().GetComponentInParent<Enemy>();
  if (!enemy) return;
  // The count includes this hit, so it is 1 for the first enemy and serves as the divisor below.
  const int n = ++hitCount;
  // The scaling compounds, because the field itself is overwritten. From 100, with the multiplier
  // and drill at 1 and no random band, the hits are 100, then 100 / 2 = 50, then 50 / 3 = 16.67.
  damage *= CalculateBulletDamage(n);
  DamageEnemy(*enemy);
  if (ObjectPool* pool = bulletPool.Get()) pool->GetExplosionFromPool(enemy->transform());
  const PlayerController* player = playerController.Get();
  // Just the first hit splits the bullet, and it does so after the scaling, so the side bullets
  // inherit the damage already adjusted for that hit.
  if (player && player->SideBullet() && n == 1) CreateSideBullets(enemy->transform());
  // Without a character the bullet is used up by a single hit.
  if (n >= (player ? player->BulletHitCount() : 1)) EnqueueTheBullet();
}

// The count must be cleared on the way back: a reused bullet that kept it would divide its damage
// too far and, never being at hit 1, release no side bullets.
void Bullet::EnqueueTheBullet() {
  hitCount = 0;
  ReturnToPool();
}

void Bullet::SetObjectPoolObject(ObjectPool* pool) { bulletPool = pool; }

void Bullet::SetBulletDamage(float currentWeaponDamage) { damage = currentWeaponDamage; }

void Bullet::CreateSideBullets(engine::Transform& hitObject) {
  WeaponUser* user = weaponUser.Get();
  ObjectPool* pool = user ? user->sideBulletPool.Get() : nullptr;
  if (!pool) {
    // The flag limits the warning to one per bullet object, since the same bullet can come through
    // here on many flights.
    if (!warnedNoSidePool_) {
      warnedNoSidePool_ = true;
      log().Warning("Bullet on '" + gameObject().name +
                    "': side bullets are on but the weapon holder has no side-bullet pool");
    }
    return;
  }
  const engine::Transform& self = transform();
  const engine::Vec3 hit = hitObject.Position();
  // At the enemy, at the height the bullet flies.
  const engine::Vec3 at(hit.x, self.Position().y, hit.z);
  const engine::Vec3 up = self.Up();
  // They appear inside that enemy: they pass through it and fly on to the ones beside it.
  Enemy* from = hitObject.gameObject().GetComponent<Enemy>();
  SpawnSideBullet(*pool, at, self.Right(), up, from);
  SpawnSideBullet(*pool, at, -self.Right(), up, from);
  const PlayerController* player = playerController.Get();
  // The forward and backward bullets come on top of the left and right pair, and depend on the
  // side-bullet option having led here in the first place.
  if (player && player->FourDirectionBullet()) {
    SpawnSideBullet(*pool, at, self.Forward(), up, from);
    SpawnSideBullet(*pool, at, -self.Forward(), up, from);
  }
}

// Returns a factor for the damage, not the damage: a drawn multiplier of 1.2 on the second hit
// with a drill multiplier of 1.5 gives 1.2 / 2 * 1.5 = 0.9.
float Bullet::CalculateBulletDamage(int damageDivider) {
  const PlayerController* player = playerController.Get();
  const float drill = player ? player->DrillBulletDamageMultiplier() : 1.0f;
  return DrawMultiplier() / static_cast<float>(damageDivider) * drill;
}

// With a pool set, the weapon holder is asked from it; otherwise the scene is searched. The
// character comes from the shared instance when there is one, with a scene search as the fallback.
void Bullet::FindPartners() {
  rb = gameObject().GetComponent<engine::RigidBody>();
  playerController =
      PlayerController::Instance ? PlayerController::Instance.Get() : scene().FindObjectOfType<PlayerController>();
  ObjectPool* pool = bulletPool.Get();
  weaponUser = pool ? pool->FindWeaponUser() : scene().FindObjectOfType<WeaponUser>();
}

void Bullet::Accelerate() {
  if (engine::RigidBody* body = rb.Get()) body->SetVelocity(body->Velocity() + transform().Forward() * speed);
}

void Bullet::CheckRange() {
  const PlayerController* player = playerController.Get();
  // Without a character nobody fires for the bullet: it goes back at once.
  if (!player || engine::Distance(transform().Position(), player->transform().Position()) > lifetime) {
    EnqueueTheBullet();
  }
}

void Bullet::DamageEnemy(Enemy& enemy) {
  const bool critical = engine().random().Range(0, 2) == 0;
  // The enemy gets whole points, so 16.67 arrives as 16 and anything under 1 as 0, while the field
  // keeps its fraction for the next hit. The critical flag does not change the amount here.
  enemy.OnTakeDamage(std::trunc(damage), critical);
}

void Bullet::ReturnToPool() {
  // The body is stopped before it is handed over, since Accelerate adds to whatever velocity it
  // still has.
  if (engine::RigidBody* body = rb.Get()) {
    body->SetVelocity(engine::Vec3(0.0f));
    body->SetAngularVelocity(engine::Vec3(0.0f));
  }
  if (ObjectPool* pool = bulletPool.Get()) {
    pool->ReturnBulletToPool(gameObject());
  } else {
    // With no pool to take it, the bullet is merely switched off, not destroyed.
    gameObject().SetActive(false);
  }
}

float Bullet::DrawMultiplier() {
  const PlayerController* player = playerController.Get();
  const float m = player ? player->DamageMultiplier() : 1.0f;
  // The band lies above the multiplier: 1 with a randomizer of 0.2 draws between 1 and 1.2. Each
  // hit draws afresh.
  return engine().random().Range(m, m + damageRandomizer);
}

void Bullet::SpawnSideBullet(ObjectPool& pool, engine::Vec3 at, engine::Vec3 direction, engine::Vec3 up, Enemy* from) {
  engine::GameObject* side = pool.GetBulletFromPool(at);
  // If the pool supplies no bullet, this direction is skipped and the others are still tried.
  if (!side) return;
  // The rotation decides the flight, as bullets accelerate along their own forward axis; passing
  // the parent's up keeps the same roll.
  side->transform().SetRotation(engine::LookRotation(direction, up));
  if (Bullet* b = side->GetComponent<Bullet>()) b->SetBulletDamage(damage);
  if (SideBullet* s = side->GetComponent<SideBullet>()) s->SplitFrom(from);
}

}  // namespace game
