/*
 * Flies a pooled bullet that speeds up along its facing until it hits an enemy or gets too far
 * from the character. Start caches the body, the player and the explosion pool; physics steps add
 * speed, frame updates test the distance, and a trigger contact deals the damage. Both endings go
 * through ReturnToPool, which stops the body before handing the object back.
 */
#include "game/skills/DroneBullet.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/ObjectPool.h"
#include "game/enemies/SkillBulletObjectPool.h"
#include "game/player/PlayerController.h"

namespace game {

DS_FIELDS(DroneBullet) {
  r.Doc("The gun drone's pooled bullet: accelerates, hurts the first enemy it touches.");
  r.Field("speed", &DroneBullet::speed).Min(0).Doc("velocity gained per physics step along the facing");
  r.Field("lifetime", &DroneBullet::lifetime).Min(0).Doc("units: returned when farther than this from the character");
}

void DroneBullet::OnStart() {
  rb = gameObject().GetComponent<engine::RigidBody>();
  playerController =
      PlayerController::Instance ? PlayerController::Instance.Get() : scene().FindObjectOfType<PlayerController>();
  explosionPool = scene().FindObjectOfType<ObjectPool>();
}

void DroneBullet::OnUpdate() {
  // Despite its name, lifetime is compared with a distance: at 30, the bullet goes back once it is
  // more than 30 units from the character, however long it has flown.
  const PlayerController* player = playerController.Get();
  // Without a character nobody fires for the bullet: it goes back at once.
  if (!player || engine::Distance(transform().Position(), player->transform().Position()) > lifetime) ReturnToPool();
}

void DroneBullet::OnFixedUpdate() {
  // Adds to the velocity instead of setting it: from rest with a speed of 2, the steps contribute
  // 2, 4, then 6 units per second along a fixed facing.
  if (engine::RigidBody* body = rb.Get()) body->SetVelocity(body->Velocity() + transform().Forward() * speed);
}

void DroneBullet::OnTriggerEnter(engine::Collider& other) {
  // Contacts with other tags are ignored, and the bullet flies on.
  if (!other.CompareTag("Enemy") && !other.CompareTag("BossEnemy") && !other.CompareTag("LittleEnemy")) return;
  // Regular and little enemies and bosses all take damage through the base.
  Enemy* enemy = other.gameObject().GetComponentInParent<Enemy>();
  ReturnToPool();
  if (ObjectPool* effects = explosionPool.Get()) effects->GetExplosionFromPool(transform());
  // A tagged object without an Enemy above it still uses up the bullet and shows the explosion,
  // but nothing takes damage.
  if (enemy) enemy->OnTakeDamage(static_cast<float>(bulletDamage), false);
}

void DroneBullet::SetPoolObject(SkillBulletObjectPool* pool) { currentPool = pool; }

void DroneBullet::ReturnToPool() {
  // Speed builds up during flight, so without this reset a reused bullet would start with the
  // velocity of its last shot.
  if (engine::RigidBody* body = rb.Get()) {
    body->SetVelocity(engine::Vec3(0.0f));
    body->SetAngularVelocity(engine::Vec3(0.0f));
  }
  if (SkillBulletObjectPool* pool = currentPool.Get()) {
    pool->ReturnBulletToPool(gameObject());
  } else {
    // A bullet that was never given a pool, or whose pool is gone, is only switched off.
    gameObject().SetActive(false);
  }
}

}  // namespace game
