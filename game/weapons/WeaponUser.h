#pragma once
// The character's weapon holder: equips a weapon in every hand when it starts and, every frame in
// which the detector has a target, lets each weapon fire or reload, sending the "Fire" and "Idle"
// animation triggers as targets come and go. Pick-ups raise the fire rate (up to each weapon's
// ceiling), enlarge the magazines from their next reload, or swap both weapons for the stronger
// model; the ultimate suspends firing. The loop stops on win and lose and resumes on revive.

#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/flow/OwnedEvent.h"

namespace engine {
class Animator;
class ImpulseSource;
class ParticleEmitter;
class Template;
class Transform;
}  // namespace engine

namespace game {

class WeaponCanvasController;

class ObjectPool;
class PlayerEnemyDetection;
class Weapon;

class WeaponUser : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<WeaponUser>& r);

  WeaponUser() = default;
  // Designer fields only.
  WeaponUser(const WeaponUser& other);

  // Main bullets, handed to every weapon equipped.
  engine::Ref<ObjectPool> bulletPool;
  // Side bullets, used by main bullets on their first hit (set by the side-bullet skill).
  engine::Ref<ObjectPool> sideBulletPool;
  // Index 0: the weapon every hand starts with; index 1: the upgrade.
  std::vector<const engine::Template*> availableWeapons;
  // One per hand: 0 right, 1 left.
  std::vector<engine::Ref<engine::GameObject>> handTransforms;
  // Each hand's muzzle flash, moved under the weapon's muzzle when equipped.
  std::vector<engine::Ref<engine::ParticleEmitter>> muzzleVFXs;
  // Shaken on every shot.
  engine::Ref<engine::ImpulseSource> impulseSource;
  // The ammunition displays of the left- and right-arm weapons, under one common holder that the
  // landing switches on.
  engine::Ref<WeaponCanvasController> leftSideWeaponCanvas;
  engine::Ref<WeaponCanvasController> rightSideWeaponCanvas;
  std::vector<engine::Ref<Weapon>> equippedWeapons;
  bool gameFinished = false;
  // "Fire" has been sent and not yet followed by "Idle".
  bool isFiring = false;
  // The first animator among the holder's children, found when it starts.
  engine::Ref<engine::Animator> anim;
  // Sum of the fire-rate bonuses collected: added to each weapon's own rate.
  float fireRateDecreaser = 0.0f;
  // Sum of the extra bullets collected.
  int extraBullet = 0;
  // Cleared while the ultimate runs.
  bool canFire = true;
  engine::Ref<PlayerEnemyDetection> enemyDetection;
  // Raised after a weapon has been replaced.
  OwnedEvent<WeaponUser> WeaponUpgraded;

  void OnStart() override;
  void OnUpdate() override;

  float FireRateDecreaser() const { return fireRateDecreaser; }

  void UpdateFireRate(float updaterValue);
  void UpdateExtraBullet(int extraBulletValue);
  void UpgradeWeaponFromCollectable();
  void UpgradeWeapon(int handIndex, int newWeaponIndex, engine::Transform* handTransform);
  void EquipWeapon(int handIndex, int weaponIndex, engine::Transform* handTransform);
  void StopShooting();
  void StartShooting();
  void CameraShakeOnEveryShot(float force);
  void SetCharacterAnimation(std::string_view animationTrigger);
  // The weapon just equipped is set up at once and gets every extra bullet collected so far.
  void UpdateExtraBulletAfterUpgradeWeapon();

  void OnGameFinish();
  void EventManager_Revive();
  void EventManager_OnCharacterLanded();

 private:
  void SetWeaponCanvasesActive(bool active);
  engine::Transform* Hand(int index) const;
};

}  // namespace game
