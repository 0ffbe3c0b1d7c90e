/*
 * Carries a grenade from throw to burst. Switching on resets the fuse and arms a push for the next
 * physics step; a ground contact starts the timer that OnUpdate counts, and Explode then separates
 * the blast from the grenade. The two live on independently from there, the grenade going back at
 * once and the blast after its own time.
 */
#include "game/weapons/GrenadeBullet.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/enemies/ObjectPool.h"
#include "game/weapons/GrenadeExplosion.h"

namespace game {

DS_FIELDS(GrenadeBullet) {
  r.Doc("A thrown grenade: its fuse lights on touching the ground, then its blast goes off.");
  r.Field("rb", &GrenadeBullet::rb).Required().Doc("the grenade's body (with gravity)");
  r.Field("explodeVFX", &GrenadeBullet::explodeVFX).Required().Doc("its blast, an inactive child");
  r.Field("timeToExplode", &GrenadeBullet::timeToExplode).Min(0).Doc("seconds of fuse after touching the ground");
}

// Records the blast's place while it is still a child; Explode needs it when the blast has not yet
// come home.
void GrenadeBullet::OnCreate() {
  if (const GrenadeExplosion* blast = explodeVFX.Get()) {
    blastLocalPosition_ = blast->transform().LocalPosition();
    blastLocalRotation_ = blast->transform().LocalRotation();
  }
}

void GrenadeBullet::OnEnable() {
  startTimer = false;
  timer = 0.0f;
  throwDue_ = true;
}

void GrenadeBullet::OnFixedUpdate() {
  if (!throwDue_) return;
  throwDue_ = false;
  if (engine::RigidBody* body = rb.Get()) body->AddForce(transform().Forward() * kThrowForce);
}

void GrenadeBullet::OnCollisionEnter(engine::Collider& other) {
  // Further ground contacts leave timer alone, so a bounce does not lengthen the fuse.
  if (other.CompareTag("Ground")) startTimer = true;
}

void GrenadeBullet::OnUpdate() {
  if (!startTimer) return;
  timer += engine().time().DeltaTime();
  // Strictly more than the fuse is needed: at 0.5 with frames of 0.25, the third frame sets it
  // off.
  if (timer <= timeToExplode) return;
  timer = 0.0f;
  Explode();
}

void GrenadeBullet::SetDamage(int skillDamage) {
  if (GrenadeExplosion* blast = explodeVFX.Get()) blast->damage = skillDamage;
}

void GrenadeBullet::SetObjectPoolObject(ObjectPool* pool) { pool_ = pool; }

void GrenadeBullet::Explode() {
  startTimer = false;
  ObjectPool* pool = pool_.Get();
  if (GrenadeExplosion* blast = explodeVFX.Get()) {
    engine::Transform& b = blast->transform();
    // A blast still out from an earlier throw is called back: it starts again here.
    if (b.Parent() != &transform()) {
      // Switched off first so that the switch-on below is a real one, which runs the blast's
      // OnEnable and restarts its age.
      blast->gameObject().SetActive(false);
      b.SetPositionAndRotation(transform().TransformPoint(blastLocalPosition_),
                               transform().Rotation() * blastLocalRotation_);
    }
    // Left where it is: beside the grenade under the same parent (the pool, which stays put).
    b.SetParent(transform().Parent(), true);
    // Without a pool the grenade is destroyed below, so the blast gets no carrier to return to.
    if (pool) blast->ReturnUnder(transform(), blastLocalPosition_, blastLocalRotation_);
    // Switched on after leaving the grenade, whose own switch-off would otherwise take the blast
    // with it.
    blast->gameObject().SetActive(true);
  }
  // The throw adds a force to whatever motion the body has, so a reused grenade must start from
  // rest.
  if (engine::RigidBody* body = rb.Get()) {
    body->SetVelocity(engine::Vec3(0.0f));
    body->SetAngularVelocity(engine::Vec3(0.0f));
  }
  if (pool) {
    pool->ReturnBulletToPool(gameObject());
  } else {
    scene().Destroy(&gameObject());
  }
}

}  // namespace game
