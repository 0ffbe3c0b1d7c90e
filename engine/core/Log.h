#pragma once
// Info, warning and error lines. Every line goes to each sink; with no sink it goes to stderr.
// Tests add a capturing sink (see tests/support/LogCapture.h) and fail on unexpected warnings.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* ToString(LogLevel level);

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  void Info(std::string_view text) { Write(LogLevel::Info, text); }
  void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  void Error(std::string_view text) { Write(LogLevel::Error, text); }
  void Write(LogLevel level, std::string_view text);

  // Returns an id for RemoveSink.
  int AddSink(Sink sink);
  void RemoveSink(int id);
  // When false (the default once a sink exists) lines are not echoed to stderr.
  void SetEchoToStderr(bool echo) { echo_ = echo; }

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
  int warnings_ = 0;
  int errors_ = 0;
};

}  // namespace engine
