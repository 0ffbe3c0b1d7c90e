/*
 * Records log lines through a sink and keeps a flag beside each one saying whether it is accounted
 * for. Expect and ExpectContains set flags; VerifyNoUnexpected reports every line still unflagged.
 */
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace testing_support {

LogCapture::LogCapture(engine::Log& log, bool echo) : log_(log) {
  log_.SetEchoToStderr(echo);
  sink_ = log_.AddSink([this](engine::LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
    // Lines below Warning count as expected from the start. Both vectors grow together, so an
    // index means the same line in each.
    expected_.push_back(level < engine::LogLevel::Warning);
  });
}

LogCapture::~LogCapture() {
  if (!verified_) VerifyNoUnexpected();
  // The sink captures `this`, so it must be removed before the object goes away.
  log_.RemoveSink(sink_);
}

std::vector<std::string> LogCapture::Infos() const {
  std::vector<std::string> out;
  for (auto& l : lines_) {
    if (l.level == engine::LogLevel::Info) out.push_back(l.text);
  }
  return out;
}

void LogCapture::Expect(std::string_view text) {
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (!expected_[i] && lines_[i].text == text) {
      // Each call takes one line, so a warning logged twice needs two calls.
      expected_[i] = true;
      return;
    }
  }
  ADD_FAILURE() << "expected a warning or error \"" << text << "\"";
}

void LogCapture::ExpectContains(std::string_view part) {
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (!expected_[i] && lines_[i].text.find(part) != std::string::npos) {
      expected_[i] = true;
      return;
    }
  }
  ADD_FAILURE() << "expected a warning or error containing \"" << part << "\"";
}

bool LogCapture::Contains(std::string_view part) const {
  for (auto& l : lines_) {
    if (l.text.find(part) != std::string::npos) return true;
  }
  return false;
}

int LogCapture::Count(std::string_view part) const {
  int n = 0;
  for (auto& l : lines_) n += l.text.find(part) != std::string::npos;
  return n;
}

void LogCapture::VerifyNoUnexpected() {
  // Stops the destructor from checking again; warnings logged after this need another explicit
  // call.
  verified_ = true;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (!expected_[i]) {
      ADD_FAILURE() << "unexpected " << engine::ToString(lines_[i].level) << ": " << lines_[i].text;
    }
  }
}

}  // namespace testing_support
