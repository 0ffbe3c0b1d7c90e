#pragma once
// The SDL audio output: opens the default device (48 kHz float stereo) and pulls the
// AudioSystem's mix from SDL's audio thread. When no device opens, says so in one log line
// ("No sound device (...); playing in silence") and goes on in silence on SDL's dummy driver; if
// even that fails, returns nullptr and the AudioSystem keeps time on its own. Never a crash. What
// the sound libraries print to stderr meanwhile becomes debug lines of the log.

#include <memory>
#include <string>

namespace engine {

class AudioSystem;
class Log;

class AudioDevice {
 public:
  // nullptr when not even the dummy driver opens.
  static std::unique_ptr<AudioDevice> Open(AudioSystem& audio, Log& log);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  const std::string& DriverName() const { return driver_; }

 private:
  AudioDevice() = default;
  static void Callback(void* self, unsigned char* stream, int bytes);
  AudioSystem* audio_ = nullptr;
  Log* log_ = nullptr;
  unsigned int device_ = 0;
  std::string driver_;
};

}  // namespace engine
