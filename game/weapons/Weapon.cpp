/*
 * Carries out the firing, recoil and reloading shared by hand weapons, while the derived class
 * decides how Fire and Reload use them. SetWeapon must run first: it records the base values and
 * finds the aimer, holder and display that the other methods use. Shoot spends rounds and raises
 * `reloading` at zero; ReloadStep then counts down, refills the magazine and clears the flag.
 */
#include "game/weapons/Weapon.h"

#include <algorithm>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/anim/AimSolver.h"
#include "engine/core/fx/ParticleEmitter.h"
#include "game/enemies/ObjectPool.h"
#include "game/hud/WeaponCanvasController.h"
#include "game/player/Aimer.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/WeaponSoundSystem.h"
#include "game/weapons/WeaponUser.h"

namespace game {

DS_FIELDS(Weapon) {
  r.Field("muzzle", &Weapon::muzzle).Required().Doc("bullet spawn point and facing; the recoil moves it");
  r.Field("targetRecoilPosition", &Weapon::targetRecoilPosition).Doc("muzzle's local position at full recoil");
  r.Field("recoilAnimDuration", &Weapon::recoilAnimDuration).Min(0).Doc("seconds");
  r.Field("minDistanceToShoot", &Weapon::minDistanceToShoot)
      .Min(0)
      .Doc("units: enemies this close to the arm are not shot");
  r.Field("damage", &Weapon::damage).Min(0).Doc("base damage of every bullet");
  // Shoot divides by the rate to get its cooldown, so the designer value must stay above zero.
  r.Field("fireRate", &Weapon::fireRate).Min(0.01).Doc("shots per second");
  r.Field("maxFireRateValue", &Weapon::maxFireRateValue).Min(0).Doc("shots per second: ceiling for bonuses");
  r.Field("ammo", &Weapon::ammo).Min(1).Doc("base magazine size");
  r.Field("reloadTime", &Weapon::reloadTime).Min(0).Doc("seconds");
  r.Field("weaponSoundSystem", &Weapon::weaponSoundSystem).Doc("plays the shot sound");
}

void Weapon::OnStart() { SetWeapon(); }

void Weapon::SetWeapon() {
  // A second run would record an already raised rate or a partly spent magazine as the base
  // values.
  if (setUp_) return;
  setUp_ = true;
  originalFireRateValue = fireRate;
  originalMuzzleTransform = muzzle;
  if (engine::GameObject* m = muzzle.Get()) originalMuzzleLocalPosition = m->transform().LocalPosition();
  reloadTimeCounter = reloadTime;
  originalAmmo = ammo;

  transform().SetLocalPosition(engine::Vec3(0.0f));
  transform().SetLocalRotation(engine::kIdentity);

  // These searches go up through the parents, so the weapon must already be under its holder when
  // set-up runs.
  ikSystem = gameObject().GetComponentInParent<engine::AimSolver>();
  if (engine::AimSolver* solver = ikSystem.Get()) solver->SetAimTransform(GetMuzzle());
  aimer = gameObject().GetComponentInParent<Aimer>();
  weaponUser = gameObject().GetComponentInParent<WeaponUser>();
  if (Aimer* a = aimer.Get()) a->SetCurrentWeapon(this);

  if (WeaponUser* user = weaponUser.Get()) {
    const float adopted = user->FireRateDecreaser() + originalFireRateValue;
    // A sum above the ceiling is ignored rather than clamped: with base 4 and ceiling 6, a bonus
    // of 1.5 gives 5.5, but 2.5 leaves the rate at 4.
    if (adopted <= maxFireRateValue) fireRate = adopted;
  }
  SetWeaponCanvas();
}

// Relies on the aimer and holder found by SetWeapon. Without an aimer the right-hand display is
// used.
void Weapon::SetWeaponCanvas() {
  WeaponUser* user = weaponUser.Get();
  if (!user) return;
  const Aimer* a = aimer.Get();
  weaponCanvas = a && a->armSide == ArmSide::Left ? user->leftSideWeaponCanvas : user->rightSideWeaponCanvas;
  if (WeaponCanvasController* display = weaponCanvas.Get()) display->SetMagazine(originalAmmo);
}

void Weapon::SetBulletPoolForWeapon(ObjectPool* pool) { bulletPool = pool; }

void Weapon::SetExtraBullet(int extraBulletValue) {
  // Set-up copies `ammo` into originalAmmo, so running it after the addition would erase the extra
  // bullets.
  if (!setUp_) SetWeapon();
  originalAmmo += extraBulletValue;
  if (WeaponCanvasController* display = weaponCanvas.Get()) display->SetMagazine(originalAmmo);
}

// Starts from the recorded base, so a new value replaces the last one: base 4 with 1 and later 2
// gives 5, then 6, not 7.
void Weapon::UpdateFireRateValue(float updaterValue) {
  const float rate = originalFireRateValue + updaterValue;
  if (rate <= maxFireRateValue) fireRate = rate;
}

// Without a selected enemy nothing advances, neither cooldown nor recoil. Otherwise a frame either
// counts down or fires: at 10 shots per second and 0.03 s frames the counter goes 0.1, 0.07, 0.04,
// 0.01, -0.02, and the fifth frame after a shot fires. It does not test `reloading`, so callers
// must switch to ReloadStep themselves.
bool Weapon::Shoot(engine::Transform& from) {
  const Aimer* a = aimer.Get();
  if (!a || !a->SelectedEnemy()) return false;
  const float dt = engine().time().DeltaTime();
  bool shot = false;
  if (fireRateCounter > 0.0f) {
    fireRateCounter -= dt;
  } else {
    if (ObjectPool* pool = bulletPool.Get()) {
      if (engine::GameObject* bullet = pool->GetBulletFromPool(from)) {
        bullet->transform().SetRotation(from.Rotation());
        if (Bullet* b = bullet->GetComponent<Bullet>()) b->SetBulletDamage(damage);
      }
    } else if (!warnedNoPool_) {
      warnedNoPool_ = true;
      log().Warning("Weapon on '" + gameObject().name + "': no bullet pool; its shots fire no bullets");
    }
    // What is left of the frame is dropped: the real interval rounds up to whole frames.
    fireRateCounter = 1.0f / fireRate;
    if (engine::ParticleEmitter* flash = muzzleVFX.Get()) flash->Play();
    recoilOnProgress = true;
    if (WeaponSoundSystem* sound = weaponSoundSystem.Get()) sound->PlayWeaponSound();
    if (WeaponUser* user = weaponUser.Get()) user->CameraShakeOnEveryShot(kShotShake);
    --ammo;
    if (WeaponCanvasController* display = weaponCanvas.Get()) display->UpdateText(ammo);
    if (ammo <= 0) reloading = true;
    shot = true;
  }
  Recoil(dt);
  return shot;
}

// A shot during a running recoil does not restart it, because only the end of the movement resets
// the timer. A zero duration goes straight to the final branch and never divides.
void Weapon::Recoil(float dt) {
  if (!recoilOnProgress) return;
  engine::GameObject* m = muzzle.Get();
  const float duration = recoilAnimDuration;
  const float t = recoilTimeCounter;
  if (t < duration) {
    const float f = std::clamp(t / duration * 0.5f, 0.0f, 1.0f);
    const engine::Vec3 p = t < duration * 0.5f ? engine::Lerp(originalMuzzleLocalPosition, targetRecoilPosition, f)
                                               : engine::Lerp(targetRecoilPosition, originalMuzzleLocalPosition, f);
    if (m) m->transform().SetLocalPosition(p);
    recoilTimeCounter += dt;
  } else {
    // Sets the exact rest position, so no offset builds up over many shots.
    if (m) m->transform().SetLocalPosition(originalMuzzleLocalPosition);
    recoilTimeCounter = 0.0f;
    recoilOnProgress = false;
  }
}

// The frame that uses up the time does not refill yet: with 1 s and 0.4 s frames, three calls
// count down and the fourth refills. The counter is then set again for the next reload.
bool Weapon::ReloadStep() {
  if (reloadTimeCounter > 0.0f) {
    reloadTimeCounter -= engine().time().DeltaTime();
    return false;
  }
  reloading = false;
  ammo = originalAmmo;
  reloadTimeCounter = reloadTime;
  return true;
}

// Passing null clears the stored flash. As a child of the muzzle, the flash follows its aim and
// recoil.
void Weapon::AttachMuzzleVFX(engine::ParticleEmitter* flash) {
  muzzleVFX = flash;
  engine::Transform* m = MuzzleTransform();
  if (!flash || !m) return;
  engine::Transform& t = flash->transform();
  t.SetParent(m, false);
  t.SetLocalPosition(engine::Vec3(0.0f));
  t.SetLocalRotation(engine::kIdentity);
}

engine::Transform* Weapon::MuzzleTransform() const {
  engine::GameObject* m = muzzle.Get();
  return m ? &m->transform() : nullptr;
}

}  // namespace game
