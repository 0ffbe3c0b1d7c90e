/*
 * Carries a bullet from being switched on to being spent. Physics steps add speed and frames count
 * the lifetime; a touch on the character or the end of that lifetime leads to Spend, which stops
 * the body and releases the object. Switching on resets the counter and the motion but not the
 * damage or the character, so SetBullet has to follow for each shot of a reused bullet.
 */
#include "game/weapons/BossBullet.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/bosses/BossSpawnPool.h"
#include "game/player/PlayerController.h"

namespace game {

DS_FIELDS(BossBullet) {
  r.Doc("A boss's bullet: accelerates at the character and deals exactly its damage.");
  r.Field("explosionVFX", &BossBullet::explosionVFX).Doc("effect template created at the hit");
  r.Field("rb", &BossBullet::rb).Doc("the bullet's body");
  r.Field("bulletSpeed", &BossBullet::bulletSpeed).Min(0).Doc("velocity gained per physics step along the facing");
  r.Field("lifeTime", &BossBullet::lifeTime).Min(0).Doc("seconds");
}

void BossBullet::OnEnable() {
  lifeTimeCounter = 0.0f;
  // Kept while off: a reused bullet would leave with its last flight's speed.
  if (engine::RigidBody* body = rb.Get()) {
    body->SetVelocity(engine::Vec3(0.0f));
    body->SetAngularVelocity(engine::Vec3(0.0f));
  }
}

void BossBullet::OnUpdate() {
  lifeTimeCounter += engine().time().DeltaTime();
  if (lifeTimeCounter > lifeTime) Spend();
}

void BossBullet::OnFixedUpdate() {
  // The gain is per step and not scaled by time: with bulletSpeed 2 and no drag, 10 steps add 20
  // units per second, so a different physics rate changes the acceleration.
  if (engine::RigidBody* body = rb.Get()) body->SetVelocity(body->Velocity() + transform().Forward() * bulletSpeed);
}

void BossBullet::OnTriggerEnter(engine::Collider& other) {
  // Spent earlier in this physics step: one bullet hits once.
  if (!other.CompareTag("Player") || !gameObject().IsAlive()) return;
  PlayerController* player = playerController.Get();
  // Used when SetBullet gave no character or that one is gone: the character is then sought from
  // the touched collider upwards.
  if (!player) player = other.gameObject().GetComponentInParent<PlayerController>();
  if (player) {
    const engine::Vec3 p = player->transform().Position();
    const engine::Vec3 at(p.x, p.y + kExplosionHeight, p.z);
    if (BossSpawnPool* pool = BossSpawnPool::Of(gameObject())) {
      pool->Take(explosionVFX, at, engine::kIdentity);
    } else if (explosionVFX) {
      explosionVFX->Instantiate(scene(), at, engine::kIdentity);
    }
    // With defense 5 and damage 20 this passes 25, and 20 remain after the character's
    // subtraction.
    player->OnTakeDamage(player->Defense() + damage);
  }
  // The tag alone spends the bullet; if no PlayerController was found, it goes without effect or
  // damage.
  Spend();
}

void BossBullet::Spend() {
  if (engine::RigidBody* body = rb.Get()) {
    body->SetVelocity(engine::Vec3(0.0f));
    body->SetAngularVelocity(engine::Vec3(0.0f));
  }
  BossSpawnPool::Release(gameObject());
}

void BossBullet::SetBullet(float bulletDamage, PlayerController* player) {
  damage = bulletDamage;
  playerController = player;
}

}  // namespace game
