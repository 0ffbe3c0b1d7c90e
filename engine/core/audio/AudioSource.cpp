#include "engine/core/audio/AudioSource.h"

#include "engine/core/audio/AudioSystem.h"

namespace engine {

void AudioSource::OnEnable() {
  if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::OnDisable() { Stop(); }

bool AudioSource::PlayOneShot(std::string_view sound, float volumeScale) {
  AudioSystem* audio = AudioSystem::Of(engine());
  if (!audio) return false;
  const VoiceHandle h = audio->Play(sound, volume * volumeScale, pitch);
  if (h.index < 0) return false;
  voices_[next_] = h;
  next_ = (next_ + 1) % voices_.size();
  return true;
}

void AudioSource::Stop() {
  if (AudioSystem* audio = AudioSystem::Of(engine()))
    for (auto& v : voices_) audio->Stop(v);
  voices_.fill({});
}

bool AudioSource::IsPlaying() const {
  const AudioSystem* audio = AudioSystem::Of(engine());
  if (!audio) return false;
  for (const auto& v : voices_)
    if (audio->IsPlaying(v)) return true;
  return false;
}

}  // namespace engine
