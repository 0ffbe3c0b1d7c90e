#include "engine/platform/QuietStderr.h"

#include <unistd.h>

#include <string>

#include "engine/core/Log.h"

namespace engine {

QuietStderr::QuietStderr(Log& log, const char* what) : log_(log), what_(what) {
  std::fflush(stderr);
  file_ = std::tmpfile();
  if (!file_) return;  // no temporary file: the lines stay on the console, nothing is lost
  saved_ = dup(STDERR_FILENO);
  if (saved_ < 0 || dup2(fileno(file_), STDERR_FILENO) < 0) {
    if (saved_ >= 0) close(saved_);
    saved_ = -1;
    std::fclose(file_);
    file_ = nullptr;
  }
}

QuietStderr::~QuietStderr() {
  if (!file_) return;
  std::fflush(stderr);
  dup2(saved_, STDERR_FILENO);
  close(saved_);
  std::rewind(file_);
  std::string line;
  // Bounded: a library that floods is cut, not read into memory whole.
  constexpr size_t kMaxBytes = 64 * 1024;
  size_t total = 0;
  for (int c; (c = std::fgetc(file_)) != EOF && total < kMaxBytes; ++total) {
    if (c == '\n') {
      if (!line.empty()) log_.Debug(std::string(what_) + ": " + line);
      line.clear();
    } else if (c != '\r') {
      line += static_cast<char>(c);
    }
  }
  if (!line.empty()) log_.Debug(std::string(what_) + ": " + line);
  std::fclose(file_);
}

}  // namespace engine
