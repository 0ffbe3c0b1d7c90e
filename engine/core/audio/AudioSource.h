#pragma once
// AudioSource: plays sounds of the engine's AudioSystem from an object.
// One-shots overlap; the source is "playing" while any of its recent sounds is.
// Without an AudioSystem it stays silent and never plays.

#include <array>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/audio/AudioMixer.h"

namespace engine {

class AudioSource : public Component {
 public:
  static constexpr const char* kTypeName = "AudioSource";

  std::string clip;  // sound name for Play / playOnAwake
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

  // Plays the named sound over anything this source already plays. False for an
  // unknown name.
  bool PlayOneShot(std::string_view sound, float volumeScale = 1.0f);
  void Play() { PlayOneShot(clip); }
  void Stop();
  bool IsPlaying() const;

 private:
  // The most recent one-shots; older ones are forgotten (they still play out).
  std::array<VoiceHandle, 6> voices_{};
  size_t next_ = 0;
};

}  // namespace engine
