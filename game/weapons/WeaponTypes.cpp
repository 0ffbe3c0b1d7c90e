/*
 * Puts ten weapon-related component types into the shared registry that engine::Types() hands out.
 * Nothing is created here; each call only makes one type known.
 */
#include "game/weapons/WeaponTypes.h"

#include "engine/content/Registry.h"
#include "game/weapons/AudioSourcePool.h"
#include "game/weapons/BossBullet.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/ExplosionVFXController.h"
#include "game/weapons/GrenadeExplosion.h"
#include "game/weapons/Pistol.h"
#include "game/weapons/Rifle.h"
#include "game/weapons/SideBullet.h"
#include "game/weapons/WeaponSoundSystem.h"
#include "game/weapons/WeaponUser.h"

namespace game::weapons {

void RegisterTypes() {
  // Held by reference so that the registrations reach the shared registry and not a local copy
  // that ends with the function.
  auto& r = engine::Types();
  r.RegisterComponent<Pistol>();
  r.RegisterComponent<Rifle>();
  r.RegisterComponent<WeaponUser>();
  r.RegisterComponent<WeaponSoundSystem>();
  r.RegisterComponent<AudioSourcePool>();
  r.RegisterComponent<Bullet>();
  r.RegisterComponent<SideBullet>();
  r.RegisterComponent<BossBullet>();
  r.RegisterComponent<ExplosionVFXController>();
  r.RegisterComponent<GrenadeExplosion>();
}

}  // namespace game::weapons
