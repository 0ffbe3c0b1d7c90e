#pragma once
// Command-line options of the dropstrike executable.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Log.h"

namespace app {

// Bounds of the run limits: a run asked for more than this is a typo, and the frame counts they
// turn into stay far from overflowing.
inline constexpr double kMaxSeconds = 1e6;
inline constexpr int kMaxLevels = 10000;

struct Options {
  bool headless = false;
  bool autoplay = false;
  bool fixedStep = false;
  bool help = false;
  bool checkContent = false;
  bool version = false;
  // Lines below this level stay off the console; a --log file takes every level.
  engine::LogLevel logLevel = engine::LogLevel::Info;
  std::optional<uint64_t> seed;
  std::optional<long> frames;
  std::optional<double> seconds;
  // Stop once this many levels have ended (see app/RunSummary.h for when a level counts as ended).
  std::optional<int> levels;
  // Benchmark load for the stress scene: enemies kept alive, player bullets kept in flight.
  struct Stress {
    int enemies = 0;
    int bullets = 0;
  };
  std::optional<Stress> stress;
  std::string scene;
  std::string settingsFile;
  std::string logFile;
  std::string screenshotFile;
  std::string summaryFile;
  std::string describeContentFile;
};

// Parses argv. On a bad flag or value, a flag given twice, a flag where a value belongs, or flags
// that do not go together, returns false and sets `error` to one line.
bool ParseOptions(int argc, const char* const* argv, Options& out, std::string& error);
const char* Usage();
// "dropstrike 0.1"
const char* VersionLine();

}  // namespace app
