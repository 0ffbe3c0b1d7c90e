#pragma once
// Sounds synthesised from a few parameters at start-up (content/sounds/), so the game ships no audio files. A
// sound is a tone (with an optional pitch sweep and vibrato) mixed with noise, shaped by a short attack and
// an exponential decay, softened by a low-pass filter, with an optional low "body" sine for weight. Short and
// round rather than harsh: every clip fades out over its last few milliseconds, so nothing clicks.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/render/AssetProblem.h"

namespace engine {

enum class Waveform : uint8_t { Sine, Triangle, Square, Saw, Noise };

struct SoundParams {
  std::string name;
  Waveform wave = Waveform::Sine;
  float durationSeconds = 0.25f;  // 0.01 .. 5
  float frequencyHz = 440.0f;     // start pitch
  float endFrequencyHz = 440.0f;  // pitch at the end (exponential sweep)
  float attackSeconds = 0.004f;
  float decaySeconds = 0.12f;  // time constant of the exponential fall
  float noise = 0.0f;          // 0..1: share of white noise mixed into the tone
  float lowPassHz = 6000.0f;   // one-pole low-pass; >= half the sample rate turns it off
  float vibratoHz = 0.0f;
  float vibratoDepth = 0.0f;  // fraction of the frequency
  float bodyHz = 0.0f;        // 0: no body
  float bodyDecaySeconds = 0.08f;
  float volume = 0.5f;  // 0..1 peak
  uint32_t seed = 1;    // the noise is repeatable
};

struct SoundClip {
  std::string name;
  int sampleRate = 48000;
  std::vector<float> samples;  // mono, -1..1
  float DurationSeconds() const {
    return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f;
  }
};

// Reads a sound file (content/sounds/NAME.json): an object whose keys are the SoundParams field
// names ("wave": "sine" | "triangle" | "square" | "saw" | "noise", "durationSeconds", "frequencyHz",
// ...; every key optional). Returns false after appending every problem.
bool ParseSound(std::string_view jsonText, SoundParams& out, std::vector<AssetProblem>& problems);

// Out-of-range parameters are clamped into their ranges (never a crash, never silence by accident).
SoundClip Synthesize(const SoundParams& params, int sampleRate);

}  // namespace engine
