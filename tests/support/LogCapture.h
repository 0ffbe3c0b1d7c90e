#pragma once
// Captures an Engine's log lines for a test. Unexpected warnings and errors fail the test when the
// capture goes out of scope; expected ones are taken with Expect() or ExpectContains().

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace testing_support {

class LogCapture {
 public:
  explicit LogCapture(engine::Log& log, bool echo = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  struct Line {
    engine::LogLevel level;
    std::string text;
  };
  const std::vector<Line>& Lines() const { return lines_; }
  std::vector<std::string> Infos() const;
  // Consumes the first not yet expected warning or error equal to / containing `text`; fails if none.
  void Expect(std::string_view text);
  void ExpectContains(std::string_view part);
  bool Contains(std::string_view part) const;
  int Count(std::string_view part) const;
  // Checks now that every warning and error was expected.
  void VerifyNoUnexpected();

 private:
  engine::Log& log_;
  int sink_;
  std::vector<Line> lines_;
  std::vector<bool> expected_;
  bool verified_ = false;
};

}  // namespace testing_support
