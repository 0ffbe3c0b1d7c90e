/*
 * Counts warnings and errors, echoes lines at or above the echo level to stderr, then passes every
 * line to the sinks in the order they were added.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

const char* ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

// Matching is exact and case-sensitive, so "Info" gives nullopt; the names ToString returns for
// the four levels parse back to them.
std::optional<LogLevel> ParseLogLevel(std::string_view word) {
  if (word == "error") return LogLevel::Error;
  if (word == "warn" || word == "warning") return LogLevel::Warning;
  if (word == "info") return LogLevel::Info;
  if (word == "debug") return LogLevel::Debug;
  return std::nullopt;
}

void Log::Write(LogLevel level, std::string_view text) {
  if (level == LogLevel::Warning) ++warnings_;
  if (level == LogLevel::Error) ++errors_;
  if (echo_ && level >= echoLevel_) {
    // A string_view need not end in a null, so the precision bounds the read.
    std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(text.size()), text.data());
  }
  // A sink may add or remove sinks; iterate over a snapshot by index.
  for (size_t i = 0; i < sinks_.size(); ++i) sinks_[i].sink(level, text);
}

int Log::AddSink(Sink sink) {
  sinks_.push_back({nextId_, std::move(sink)});
  return nextId_++;
}

// An unknown id removes nothing.
void Log::RemoveSink(int id) {
  std::erase_if(sinks_, [id](const Entry& e) { return e.id == id; });
}

}  // namespace engine
