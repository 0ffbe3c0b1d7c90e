// Sound files: JSON text -> SoundParams, with a JSON path on every problem.

#include "engine/core/audio/Sound.h"
#include "engine/core/render/AssetJson.h"
#include "engine/core/render/AssetProblem.h"

namespace engine {

// Each value is read on top of what `out` already holds, so a key left out of the file keeps the
// caller's value. Text that doesn't parse, or isn't an object, ends the read at once; past that
// point a bad value doesn't stop the rest, so one pass can report several problems.
bool ParseSound(std::string_view text, SoundParams& out, std::vector<AssetProblem>& problems) {
  // The list may arrive with problems from other files, so success means that it didn't grow, not
  // that it is empty.
  const size_t before = problems.size();
  assetjson::Reader r(problems);
  assetjson::Json j;
  if (!r.Parse(text, j) || !r.ExpectObject(j, "")) return false;
  r.CheckKeys(
      j, "",
      {"wave", "durationSeconds", "frequencyHz", "endFrequencyHz", "attackSeconds", "decaySeconds", "noise",
       "lowPassHz", "vibratoHz", "vibratoDepth", "bodyHz", "bodyDecaySeconds", "volume", "seed"});
  if (j.contains("wave")) {
    std::string wave;
    r.String(j, "", "wave", wave);
    static constexpr std::pair<std::string_view, Waveform> kWaves[] = {{"sine", Waveform::Sine},
                                                                       {"triangle", Waveform::Triangle},
                                                                       {"square", Waveform::Square},
                                                                       {"saw", Waveform::Saw},
                                                                       {"noise", Waveform::Noise}};
    // An unknown name leaves `out.wave` as it was.
    bool found = false;
    for (const auto& [name, w] : kWaves)
      if (name == wave) {
        out.wave = w;
        found = true;
      }
    if (!found && j["wave"].is_string())
      r.Problem("/wave", "must be sine, triangle, square, saw or noise (got \"" + wave + "\")");
  }
  r.Float(j, "", "durationSeconds", out.durationSeconds, 0.01f, 5.0f);
  // The two pitches are read independently: with default parameters, a file giving only a
  // frequencyHz of 880 sweeps from 880 down to 440.
  r.Float(j, "", "frequencyHz", out.frequencyHz, 20.0f, 20000.0f);
  r.Float(j, "", "endFrequencyHz", out.endFrequencyHz, 20.0f, 20000.0f);
  r.Float(j, "", "attackSeconds", out.attackSeconds, 0.0f, 5.0f);
  r.Float(j, "", "decaySeconds", out.decaySeconds, 0.001f, 60.0f);
  r.Float(j, "", "noise", out.noise, 0.0f, 1.0f);
  r.Float(j, "", "lowPassHz", out.lowPassHz, 10.0f, 96000.0f);
  r.Float(j, "", "vibratoHz", out.vibratoHz, 0.0f, 100.0f);
  r.Float(j, "", "vibratoDepth", out.vibratoDepth, 0.0f, 0.5f);
  r.Float(j, "", "bodyHz", out.bodyHz, 0.0f, 2000.0f);
  r.Float(j, "", "bodyDecaySeconds", out.bodyDecaySeconds, 0.001f, 60.0f);
  r.Float(j, "", "volume", out.volume, 0.0f, 1.0f);
  float seed = static_cast<float>(out.seed);
  // The seed passes through a float, which holds every whole number up to 16777216 exactly; the
  // cast below drops a fraction, so 2.9 becomes 2.
  r.Float(j, "", "seed", seed, 0.0f, 16777216.0f);
  out.seed = static_cast<uint32_t>(seed);
  return problems.size() == before;
}

}  // namespace engine
