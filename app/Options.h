#pragma once
// Command-line options of the dropstrike executable.

#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct Options {
  bool headless = false;
  bool autoplay = false;
  bool fixedStep = false;
  bool help = false;
  bool checkContent = false;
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

// Parses argv. On a bad flag or value returns false and sets `error` to one line.
bool ParseOptions(int argc, const char* const* argv, Options& out, std::string& error);
const char* Usage();

}  // namespace app
