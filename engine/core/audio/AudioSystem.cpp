/*
 * Owns the synthesised clips and puts a mutex around the mixer, which the game and the output
 * device both use. Time moves on by one of two routes: MixOutput() while an output is attached,
 * Late() otherwise.
 */
#include "engine/core/audio/AudioSystem.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Engine.h"

namespace engine {

AudioSystem::AudioSystem(Engine& engine, int sampleRate) : engine_(engine), mixer_(sampleRate) {}

AudioSystem* AudioSystem::Of(const Engine& engine) { return engine.GetSystem<AudioSystem>(); }

const SoundClip& AudioSystem::AddSound(const SoundParams& params) {
  // Synthesis is the slow part, so it happens before the lock and does not hold up the device's
  // callback.
  auto clip = std::make_unique<SoundClip>(Synthesize(params, mixer_.SampleRate()));
  std::lock_guard lock(mutex_);
  if (auto it = index_.find(params.name); it != index_.end()) {
    // A voice may be reading the old clip: stop them all rather than pull it from under them.
    mixer_.StopAll();
    // This destroys the old clip, so pointers and references to it obtained earlier become
    // invalid.
    clips_[it->second] = std::move(clip);
    return *clips_[it->second];
  }
  index_.emplace(params.name, clips_.size());
  // Clips are held by pointer so that their addresses survive growth of the vector; voices keep
  // those addresses.
  clips_.push_back(std::move(clip));
  return *clips_.back();
}

const SoundClip* AudioSystem::FindSound(std::string_view name) const {
  auto it = index_.find(std::string(name));
  return it == index_.end() ? nullptr : clips_[it->second].get();
}

VoiceHandle AudioSystem::Play(std::string_view name, float volume, float pitch, float pan) {
  const SoundClip* clip = FindSound(name);
  // Must not hold mutex_ here: the overload locks it, and std::mutex is not recursive.
  return clip ? Play(*clip, volume, pitch, pan) : VoiceHandle{};
}

VoiceHandle AudioSystem::Play(const SoundClip& clip, float volume, float pitch, float pan) {
  std::lock_guard lock(mutex_);
  // The mixer takes pan before pitch, the reverse of this method's order.
  return mixer_.Play(clip, volume, pan, pitch);
}

bool AudioSystem::IsPlaying(VoiceHandle h) const {
  std::lock_guard lock(mutex_);
  return mixer_.IsPlaying(h);
}

void AudioSystem::Stop(VoiceHandle h) {
  std::lock_guard lock(mutex_);
  mixer_.Stop(h);
}

void AudioSystem::SetMasterVolume(float v) {
  std::lock_guard lock(mutex_);
  mixer_.SetMasterVolume(v);
}

float AudioSystem::MasterVolume() const {
  std::lock_guard lock(mutex_);
  return mixer_.MasterVolume();
}

void AudioSystem::AttachOutput() {
  std::lock_guard lock(mutex_);
  attached_ = true;
}

void AudioSystem::DetachOutput() {
  std::lock_guard lock(mutex_);
  attached_ = false;
  pendingFrames_ = 0.0;
}

void AudioSystem::MixOutput(float* out, int frames) {
  std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
  std::lock_guard lock(mutex_);
  mixer_.Mix(out, frames);
}

void AudioSystem::Late(float /*dt*/) {
  std::lock_guard lock(mutex_);
  // The device is already moving the voices, and advancing them here too would run them ahead.
  if (attached_) return;
  pendingFrames_ += static_cast<double>(engine_.time().UnscaledDeltaTime()) * mixer_.SampleRate();
  // The fraction is carried over: 484.8 frames advance 484 and leave 0.8, so the next 484.8 make
  // 485.6 and advance 485.
  const int whole = static_cast<int>(pendingFrames_);
  pendingFrames_ -= whole;
  if (whole > 0) mixer_.Advance(whole);
}

}  // namespace engine
