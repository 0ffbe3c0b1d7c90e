#pragma once
// Libraries below SDL print their own complaints straight to stderr while SDL probes its drivers:
// libwayland's "XDG_RUNTIME_DIR is invalid or not set" when there is no Wayland session, ten
// "ALSA lib ..." lines when there is no sound card, Mesa's loader notes. Each one is followed by
// SDL's own, clearer error, which the caller logs. While a QuietStderr lives, file descriptor 2
// writes to a temporary file; when it ends, that text comes back as debug lines of the log
// ("<what>: <line>"), so `--log FILE` and `--log-level debug` still show it. Internal to
// engine_platform; only for short calls on the main thread, with nothing logged meanwhile.

#include <cstdio>

namespace engine {

class Log;

class QuietStderr {
 public:
  QuietStderr(Log& log, const char* what);
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  Log& log_;
  const char* what_;
  int saved_ = -1;
  std::FILE* file_ = nullptr;
};

}  // namespace engine
