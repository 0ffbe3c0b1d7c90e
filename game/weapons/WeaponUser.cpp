/*
 * Keeps one weapon slot per hand and drives the weapons from it. OnStart fills the slots through
 * EquipWeapon and subscribes to the game events; OnUpdate then polls the enemy detector and tells
 * each weapon to fire or reload. Two flags hold it back: gameFinished stops the whole update,
 * canFire only the weapons. Bonuses go to the weapons in hand and are also summed here, so that a
 * replacement fitted by UpgradeWeapon can catch up.
 */
#include "game/weapons/WeaponUser.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/anim/Animator.h"
#include "engine/core/fx/CameraShake.h"
#include "engine/core/fx/ParticleEmitter.h"
#include "game/enemies/ObjectPool.h"
#include "game/flow/EventManager.h"
#include "game/hud/WeaponCanvasController.h"
#include "game/player/PlayerEnemyDetection.h"
#include "game/weapons/Weapon.h"

namespace game {

DS_FIELDS(WeaponUser) {
  r.Doc("Equips the character's hand weapons and runs their firing loop.");
  r.Field("bulletPool", &WeaponUser::bulletPool).Doc("pool of the main bullets (a scene object: set by the scene)");
  r.Field("sideBulletPool", &WeaponUser::sideBulletPool).Doc("pool of the side bullets (set by the skill)");
  r.Field("availableWeapons", &WeaponUser::availableWeapons).Count(1).Doc("0: starting weapon, 1: the upgrade");
  r.Field("handTransforms", &WeaponUser::handTransforms).Doc("one per hand: 0 right, 1 left");
  r.Field("muzzleVFXs", &WeaponUser::muzzleVFXs).Doc("each hand's muzzle flash");
  r.Field("impulseSource", &WeaponUser::impulseSource).Doc("camera shake of every shot");
  r.Field("leftSideWeaponCanvas", &WeaponUser::leftSideWeaponCanvas).Doc("the left arm's ammunition display");
  r.Field("rightSideWeaponCanvas", &WeaponUser::rightSideWeaponCanvas).Doc("the right arm's ammunition display");
  // An empty slot in availableWeapons passes the check, because EquipWeapon simply returns on a
  // null template.
  r.Check([](const WeaponUser& u, engine::CheckContext& ctx) {
    for (size_t i = 0; i < u.availableWeapons.size(); ++i) {
      const engine::Template* t = u.availableWeapons[i];
      if (t && !t->Prototype<Weapon>()) {
        ctx.Error("/availableWeapons/" + std::to_string(i),
                  "must be a template with a Pistol or Rifle on its root (\"" + t->Name() + "\" has none)");
      }
    }
    // Flashes are matched to hands by index, so the two lists must be equally long: two hands with
    // one flash is an error. No flashes at all is accepted.
    if (!u.muzzleVFXs.empty() && u.muzzleVFXs.size() != u.handTransforms.size()) {
      ctx.Error("/muzzleVFXs", "must have one flash per hand (" + std::to_string(u.handTransforms.size()) +
                                   " hands, got " + std::to_string(u.muzzleVFXs.size()) + ")");
    }
  });
}

// Equipped weapons, bonus sums, flags and the event are left at their in-class defaults, so a copy
// never refers to the weapons of its source. A new designer field must be added to this list, or
// copies lose its value.
WeaponUser::WeaponUser(const WeaponUser& other)
    : Component(other),
      bulletPool(other.bulletPool),
      sideBulletPool(other.sideBulletPool),
      availableWeapons(other.availableWeapons),
      handTransforms(other.handTransforms),
      muzzleVFXs(other.muzzleVFXs),
      impulseSource(other.impulseSource),
      leftSideWeaponCanvas(other.leftSideWeaponCanvas),
      rightSideWeaponCanvas(other.rightSideWeaponCanvas) {}

void WeaponUser::OnStart() {
  // Every hand gets a slot before the first weapon is equipped; a hand whose equipping fails keeps
  // its null.
  equippedWeapons.assign(handTransforms.size(), nullptr);
  for (int i = 0; i < static_cast<int>(handTransforms.size()); ++i) EquipWeapon(i, 0, Hand(i));
  using H = engine::Handler<>;
  Listen(EventManager::OnLose, H::Of<&WeaponUser::OnGameFinish>(this));
  Listen(EventManager::OnWin, H::Of<&WeaponUser::OnGameFinish>(this));
  Listen(EventManager::Revive, H::Of<&WeaponUser::EventManager_Revive>(this));
  Listen(EventManager::OnCharacterLanded, H::Of<&WeaponUser::EventManager_OnCharacterLanded>(this));
  anim = gameObject().GetComponentInChildren<engine::Animator>(true);
  enemyDetection = gameObject().GetComponent<PlayerEnemyDetection>();
}

void WeaponUser::OnUpdate() {
  // Also skips the upgrade keys below. isFiring keeps its value meanwhile, so after a revive
  // "Fire" is not sent again if it was already set and a target is still there.
  if (gameFinished) return;
  const PlayerEnemyDetection* detection = enemyDetection.Get();
  if (detection && detection->thereIsAnEnemyToShoot) {
    for (const engine::Ref<Weapon>& ref : equippedWeapons) {
      Weapon* w = ref.Get();
      // With canFire off a weapon neither fires nor reloads, but the animation triggers below
      // still follow the target.
      if (!w || !canFire) continue;
      // Fire is reached only with a muzzle present and no reload under way. Reload is called again
      // in every such frame, not once per magazine.
      if (!w->GetMuzzle() || w->Reloding()) {
        w->Reload();
      } else {
        w->Fire();
      }
    }
    // The trigger goes out only when the state changes; sending it every frame would keep setting
    // it anew.
    if (!isFiring) {
      isFiring = true;
      SetCharacterAnimation("Fire");
    }
  } else if (isFiring) {
    isFiring = false;
    SetCharacterAnimation("Idle");
  }
  const engine::Input& input = engine().input();
  if (input.GetKeyDown(engine::Key::Num1)) UpgradeWeapon(0, 1, Hand(0));
  if (input.GetKeyDown(engine::Key::Num2)) UpgradeWeapon(1, 1, Hand(1));
}

// A rate above the weapon's maximum is not applied, and the last accepted one stays. With an
// original rate of 2 and a maximum of 3, a bonus sum of 0.75 gives 2.75; at a sum of 1.25 the
// result would be 3.25, so 2.75 remains while the sum keeps growing.
void WeaponUser::UpdateFireRate(float updaterValue) {
  fireRateDecreaser += updaterValue;
  for (const engine::Ref<Weapon>& ref : equippedWeapons) {
    Weapon* w = ref.Get();
    // A weapon not set up yet adopts the bonus when it is.
    if (!w || !w->IsSetUp()) continue;
    // Starts from the original rate, not the current one, because the sum already contains the
    // earlier bonuses.
    const float rate = fireRateDecreaser + w->originalFireRateValue;
    if (rate <= w->maxFireRateValue) w->fireRate = rate;
  }
}

// Weapons in hand receive just the new amount; the running total is for weapons fitted later.
void WeaponUser::UpdateExtraBullet(int extraBulletValue) {
  extraBullet += extraBulletValue;
  for (const engine::Ref<Weapon>& ref : equippedWeapons) {
    if (Weapon* w = ref.Get()) w->SetExtraBullet(extraBulletValue);
  }
}

// Each hand is upgraded on its own, so WeaponUpgraded is raised twice when both hold a weapon.
void WeaponUser::UpgradeWeaponFromCollectable() {
  UpgradeWeapon(0, 1, Hand(0));
  UpgradeWeapon(1, 1, Hand(1));
}

// Replaces a weapon and never fills an empty hand: without an old weapon, or with an index out of
// range, nothing changes and no event is raised.
void WeaponUser::UpgradeWeapon(int handIndex, int newWeaponIndex, engine::Transform* handTransform) {
  if (newWeaponIndex < 0 || newWeaponIndex >= static_cast<int>(availableWeapons.size())) return;
  if (handIndex < 0 || handIndex >= static_cast<int>(equippedWeapons.size())) return;
  Weapon* old = equippedWeapons[static_cast<size_t>(handIndex)].Get();
  if (!old) return;
  // The hand's flash lives on; only the weapon it sat on goes.
  if (handIndex < static_cast<int>(muzzleVFXs.size())) {
    if (engine::ParticleEmitter* flash = muzzleVFXs[static_cast<size_t>(handIndex)].Get()) {
      flash->transform().SetParent(&transform(), true);
    }
  }
  scene().Destroy(&old->gameObject());
  // EquipWeapon can return without fitting anything, and the slot must then read as empty.
  equippedWeapons[static_cast<size_t>(handIndex)] = nullptr;
  EquipWeapon(handIndex, newWeaponIndex, handTransform);
  // Comes before the collected bullets are added below, so a listener should not take the new
  // weapon's ammunition as final.
  WeaponUpgraded.Raise();
  UpdateExtraBulletAfterUpgradeWeapon();
}

// Does not remove a weapon already in the slot; UpgradeWeapon destroys the old one first. On an
// early return the slot stays as it was.
void WeaponUser::EquipWeapon(int handIndex, int weaponIndex, engine::Transform* handTransform) {
  if (weaponIndex < 0 || weaponIndex >= static_cast<int>(availableWeapons.size())) return;
  if (handIndex < 0) return;
  const engine::Template* prefab = availableWeapons[static_cast<size_t>(weaponIndex)];
  if (!prefab) return;
  // Makes room for a hand beyond the current slots: index 2 with two slots grows the list to
  // three.
  if (handIndex >= static_cast<int>(equippedWeapons.size())) equippedWeapons.resize(static_cast<size_t>(handIndex) + 1);
  engine::GameObject* instance = prefab->Instantiate(scene(), handTransform);
  Weapon* weapon = instance ? instance->GetComponent<Weapon>() : nullptr;
  if (!weapon) {
    log().Warning("WeaponUser on '" + gameObject().name + "': template '" + prefab->Name() + "' holds no weapon");
    // Without this the useless instance would stay in the scene with nothing referring to it.
    if (instance) scene().Destroy(instance);
    return;
  }
  equippedWeapons[static_cast<size_t>(handIndex)] = weapon;
  weapon->SetBulletPoolForWeapon(bulletPool.Get());
  if (handIndex < static_cast<int>(muzzleVFXs.size())) {
    weapon->SetMuzzleVFX(muzzleVFXs[static_cast<size_t>(handIndex)].Get());
  }
}

// canFire is a plain flag, not a counter, so one StartShooting undoes any number of stops.
void WeaponUser::StopShooting() {
  SetWeaponCanvasesActive(false);
  canFire = false;
}

void WeaponUser::StartShooting() {
  SetWeaponCanvasesActive(true);
  canFire = true;
}

void WeaponUser::CameraShakeOnEveryShot(float force) {
  engine::ImpulseSource* source = impulseSource.Get();
  if (!source) return;
  // Overwrites the source's own default velocity on every shot; a force of 0.5 gives (0, 0.5, 0).
  source->defaultVelocity = engine::Vec3(0.0f, force, 0.0f);
  source->Emit(force);
}

void WeaponUser::SetCharacterAnimation(std::string_view animationTrigger) {
  if (engine::Animator* a = anim.Get()) a->SetTrigger(animationTrigger);
}

void WeaponUser::UpdateExtraBulletAfterUpgradeWeapon() {
  for (const engine::Ref<Weapon>& ref : equippedWeapons) {
    Weapon* w = ref.Get();
    // Skipping weapons that are set up keeps the other hand from being reset when only one is
    // upgraded.
    if (!w || w->IsSetUp()) continue;
    w->SetWeapon();
    // Must follow SetWeapon, as it reads the ammo found after set-up. With 12 rounds and 6 extra,
    // originalAmmo becomes 18 while ammo itself is not changed here.
    w->originalAmmo = w->ammo + extraBullet;
  }
}

void WeaponUser::OnGameFinish() { gameFinished = true; }

void WeaponUser::EventManager_Revive() { gameFinished = false; }

void WeaponUser::EventManager_OnCharacterLanded() {
  // Either display will do, since both sit under the same holder; the left one is preferred when
  // set.
  WeaponCanvasController* display = leftSideWeaponCanvas ? leftSideWeaponCanvas.Get() : rightSideWeaponCanvas.Get();
  if (!display) return;
  if (engine::Transform* holder = display->transform().Parent()) holder->gameObject().SetActive(true);
}

void WeaponUser::SetWeaponCanvasesActive(bool active) {
  if (WeaponCanvasController* left = leftSideWeaponCanvas.Get()) left->gameObject().SetActive(active);
  if (WeaponCanvasController* right = rightSideWeaponCanvas.Get()) right->gameObject().SetActive(active);
}

// Gives null for an index out of range or an empty hand reference, and callers pass that on as the
// parent transform.
engine::Transform* WeaponUser::Hand(int index) const {
  if (index < 0 || index >= static_cast<int>(handTransforms.size())) return nullptr;
  engine::GameObject* hand = handTransforms[static_cast<size_t>(index)].Get();
  return hand ? &hand->transform() : nullptr;
}

}  // namespace game
