/*
 * Connects sounds to the content registry: a sound file's text is parsed into parameters and
 * synthesised into a clip, or its problems are reported.
 */
#include "engine/core/audio/AudioTypes.h"

#include <memory>
#include <vector>

#include "engine/content/Registry.h"
#include "engine/core/audio/AudioSource.h"
#include "engine/core/audio/AudioSystem.h"
#include "engine/core/audio/Sound.h"

namespace engine {
namespace {

std::unique_ptr<SoundClip> LoadSoundAsset(const AssetFile& file, Diagnostics& diagnostics) {
  SoundParams params;
  std::vector<AssetProblem> problems;
  const bool ok = ParseSound(file.text, params, problems);
  // Problems are passed on even when parsing succeeded.
  for (const AssetProblem& p : problems) diagnostics.Error(file.path, p.path, p.message);
  if (!ok) return nullptr;
  // Set after parsing, so the file's name wins over whatever the parser left there.
  params.name = file.name;
  return std::make_unique<SoundClip>(Synthesize(params, AudioSystem::kSampleRate));
}

}  // namespace

void RegisterAudioTypes() {
  TypeRegistry& r = Types();
  r.RegisterAssetKind<SoundClip>("sound", "sounds", &LoadSoundAsset, {},
                                 "a sound synthesised from parameters (see engine/core/audio/Sound.h)");
  r.RegisterComponent<AudioSource>();
}

}  // namespace engine
