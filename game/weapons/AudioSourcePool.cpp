/*
 * Creates the sources up front under the pool's own object and lends them without bookkeeping: a
 * source is free whenever it is not playing. Nothing is handed back, so a caller must start the
 * source it got before asking again, or it may be given the same one.
 */
#include "game/weapons/AudioSourcePool.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/audio/AudioSource.h"
#include "game/enemies/PoolBudget.h"

namespace game {

DS_FIELDS(AudioSourcePool) {
  r.Doc("A fixed pool of audio sources for the weapons' shots.");
  r.Field("poolSize", &AudioSourcePool::poolSize)
      .Range(1, kMaxPoolSize)
      .Doc("sources made at start; the pool never grows");
  r.Field("audioSourcePrefab", &AudioSourcePool::audioSourcePrefab).Required().Doc("template with an AudioSource");
  r.Check([](const AudioSourcePool& p, engine::CheckContext& ctx) {
    if (p.audioSourcePrefab && !p.audioSourcePrefab->Prototype<engine::AudioSource>()) {
      ctx.Error("/audioSourcePrefab", "must be a template with an AudioSource on its root (\"" +
                                          p.audioSourcePrefab->Name() + "\" has none)");
    }
  });
}

void AudioSourcePool::OnStart() {
  if (!audioSourcePrefab) return;
  // A negative size would turn into a huge number in the cast, so it is held at 0.
  audioSources.reserve(static_cast<size_t>(poolSize > 0 ? poolSize : 0));
  for (int i = 0; i < poolSize; ++i) {
    engine::GameObject* o = audioSourcePrefab->Instantiate(scene(), &transform());
    // Copies that fail or carry no AudioSource are left out, so the list can be shorter than
    // poolSize.
    if (!o) continue;
    if (engine::AudioSource* source = o->GetComponent<engine::AudioSource>()) audioSources.emplace_back(source);
  }
}

engine::AudioSource* AudioSourcePool::GetAvailableAudioSource() const {
  for (const engine::Ref<engine::AudioSource>& ref : audioSources) {
    engine::AudioSource* source = ref.Get();
    // A source whose object has been destroyed resolves to null and is skipped; its entry stays in
    // the list.
    if (source && !source->IsPlaying()) return source;
  }
  return nullptr;
}

}  // namespace game
