/*
 * Mixes mono clips into stereo through a fixed pool of voices. Play() sets up a voice with its
 * step and gains, and then either Mix() or Advance() moves it along until it runs out of samples.
 * A null clip marks a voice as free, and the generation stored in a handle tells its sound from
 * later ones in the same voice.
 */
#include "engine/core/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

VoiceHandle AudioMixer::Play(const SoundClip& clip, float volume, float pan, float pitch) {
  int pick = -1;
  for (int i = 0; i < kVoices && pick < 0; ++i)
    if (!voices_[i].clip) pick = i;
  if (pick < 0) {
    pick = 0;
    for (int i = 1; i < kVoices; ++i)
      if (voices_[i].started < voices_[pick].started) pick = i;
  }
  Voice& v = voices_[pick];
  // An empty clip leaves the voice free, so its handle reads as not playing at once. Mix() and
  // Advance() rely on this: size() - 1 would wrap around for zero samples.
  v.clip = clip.samples.empty() ? nullptr : &clip;
  v.position = 0.0;
  // A 24000 Hz clip at pitch 1 on a 48000 Hz mixer steps 0.5 samples per frame.
  v.step = std::clamp(pitch, 0.05f, 8.0f) * static_cast<double>(clip.sampleRate) / sampleRate_;
  // Pan -1 gives angle 0 (left only), 0 gives a quarter of pi (about 0.707 on each side) and 1
  // gives half of pi (right only).
  const float a = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * 3.14159265f;  // equal power
  const float g = std::clamp(volume, 0.0f, 1.0f);
  v.left = g * std::cos(a);
  v.right = g * std::sin(a);
  ++v.generation;
  v.started = ++serial_;
  return {pick, v.generation};
}

bool AudioMixer::IsPlaying(VoiceHandle h) const {
  if (h.index < 0 || h.index >= kVoices) return false;
  const Voice& v = voices_[h.index];
  return v.clip && v.generation == h.generation;
}

void AudioMixer::Stop(VoiceHandle h) {
  if (IsPlaying(h)) voices_[h.index].clip = nullptr;
}

void AudioMixer::StopAll() {
  for (auto& v : voices_) v.clip = nullptr;
}

int AudioMixer::PlayingCount() const {
  int n = 0;
  for (const auto& v : voices_) n += v.clip ? 1 : 0;
  return n;
}

void AudioMixer::Mix(float* out, int frames) {
  for (auto& v : voices_) {
    if (!v.clip) continue;
    const auto& s = v.clip->samples;
    // Interpolation reads s[i + 1], so a voice must end at the last sample's index, not one past
    // it.
    const double end = static_cast<double>(s.size() - 1);
    for (int f = 0; f < frames; ++f) {
      if (v.position >= end) {
        v.clip = nullptr;
        break;
      }
      const size_t i = static_cast<size_t>(v.position);
      const float frac = static_cast<float>(v.position - static_cast<double>(i));
      const float x = s[i] + (s[i + 1] - s[i]) * frac;
      out[2 * f] += x * v.left;
      out[2 * f + 1] += x * v.right;
      v.position += v.step;
    }
  }
  // Runs after all voices are summed, because limiting them one by one would not bound their sum.
  for (int i = 0; i < 2 * frames; ++i) {
    const float x = out[i] * master_;
    const float a = std::abs(x);
    // Linear up to 0.75, then a smooth knee that never passes 1.
    out[i] = a <= 0.75f ? x : std::copysign(0.75f + 0.25f * std::tanh((a - 0.75f) / 0.25f), x);
  }
}

void AudioMixer::Advance(int frames) {
  for (auto& v : voices_) {
    if (!v.clip) continue;
    v.position += v.step * frames;
    if (v.position >= static_cast<double>(v.clip->samples.size() - 1)) v.clip = nullptr;
  }
}

}  // namespace engine
