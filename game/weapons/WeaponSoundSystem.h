#pragma once
// A weapon's shot sound: a clip chosen at random from weaponSounds, played once on a free source
// of the scene's audio-source pool. With every source busy the shot is silent and a warning says
// so.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
struct SoundClip;
}

namespace game {

class AudioSourcePool;

class WeaponSoundSystem : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<WeaponSoundSystem>& r);

  WeaponSoundSystem() = default;
  // Designer fields only.
  WeaponSoundSystem(const WeaponSoundSystem& other) : Component(other), weaponSounds(other.weaponSounds) {}

  // Looked up in the scene when it starts and again whenever it is found missing.
  engine::Ref<AudioSourcePool> audioSourcePool;
  std::vector<const engine::SoundClip*> weaponSounds;

  void OnStart() override;

  void PlayWeaponSound();

 private:
  bool warnedNoPool_ = false;
};

}  // namespace game
