#pragma once
// AudioSource: plays sounds of the engine's AudioSystem from an object. One-shots overlap; the source is
// "playing" while any of its recent sounds is. Without an AudioSystem it stays silent and never plays.

#include <array>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/audio/AudioMixer.h"

namespace engine {

template <class C>
class TypeBuilder;
struct SoundClip;

class AudioSource : public Component {
 public:
  static constexpr const char* kTypeName = "AudioSource";
  static void DescribeFields(TypeBuilder<AudioSource>& r);

  const SoundClip* clip = nullptr;  // a sound of content/sounds, for Play and playOnAwake
  float volume = 1.0f;
  float pitch = 1.0f;
  bool playOnAwake = false;  // plays `clip` each time the object is activated

  AudioSource() = default;
  AudioSource(const AudioSource& other)
      : Component(other),
        clip(other.clip),
        volume(other.volume),
        pitch(other.pitch),
        playOnAwake(other.playOnAwake) {}

  void OnEnable() override;
  void OnDisable() override;

  // Plays the clip over anything this source already plays. False for a null clip, or when there
  // is no AudioSystem (silence).
  bool PlayOneShot(const SoundClip* sound, float volumeScale = 1.0f);
  // The same with a sound of the AudioSystem's library, by name (false for an unknown name).
  bool PlayOneShot(std::string_view soundName, float volumeScale = 1.0f);
  void Play() { PlayOneShot(clip); }
  void Stop();
  bool IsPlaying() const;

 private:
  // The most recent one-shots; older ones are forgotten (they still play out).
  std::array<VoiceHandle, 6> voices_{};
  size_t next_ = 0;
};

}  // namespace engine
