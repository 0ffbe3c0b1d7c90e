/*
 * Plays one random shot sound per call on a source borrowed from the scene's pool. The pool is
 * cached at start, and PlayWeaponSound gives up early when the pool, a source or a clip is
 * lacking.
 */
#include "game/weapons/WeaponSoundSystem.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/audio/AudioSource.h"
#include "game/weapons/AudioSourcePool.h"

namespace game {

DS_FIELDS(WeaponSoundSystem) {
  r.Doc("Plays a weapon's shot sound on the scene's audio-source pool.");
  r.Field("weaponSounds", &WeaponSoundSystem::weaponSounds).Count(1).Doc("shot sounds, one picked at random per shot");
}

void WeaponSoundSystem::OnStart() { audioSourcePool = scene().FindObjectOfType<AudioSourcePool>(); }

void WeaponSoundSystem::PlayWeaponSound() {
  // Searches again so that a pool added after OnStart is still found.
  if (!audioSourcePool) audioSourcePool = scene().FindObjectOfType<AudioSourcePool>();
  const AudioSourcePool* pool = audioSourcePool.Get();
  if (!pool) {
    // Warns once per component, as this runs on every shot.
    if (!warnedNoPool_) {
      warnedNoPool_ = true;
      log().Warning("WeaponSoundSystem on '" + gameObject().name +
                    "': no AudioSourcePool in the scene; shots are silent");
    }
    return;
  }
  engine::AudioSource* source = pool->GetAvailableAudioSource();
  if (!source) {
    log().Warning("No available audio sources to play the weapon sound.");
    return;
  }
  if (weaponSounds.empty()) return;
  // The upper bound is exclusive, so three sounds give index 0, 1 or 2; the check above rules out
  // an empty list.
  const int pick = engine().random().Range(0, static_cast<int>(weaponSounds.size()));
  source->PlayOneShot(weaponSounds[static_cast<size_t>(pick)]);
}

}  // namespace game
