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
#include "game/player/PlayerController.h"

namespace game {

DS_FIELDS(BossBullet) {
  r.Doc("A boss's bullet: accelerates at the character and deals exactly its damage.");
  r.Field("explosionVFX", &BossBullet::explosionVFX).Doc("effect template created at the hit");
  r.Field("rb", &BossBullet::rb).Doc("the bullet's body");
  r.Field("bulletSpeed", &BossBullet::bulletSpeed).Min(0).Doc("velocity gained per physics step along the facing");
  r.Field("lifeTime", &BossBullet::lifeTime).Min(0).Doc("seconds");
}

void BossBullet::OnUpdate() {
  lifeTimeCounter += engine().time().DeltaTime();
  if (lifeTimeCounter > lifeTime) scene().Destroy(&gameObject());
}

void BossBullet::OnFixedUpdate() {
  if (engine::RigidBody* body = rb.Get()) body->SetVelocity(body->Velocity() + transform().Forward() * bulletSpeed);
}

void BossBullet::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("Player")) return;
  PlayerController* player = playerController.Get();
  if (!player) player = other.gameObject().GetComponentInParent<PlayerController>();
  if (player) {
    const engine::Vec3 p = player->transform().Position();
    if (explosionVFX)
      explosionVFX->Instantiate(scene(), engine::Vec3(p.x, p.y + kExplosionHeight, p.z), engine::kIdentity);
    player->OnTakeDamage(player->Defense() + damage);
  }
  scene().Destroy(&gameObject());
}

void BossBullet::SetBullet(float bulletDamage, PlayerController* player) {
  damage = bulletDamage;
  playerController = player;
}

}  // namespace game
