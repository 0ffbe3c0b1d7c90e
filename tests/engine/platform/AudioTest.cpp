// Synthesised sounds, the mixer's voices, audio sources and "is playing" with and without a device.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/audio/AudioMixer.h"
#include "engine/core/audio/AudioSource.h"
#include "engine/core/audio/AudioSystem.h"
#include "engine/core/audio/Sound.h"
#include "engine/platform/audio/AudioDevice.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace engine;

// The game's sounds, read from content/sounds/ (named by the file's stem).
std::vector<SoundParams> GameSounds() {
  std::vector<SoundParams> out;
  const std::filesystem::path dir = std::filesystem::path(FindContentDir()) / "sounds";
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    SoundParams p;
    std::vector<AssetProblem> problems;
    EXPECT_TRUE(ParseSound(text.str(), p, problems)) << entry.path();
    p.name = entry.path().stem().string();
    out.push_back(p);
  }
  std::sort(out.begin(), out.end(),
            [](const SoundParams& a, const SoundParams& b) { return a.name < b.name; });
  return out;
}

TEST(Synthesis, ClipsHaveTheirLengthPeakAndEndInSilence) {
  const std::vector<SoundParams> sounds = GameSounds();
  ASSERT_FALSE(sounds.empty());
  for (const SoundParams& p : sounds) {
    const SoundClip c = Synthesize(p, 48000);
    EXPECT_NEAR(c.DurationSeconds(), p.durationSeconds, 1e-3f) << p.name;
    float peak = 0.0f;
    for (float s : c.samples) {
      ASSERT_TRUE(std::isfinite(s)) << p.name;
      peak = std::max(peak, std::abs(s));
    }
    EXPECT_NEAR(peak, p.volume, 1e-4f) << p.name;
    EXPECT_LT(std::abs(c.samples.back()), 1e-3f) << p.name << " ends with a click";
  }
  // The same parameters give the same sound; nonsense parameters still give a short, finite clip.
  SoundParams p = sounds[0];
  EXPECT_EQ(Synthesize(p, 48000).samples, Synthesize(p, 48000).samples);
  SoundParams bad;
  bad.durationSeconds = -3.0f;
  bad.frequencyHz = 1e9f;
  bad.decaySeconds = 0.0f;
  bad.volume = 7.0f;
  const SoundClip c = Synthesize(bad, 48000);
  EXPECT_EQ(c.samples.size(), 480u);
  for (float s : c.samples) ASSERT_LE(std::abs(s), 1.0f);
}

TEST(Mixer, VoicesEndWithTheirClipAndTheOldestIsTakenOverWhenFull) {
  AudioMixer mixer(1000);
  SoundClip clip;
  clip.sampleRate = 1000;
  clip.samples.assign(100, 0.5f);
  const VoiceHandle first = mixer.Play(clip);
  EXPECT_TRUE(mixer.IsPlaying(first));
  std::vector<float> out(2 * 50, 0.0f);
  mixer.Mix(out.data(), 50);
  EXPECT_NEAR(out[0], 0.5f * std::cos(3.14159265f / 4), 1e-4f);  // centred, equal power
  EXPECT_TRUE(mixer.IsPlaying(first));
  mixer.Advance(60);
  EXPECT_FALSE(mixer.IsPlaying(first));

  std::vector<VoiceHandle> handles;
  for (int i = 0; i < AudioMixer::kVoices; ++i) handles.push_back(mixer.Play(clip));
  EXPECT_EQ(mixer.PlayingCount(), AudioMixer::kVoices);
  const VoiceHandle extra = mixer.Play(clip);
  EXPECT_TRUE(mixer.IsPlaying(extra));
  EXPECT_FALSE(mixer.IsPlaying(handles.front())) << "the oldest voice is reused";
  EXPECT_TRUE(mixer.IsPlaying(handles.back()));

  // Many loud voices are limited, never clipped past full scale.
  std::fill(out.begin(), out.end(), 0.0f);
  mixer.Mix(out.data(), 50);
  for (float s : out) EXPECT_LE(std::abs(s), 1.0f);
  mixer.SetMasterVolume(0.0f);
  std::fill(out.begin(), out.end(), 0.0f);
  mixer.Mix(out.data(), 10);
  EXPECT_EQ(out[0], 0.0f);
}

class AudioSourceTest : public ::testing::Test {
 protected:
  static EngineOptions Options() {
    EngineOptions o;
    o.echoLog = false;
    return o;
  }
  // The engine's library starts empty; these tests play the game's shots by name.
  AudioSystem& AddAudioWithTheGameSounds() {
    AudioSystem& audio = engine.AddSystem<AudioSystem>(engine);
    for (const SoundParams& p : GameSounds()) audio.AddSound(p);
    return audio;
  }
  Engine engine{Options()};
  testing_support::LogCapture log{engine.log()};
};

// Thirty sources, as the game's pool: each plays while its shot lasts, then is free again —
// headless, the frame clock keeps time.
TEST_F(AudioSourceTest, IsPlayingFollowsTheClipLengthHeadless) {
  AudioSystem& audio = AddAudioWithTheGameSounds();
  std::vector<AudioSource*> pool;
  for (int i = 0; i < 30; ++i)
    pool.push_back(engine.scene().CreateObject("AudioSource_Weapon")->AddComponent<AudioSource>());
  for (AudioSource* s : pool) {
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(s->PlayOneShot("pistol_shot_01"));
  }
  for (AudioSource* s : pool) EXPECT_TRUE(s->IsPlaying());
  const float length = audio.FindSound("pistol_shot_01")->DurationSeconds();
  engine.Step(static_cast<int>(length * 60.0f) - 2);
  EXPECT_TRUE(pool[0]->IsPlaying());
  engine.Step(4);
  for (AudioSource* s : pool) EXPECT_FALSE(s->IsPlaying());
  // Time scale 0 (a paused game) does not freeze sounds.
  engine.time().SetTimeScale(0.0f);
  pool[0]->PlayOneShot("rifle_shot_01");
  engine.Step(30);
  EXPECT_FALSE(pool[0]->IsPlaying());
  EXPECT_FALSE(pool[0]->PlayOneShot("no_such_sound"));
  EXPECT_FALSE(pool[0]->PlayOneShot(static_cast<const SoundClip*>(nullptr)));
}

TEST_F(AudioSourceTest, NoAudioSystemMeansSilenceNotACrash) {
  AudioSource* s = engine.scene().CreateObject("S")->AddComponent<AudioSource>();
  EXPECT_FALSE(s->PlayOneShot("pistol_shot_01"));
  EXPECT_FALSE(s->IsPlaying());
}

// With no sound card the device falls back to SDL's dummy driver with one log line; the mix is
// then pulled in real time by SDL's thread.
TEST_F(AudioSourceTest, DeviceFallsBackToSilenceWithOneLine) {
  AudioSystem& audio = AddAudioWithTheGameSounds();
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  auto device = AudioDevice::Open(audio, engine.log());
  unsetenv("SDL_AUDIODRIVER");
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->DriverName(), "dummy");
  EXPECT_EQ(log.Count("playing in silence"), 1);
  EXPECT_TRUE(audio.OutputAttached());
  EXPECT_TRUE(audio.Play("rifle_shot_02").index >= 0);
  device.reset();
  EXPECT_FALSE(audio.OutputAttached());
}

}  // namespace
