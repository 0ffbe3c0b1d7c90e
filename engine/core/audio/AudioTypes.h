#pragma once
// Registers AudioSource and the asset kind "sound" (one synthesised sound per file in
// content/sounds/, named by the file's stem; the keys are SoundParams' fields, see Sound.h) with
// the content registry. Sounds are synthesised while content loads, at the mixer's rate.
// Inline so that engine_core does not link engine_content: call it where engine_content is linked.

#include <memory>
#include <vector>

#include "engine/content/Registry.h"
#include "engine/core/audio/AudioSource.h"
#include "engine/core/audio/AudioSystem.h"
#include "engine/core/audio/Sound.h"

namespace engine {

inline std::unique_ptr<SoundClip> LoadSoundAsset(const AssetFile& file, Diagnostics& diagnostics) {
  SoundParams params;
  std::vector<AssetProblem> problems;
  const bool ok = ParseSound(file.text, params, problems);
  for (const AssetProblem& p : problems) diagnostics.Error(file.path, p.path, p.message);
  if (!ok) return nullptr;
  params.name = file.name;
  return std::make_unique<SoundClip>(Synthesize(params, AudioSystem::kSampleRate));
}

inline void RegisterAudioTypes() {
  TypeRegistry& r = Types();
  r.RegisterAssetKind<SoundClip>("sound", "sounds", &LoadSoundAsset, {},
                                 "a sound synthesised from parameters (see engine/core/audio/Sound.h)");
  r.RegisterComponent<AudioSource>();
}

}  // namespace engine
