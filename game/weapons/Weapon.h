#pragma once
// A hand weapon: fires one bullet per shot from its muzzle along the muzzle's facing (which the
// arm's aim solver keeps on the arm's enemy), at `fireRate` shots per second, from a magazine that
// is refilled after `reloadTime` once empty. The weapon holder calls Fire() or Reload() every frame
// in which the character has a target; the cooldown and the reload advance only in those frames.
// Each shot plays the muzzle flash, a sound from the shared audio-source pool, a small camera
// shake and a short recoil of the muzzle.
//
// Pistol and Rifle differ only in what they tell their ammunition display.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class AimSolver;
class ParticleEmitter;
class Transform;
}  // namespace engine

namespace game {

class Aimer;
class ObjectPool;
class WeaponCanvasController;
class WeaponSoundSystem;
class WeaponUser;

class Weapon : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<Weapon>& r);

  // Bullet spawn point and facing; also the part the recoil moves.
  engine::Ref<engine::GameObject> muzzle;
  // Local position the muzzle is pulled toward during the recoil.
  engine::Vec3 targetRecoilPosition{0.0f};
  // Seconds of one recoil movement.
  float recoilAnimDuration = 0.0f;
  bool recoilOnProgress = false;
  float recoilTimeCounter = 0.0f;
  // Handed to the arm's aimer: enemies this close to the arm or closer are not shot.
  float minDistanceToShoot = 0.0f;
  // Base damage of every bullet fired.
  float damage = 0.0f;
  // Shots per second.
  float fireRate = 0.0f;
  // Ceiling for fire-rate bonuses.
  float maxFireRateValue = 0.0f;
  // Rounds left; its value at set-up is the base magazine size.
  int ammo = 0;
  // Seconds a reload takes.
  float reloadTime = 0.0f;
  // Seconds until the next shot may be fired.
  float fireRateCounter = 0.0f;
  float originalFireRateValue = 0.0f;
  float reloadTimeCounter = 0.0f;
  // Magazine capacity: base size plus the extra bullets collected.
  int originalAmmo = 0;
  bool reloading = false;
  engine::Vec3 originalMuzzleLocalPosition{0.0f};
  engine::Ref<engine::GameObject> originalMuzzleTransform;
  // The hand's muzzle flash, attached under the muzzle when equipped.
  engine::Ref<engine::ParticleEmitter> muzzleVFX;
  // Given by the holder when equipped.
  engine::Ref<ObjectPool> bulletPool;
  // Found among the weapon's ancestors at set-up.
  engine::Ref<Aimer> aimer;
  engine::Ref<engine::AimSolver> ikSystem;
  engine::Ref<WeaponUser> weaponUser;
  // The ammunition display's object, picked by the arm's side at set-up.
  engine::Ref<WeaponCanvasController> weaponCanvas;
  engine::Ref<WeaponSoundSystem> weaponSoundSystem;

  static constexpr float kShotShake = 0.2f;

  void OnStart() override;

  virtual void Fire() = 0;
  virtual void Reload() = 0;
  // The muzzle's transform, or nullptr.
  virtual engine::Transform* GetMuzzle() = 0;
  virtual void SetMuzzleVFX(engine::ParticleEmitter* flash) = 0;

  float MinDistanceToShoot() const { return minDistanceToShoot; }
  bool Reloding() const { return reloading; }
  // Set up already (on its first frame in play, or earlier on demand).
  bool IsSetUp() const { return setUp_; }

  // Records the designer values, seats the weapon in the hand, registers the muzzle with the arm's
  // aim solver and aimer, adopts the holder's fire-rate bonus and picks the ammunition display.
  // Runs once.
  void SetWeapon();
  void SetWeaponCanvas();
  void SetBulletPoolForWeapon(ObjectPool* pool);
  // A larger magazine from the next reload on; the rounds now in it stay.
  void SetExtraBullet(int extraBulletValue);
  void UpdateFireRateValue(float updaterValue);

 protected:
  // The shot, with the flash, sound, shake and recoil; `from` is where the bullet leaves. Returns
  // true when a bullet left (the magazine's count went down).
  bool Shoot(engine::Transform& from);
  // One frame of reloading; true on the frame the magazine is refilled.
  bool ReloadStep();
  // The flash becomes a child of the muzzle at its origin.
  void AttachMuzzleVFX(engine::ParticleEmitter* flash);
  engine::Transform* MuzzleTransform() const;

 private:
  void Recoil(float dt);

  bool setUp_ = false;
  bool warnedNoPool_ = false;
};

}  // namespace game
