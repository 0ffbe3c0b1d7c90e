#pragma once
// A small software mixer: a fixed set of voices playing mono clips into an
// interleaved stereo buffer. Not thread-safe by itself; AudioSystem guards it for the device's thread.
//
// Voices are named by handles (index + generation) that read as "not playing"
// once their sound ends or their voice is reused. When every voice is busy, the
// voice that has played longest is taken over: a new shot matters more than the tail of an old one.

#include <array>
#include <cstdint>

#include "engine/core/audio/Sound.h"

namespace engine {

struct VoiceHandle {
  int index = -1;
  uint32_t generation = 0;
  bool operator==(const VoiceHandle&) const = default;
};

class AudioMixer {
 public:
  static constexpr int kVoices = 40;  // the game's pool of 30 sources plus effects

  explicit AudioMixer(int sampleRate = 48000) : sampleRate_(sampleRate) {}

  // volume 0..1, pan -1 (left) .. 1 (right), pitch > 0 (1: as synthesised). The clip must outlive the voice
  // (clips live in the AudioSystem's library).
  VoiceHandle Play(const SoundClip& clip, float volume = 1.0f, float pan = 0.0f, float pitch = 1.0f);
  bool IsPlaying(VoiceHandle h) const;
  void Stop(VoiceHandle h);
  void StopAll();
  int PlayingCount() const;

  // Adds `frames` stereo frames of the playing voices into out (2 * frames
  // floats, which the caller clears first), at master volume, with a soft limit instead of hard clipping.
  void Mix(float* out, int frames);
  // Moves every voice on by `frames` without producing sound (no device: silence keeps time).
  void Advance(int frames);

  void SetMasterVolume(float v) { master_ = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
  float MasterVolume() const { return master_; }
  int SampleRate() const { return sampleRate_; }

 private:
  struct Voice {
    const SoundClip* clip = nullptr;
    double position = 0.0;  // in clip samples
    double step = 1.0;      // clip samples per output frame
    float left = 0.0f, right = 0.0f;
    uint32_t generation = 0;
    uint64_t started = 0;
  };
  std::array<Voice, kVoices> voices_{};
  int sampleRate_;
  float master_ = 1.0f;
  uint64_t serial_ = 0;
};

}  // namespace engine
