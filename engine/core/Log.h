#pragma once
// Debug, info, warning and error lines. Every line goes to each sink; lines at or above the echo
// level also go to stderr. Debug lines are the chatty ones (a line per frame, driver details):
// kept off the console by default, yet every sink (a log file) still gets them.
// Tests add a capturing sink (see tests/support/LogCapture.h) and fail on unexpected warnings.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

const char* ToString(LogLevel level);
// "error", "warn" (or "warning"), "info", "debug"; nothing for any other word.
std::optional<LogLevel> ParseLogLevel(std::string_view word);

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
  void Info(std::string_view text) { Write(LogLevel::Info, text); }
  void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  void Error(std::string_view text) { Write(LogLevel::Error, text); }
  void Write(LogLevel level, std::string_view text);

  // Returns an id for RemoveSink.
  int AddSink(Sink sink);
  void RemoveSink(int id);
  // When false no line is echoed to stderr (sinks still get every line).
  void SetEchoToStderr(bool echo) { echo_ = echo; }
  // Lines below `level` are not echoed to stderr (the default: Info, so debug lines stay off).
  void SetEchoLevel(LogLevel level) { echoLevel_ = level; }
  LogLevel EchoLevel() const { return echoLevel_; }

  int WarningCount() const { return warnings_; }
  int ErrorCount() const { return errors_; }

 private:
  struct Entry {
    int id;
    Sink sink;
  };
  std::vector<Entry> sinks_;
  int nextId_ = 1;
  bool echo_ = true;
  LogLevel echoLevel_ = LogLevel::Info;
  int warnings_ = 0;
  int errors_ = 0;
};

}  // namespace engine
