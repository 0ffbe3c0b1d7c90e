#include "engine/platform/audio/AudioDevice.h"

#include <SDL2/SDL.h>

#include "engine/core/Log.h"
#include "engine/core/audio/AudioSystem.h"
#include "engine/platform/QuietStderr.h"

namespace engine {

namespace {

unsigned int OpenDevice(AudioSystem& audio, void* user, SDL_AudioCallback callback) {
  SDL_AudioSpec want{};
  want.freq = audio.SampleRate();
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;  // ~10 ms: shots feel immediate
  want.callback = callback;
  want.userdata = user;
  SDL_AudioSpec have{};
  // No format changes allowed: the mixer produces exactly this.
  return SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(AudioSystem& audio, Log& log) {
  std::unique_ptr<AudioDevice> d(new AudioDevice());
  d->audio_ = &audio;
  d->log_ = &log;
  std::string why;
  {
    // ALSA prints a screenful of its own when there is no card; SDL's error says it in one line.
    QuietStderr quiet(log, "audio");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
      d->device_ = OpenDevice(audio, d.get(), &AudioDevice::Callback);
    if (d->device_ == 0) {
      why = SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }
  if (d->device_ == 0) {
    // No sound card (or no server): carry on in silence on SDL's dummy driver, which still
    // consumes the mix in real time so sounds start and end as they would.
    log.Info("No sound device (" + why + "); playing in silence");
    // Override: SDL_AUDIODRIVER in the environment would win over a plain hint.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!started) return nullptr;
    d->device_ = OpenDevice(audio, d.get(), &AudioDevice::Callback);
    if (d->device_ == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return nullptr;
    }
  } else {
    log.Debug(std::string("Audio driver: ") +
              (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?"));
  }
  d->driver_ = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?";
  audio.AttachOutput();
  SDL_PauseAudioDevice(d->device_, 0);
  return d;
}

AudioDevice::~AudioDevice() {
  QuietStderr quiet(*log_, "audio");
  SDL_CloseAudioDevice(device_);  // waits for the callback to finish
  audio_->DetachOutput();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Callback(void* self, unsigned char* stream, int bytes) {
  auto* d = static_cast<AudioDevice*>(self);
  d->audio_->MixOutput(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace engine
