/*
 * Plays one-shots through the engine's AudioSystem and remembers the handles of the latest ones in
 * a small ring. Stop() and IsPlaying() work only on those handles, and enabling or disabling the
 * component starts or stops its sounds.
 */
#include "engine/core/audio/AudioSource.h"

#include "engine/content/Fields.h"
#include "engine/core/audio/AudioSystem.h"

namespace engine {

DS_FIELDS(AudioSource) {
  r.Doc("Plays sounds from its object; one-shots overlap.");
  r.Field("clip", &AudioSource::clip).Doc("a sound of content/sounds/");
  r.Field("volume", &AudioSource::volume).Range(0, 1);
  r.Field("pitch", &AudioSource::pitch).Range(0.05, 8);
  r.Field("playOnAwake", &AudioSource::playOnAwake).Doc("play the clip each time the object is activated");
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

bool AudioSource::PlayOneShot(std::string_view soundName, float volumeScale) {
  const AudioSystem* audio = AudioSystem::Of(engine());
  return audio && PlayOneShot(audio->FindSound(soundName), volumeScale);
}

bool AudioSource::PlayOneShot(const SoundClip* sound, float volumeScale) {
  AudioSystem* audio = AudioSystem::Of(engine());
  if (!audio || !sound) return false;
  // The mixer clamps the product to 0..1, so a scale above 1 can lift a quiet source but not
  // exceed full volume.
  const VoiceHandle h = audio->Play(*sound, volume * volumeScale, pitch);
  if (h.index < 0) return false;
  // The seventh sound overwrites the first one's slot.
  voices_[next_] = h;
  next_ = (next_ + 1) % voices_.size();
  return true;
}

void AudioSource::Stop() {
  // Handles whose voice was taken over are ignored by the mixer, so this cannot cut off another
  // source's sound.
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
