#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

const char* ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
  if (level == LogLevel::Warning) ++warnings_;
  if (level == LogLevel::Error) ++errors_;
  if (echo_) {
    std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(text.size()), text.data());
  }
  // A sink may add or remove sinks; iterate over a snapshot by index.
  for (size_t i = 0; i < sinks_.size(); ++i) sinks_[i].sink(level, text);
}

int Log::AddSink(Sink sink) {
  sinks_.push_back({nextId_, std::move(sink)});
  return nextId_++;
}

void Log::RemoveSink(int id) {
  std::erase_if(sinks_, [id](const Entry& e) { return e.id == id; });
}

}  // namespace engine
