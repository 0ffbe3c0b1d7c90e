/*
 * Runs one bullet's flight from activation to return. OnEnable launches it, OnUpdate watches its
 * range, OnTriggerEnter deals the damage, and both ends go through EnqueueTheBullet, which stops
 * the body before giving it back. The shooter sets the pool and the damage after taking the bullet
 * out.
 */
#include "game/enemies/EnemyBullet.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/enemies/EnemyBehaviour.h"
#include "game/enemies/EnemyBulletObjectPool.h"
#include "game/player/PlayerController.h"

namespace game {

DS_FIELDS(EnemyBullet) {
  r.Doc("A shooting enemy's bullet: flies straight, hurts the character or another enemy, back to its pool.");
  r.Field("speed", &EnemyBullet::speed).Min(0).Doc("units per second");
  r.Field("lifetime", &EnemyBullet::lifetime)
      .Min(0)
      .Doc("units: returned when farther than this from the pool's object");
  r.Field("damage", &EnemyBullet::damage).Min(0).Doc("dealt to another enemy; the shooter sets its power");
}

// The first enabling only finds the body; later ones launch the bullet.
void EnemyBullet::OnEnable() {
  if (!madeByPool_) {
    madeByPool_ = true;
    rb = gameObject().GetComponent<engine::RigidBody>();
    return;
  }
  engine::RigidBody* body = rb.Get();
  if (!body) return;
  // Reads the facing at this moment, so the bullet must be placed and turned before it is
  // activated.
  body->SetVelocity(transform().Forward() * speed);
  checkDistance = true;
}

void EnemyBullet::OnUpdate() {
  if (!checkDistance) return;
  EnemyBulletObjectPool* pool = bulletPool.Get();
  // Without its pool the bullet has nothing to measure from: it goes at once.
  if (!pool || engine::Distance(transform().Position(), pool->transform().Position()) > lifetime) EnqueueTheBullet();
}

// Reacts to two tags; other objects let the bullet pass.
void EnemyBullet::OnTriggerEnter(engine::Collider& other) {
  if (other.CompareTag("Enemy")) {
    EnemyBehaviour* enemy = other.gameObject().GetComponent<EnemyBehaviour>();
    // Bosses carry the tag too, but not the behaviour: the bullet passes through them.
    if (!enemy) return;
    enemy->OnTakeDamage(damage, true);
    EnqueueTheBullet();
  } else if (other.CompareTag("Player")) {
    // The touched collider may sit on a child of the character, so the parents are searched too,
    // then the shared instance.
    PlayerController* player = other.gameObject().GetComponentInParent<PlayerController>();
    if (!player) player = PlayerController::Instance.Get();
    if (player) player->OnTakeDamage(kPlayerDamage);
    log().Info("Enemy Fired");
    EnqueueTheBullet();
  }
}

void EnemyBullet::SetObjectPoolObject(EnemyBulletObjectPool* pool) { bulletPool = pool; }

void EnemyBullet::SetBulletDamage(float enemyPower) { damage = enemyPower; }

void EnemyBullet::EnqueueTheBullet() {
  // Already back: a second return would queue it twice.
  if (!gameObject().ActiveSelf()) return;
  if (engine::RigidBody* body = rb.Get()) {
    // A reused body would otherwise keep its old motion and spin.
    body->SetVelocity(engine::Vec3(0.0f));
    body->SetAngularVelocity(engine::Vec3(0.0f));
  }
  checkDistance = false;
  if (EnemyBulletObjectPool* pool = bulletPool.Get()) {
    pool->ReturnBulletToPool(gameObject());
  } else {
    gameObject().SetActive(false);
  }
}

}  // namespace game
