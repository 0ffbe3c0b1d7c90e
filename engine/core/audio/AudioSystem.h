#pragma once
// AudioSystem: the sound library and the mixer of one Engine, GL- and SDL-free. Headless runs and tests keep
// it too, so "is playing" behaves the same with or without a device: with no output attached the mixer keeps
// time with the frame clock (unscaled: sounds go on while the game is paused), with an output the device's
// callback pulls the mix.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/System.h"
#include "engine/core/audio/AudioMixer.h"
#include "engine/core/audio/Sound.h"

namespace engine {

class Engine;

class AudioSystem : public System {
 public:
  static constexpr int kSampleRate = 48000;  // what content's sounds are synthesised at

  explicit AudioSystem(Engine& engine, int sampleRate = kSampleRate);

  static AudioSystem* Of(const Engine& engine);

  // The library starts empty: the sounds are content's (content/sounds/, referenced as assets) or
  // added here. Synthesises and stores a sound under params.name (replacing one of that name).
  const SoundClip& AddSound(const SoundParams& params);
  const SoundClip* FindSound(std::string_view name) const;

  // One-shot playback over anything else; an unknown name plays nothing (invalid handle).
  VoiceHandle Play(std::string_view name, float volume = 1.0f, float pitch = 1.0f, float pan = 0.0f);
  VoiceHandle Play(const SoundClip& clip, float volume = 1.0f, float pitch = 1.0f, float pan = 0.0f);
  bool IsPlaying(VoiceHandle h) const;
  void Stop(VoiceHandle h);

  void SetMasterVolume(float v);
  float MasterVolume() const;
  int SampleRate() const { return mixer_.SampleRate(); }

  // The audio device (engine_platform) attaches itself and then calls MixOutput from its thread; detaching
  // hands timekeeping back to the frame clock.
  void AttachOutput();
  void DetachOutput();
  bool OutputAttached() const { return attached_; }
  void MixOutput(float* interleavedStereo, int frames);

  // Keeps time when no device is attached.
  void Late(float dt) override;

 private:
  Engine& engine_;
  mutable std::mutex mutex_;
  AudioMixer mixer_;
  std::vector<std::unique_ptr<SoundClip>> clips_;
  std::unordered_map<std::string, size_t> index_;
  bool attached_ = false;
  double pendingFrames_ = 0.0;
};

}  // namespace engine
