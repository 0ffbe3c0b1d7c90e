/*
 * Turns a set of sound parameters into a finished mono clip. Each sample mixes a gliding
 * oscillator with noise, passes through a low-pass filter and an envelope, and may gain a separate
 * sine body. The result is then scaled to the requested peak. Noise comes from a seeded generator,
 * so equal parameters and rate repeat the same sound.
 */
#include "engine/core/audio/Sound.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kTwoPi = 6.28318530718f;

float Wave(Waveform w, float phase) {  // phase in cycles, [0, 1)
  switch (w) {
    case Waveform::Sine:
      return std::sin(kTwoPi * phase);
    case Waveform::Triangle:
      return 4.0f * std::abs(phase - 0.5f) - 1.0f;
    case Waveform::Square:
      return phase < 0.5f ? 0.8f : -0.8f;  // a square is loud: tame it
    case Waveform::Saw:
      return 0.8f * (2.0f * phase - 1.0f);
    case Waveform::Noise:
      return 0.0f;  // handled by the noise share
  }
  return 0.0f;
}

}  // namespace

SoundClip Synthesize(const SoundParams& in, int sampleRate) {
  SoundParams p = in;
  sampleRate = std::clamp(sampleRate, 8000, 192000);
  // The lower limits also protect the divisions below, by duration, start frequency and decay
  // times.
  p.durationSeconds = std::clamp(p.durationSeconds, 0.01f, 5.0f);
  p.frequencyHz = std::clamp(p.frequencyHz, 20.0f, 20000.0f);
  p.endFrequencyHz = std::clamp(p.endFrequencyHz, 20.0f, 20000.0f);
  p.attackSeconds = std::clamp(p.attackSeconds, 0.0f, p.durationSeconds);
  p.decaySeconds = std::max(p.decaySeconds, 0.001f);
  p.noise = p.wave == Waveform::Noise ? 1.0f : std::clamp(p.noise, 0.0f, 1.0f);
  p.volume = std::clamp(p.volume, 0.0f, 1.0f);
  p.vibratoDepth = std::clamp(p.vibratoDepth, 0.0f, 0.5f);
  p.bodyDecaySeconds = std::max(p.bodyDecaySeconds, 0.001f);

  SoundClip clip;
  clip.name = p.name;
  clip.sampleRate = sampleRate;
  const int n = static_cast<int>(p.durationSeconds * static_cast<float>(sampleRate));
  clip.samples.resize(static_cast<size_t>(n));
  const float dt = 1.0f / static_cast<float>(sampleRate);
  const float cutoff = std::min(p.lowPassHz, 0.45f * static_cast<float>(sampleRate));
  // With alpha 1 the filter passes its input through unchanged.
  const float alpha = p.lowPassHz >= 0.5f * static_cast<float>(sampleRate)
                          ? 1.0f
                          : 1.0f - std::exp(-kTwoPi * std::max(cutoff, 10.0f) * dt);
  const float fade = std::min(0.008f, p.durationSeconds * 0.25f);
  uint32_t rng = p.seed ? p.seed : 1;
  float phase = 0.0f, bodyPhase = 0.0f, filtered = 0.0f, peak = 0.0f;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) * dt;
    const float k = t / p.durationSeconds;
    // The glide is geometric: from 400 to 100 Hz the midpoint is 200 Hz, not 250.
    float f = p.frequencyHz * std::pow(p.endFrequencyHz / p.frequencyHz, k);
    if (p.vibratoHz > 0.0f) f *= 1.0f + p.vibratoDepth * std::sin(kTwoPi * p.vibratoHz * t);
    // Phase is accumulated because f changes from sample to sample; wrapping it keeps it in the
    // range Wave() expects.
    phase += f * dt;
    phase -= std::floor(phase);
    rng = rng * 1664525u + 1013904223u;
    // The top 24 bits, 0 to 16777215, map to -1 up to just below 1.
    const float white = static_cast<float>(rng >> 8) / 8388608.0f - 1.0f;
    float s = (1.0f - p.noise) * Wave(p.wave, phase) + p.noise * white;
    filtered += alpha * (s - filtered);
    float env =
        (p.attackSeconds > 0.0f ? std::min(1.0f, t / p.attackSeconds) : 1.0f) * std::exp(-t / p.decaySeconds);
    float v = filtered * env;
    if (p.bodyHz > 0.0f) {
      bodyPhase += p.bodyHz * dt;
      bodyPhase -= std::floor(bodyPhase);
      // The body skips the filter and main envelope; its own 2 ms ramp avoids a click at the
      // start.
      v += 0.8f * std::sin(kTwoPi * bodyPhase) * std::exp(-t / p.bodyDecaySeconds) *
           std::min(1.0f, t / 0.002f);
    }
    const float tail = p.durationSeconds - t;
    // Fades out the last 8 ms, or a quarter of a short clip: 5 ms for one of 20 ms.
    if (tail < fade) v *= tail / fade;
    clip.samples[static_cast<size_t>(i)] = v;
    peak = std::max(peak, std::abs(v));
  }
  // Normalise to the asked peak so parameters read as loudness, whatever the mix.
  if (peak > 1e-6f) {
    const float g = p.volume / peak;
    for (float& s : clip.samples) s *= g;
  }
  return clip;
}

}  // namespace engine
