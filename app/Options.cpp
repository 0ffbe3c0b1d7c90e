/*
 * Turns the command line into an Options struct and supplies the help and version texts.
 * ParseOptions walks argv once from left to right, converts and range-checks each value as it
 * meets it, and only after the loop looks at which flags may stand together. The first problem
 * ends the parse with one line in `error`. Fields are written as the flags are read, so after a
 * failure `out` can already hold the flags that came before the bad one.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <set>
#include <string_view>

#include "app/StressLoad.h"

namespace app {

// The limits 1000000 and 10000 are typed into this text and into the error messages of
// ParseOptions, so a change of kMaxSeconds or kMaxLevels has to be carried to both places by hand.
const char* Usage() {
  return "usage: dropstrike [options]\n"
         "  --headless            run without window or audio, at a fixed step\n"
         "  --autoplay            a bot plays through the on-screen controls\n"
         "  --seed N              seed of the random generator (default: from the clock; 1 headless)\n"
         "  --scene NAME          start in this scene of the build list instead of the first\n"
         "  --frames N            stop after N frames\n"
         "  --seconds S           stop after S seconds of game frames (at most 1000000)\n"
         "  --levels N            stop once N levels have ended (at most 10000)\n"
         "  --stress N,M          play the stress scene with N enemies alive and M bullets in flight\n"
         "  --fixed-step          every frame lasts 1/60 s (always so headless)\n"
         "  --settings FILE       settings file (default: $XDG_DATA_HOME/dropstrike/settings.json)\n"
         "  --log FILE            also write log lines to FILE, every level\n"
         "  --log-level LEVEL     error, warn, info (default) or debug: what the console shows\n"
         "  --screenshot FILE     write a PNG of the last frame (rendered offscreen headless)\n"
         "  --summary FILE        write the end-of-run summary as JSON\n"
         "  --check-content       load all content, print its problems, exit 1 if there are any\n"
         "  --describe-content F  write the content format reference to F\n"
         "  --version             print the version\n"
         "  --help                this text\n";
}

const char* VersionLine() {
#ifdef DS_VERSION
  // DS_VERSION has to be defined as a quoted string literal: it is joined to the text before it at
  // compile time.
  return "dropstrike " DS_VERSION;
#else
  return "dropstrike (unknown version)";
#endif
}

namespace {
// Accepts the text only if the whole of it is one number of type T. std::from_chars skips no
// leading space and takes no plus sign, so " 5" and "+5" fail, and "-1" fails for an unsigned T. A
// number too large for T fails as well.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  // The end check refuses trailing characters: for "12x" the conversion succeeds, but p stops at
  // the x.
  return ec == std::errc() && p == end;
}
}  // namespace

namespace {
// The flags that only make sense for a run; --check-content and --describe-content take none.
bool AnyRunFlag(const Options& o, std::string& which) {
  // The first entry that was given is the one named, in the order of this table and not of the
  // command line: "--seed 3 --headless" reports --headless. For the string fields empty means not
  // given, which holds because ParseOptions refuses empty values. --log and --log-level are not
  // listed, so they may accompany a content command.
  const std::pair<bool, const char*> flags[] = {
      {o.headless, "--headless"},
      {o.autoplay, "--autoplay"},
      {o.fixedStep, "--fixed-step"},
      {o.seed.has_value(), "--seed"},
      {o.frames.has_value(), "--frames"},
      {o.seconds.has_value(), "--seconds"},
      {o.levels.has_value(), "--levels"},
      {o.stress.has_value(), "--stress"},
      {!o.scene.empty(), "--scene"},
      {!o.settingsFile.empty(), "--settings"},
      {!o.screenshotFile.empty(), "--screenshot"},
      {!o.summaryFile.empty(), "--summary"},
  };
  for (const auto& [given, name] : flags) {
    if (given) {
      which = name;
      return true;
    }
  }
  return false;
}
}  // namespace

// Expects `out` with its default values, since fields whose flags are missing are left as they
// were.
bool ParseOptions(int argc, const char* const* argv, Options& out, std::string& error) {
  // The views point into argv, so nothing is copied; argv has to stay unchanged during the parse.
  std::set<std::string_view> seen;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // A value never starts with "--": "--log --headless" is a forgotten file name, not a log
    // file called "--headless" (a file of that name can be given as ./--headless).
    auto value = [&](std::string_view& v) {
      if (i + 1 >= argc) {
        error = std::string(a) + " needs a value";
        return false;
      }
      const std::string_view next = argv[i + 1];
      // Only a double dash is refused, so "--frames -5" gets past here and is answered by the
      // range message of --frames.
      if (next.starts_with("--")) {
        error = std::string(a) + " needs a value before the next flag (got \"" + std::string(next) + "\")";
        return false;
      }
      // An empty string in the file and scene fields stands for "not given", so an empty value
      // would otherwise be dropped without a word.
      if (next.empty()) {
        error = std::string(a) + " needs a value (got an empty one)";
        return false;
      }
      // Advancing i here makes the loop skip the value, so it is neither read as a flag nor
      // entered in `seen`.
      v = argv[++i];
      return true;
    };
    // Both spellings of help are stored under one key, so "-h --help" counts as a repeat.
    if (!seen.insert(a == "-h" ? std::string_view("--help") : a).second) {
      error = std::string(a) + " is given more than once";
      return false;
    }
    std::string_view v;
    if (a == "--headless") {
      out.headless = true;
    } else if (a == "--autoplay") {
      out.autoplay = true;
    } else if (a == "--fixed-step") {
      out.fixedStep = true;
    } else if (a == "--help" || a == "-h") {
      out.help = true;
    } else if (a == "--check-content") {
      out.checkContent = true;
    } else if (a == "--version") {
      out.version = true;
    } else if (a == "--seed") {
      uint64_t s;
      if (!value(v)) return false;
      if (!ParseNumber(v, s)) {
        error = "--seed needs a whole number from 0 to 18446744073709551615 (got \"" + std::string(v) + "\")";
        return false;
      }
      out.seed = s;
    } else if (a == "--frames") {
      long n;
      if (!value(v)) return false;
      // n has no value when the conversion fails; the parse has to stay first in the condition so
      // that the range test is skipped then. The other numeric flags rely on the same order.
      if (!ParseNumber(v, n) || n < 0) {
        error = "--frames needs a whole number >= 0 (got \"" + std::string(v) + "\")";
        return false;
      }
      out.frames = n;
    } else if (a == "--seconds") {
      double s;
      if (!value(v)) return false;
      // Infinity and 1e300 are refused rather than taken as "no limit": the frame count they
      // would turn into does not fit.
      if (!ParseNumber(v, s) || !std::isfinite(s) || !(s >= 0.0) || s > kMaxSeconds) {
        error = "--seconds needs a number of seconds from 0 to 1000000 (got \"" + std::string(v) + "\")";
        return false;
      }
      out.seconds = s;
    } else if (a == "--levels") {
      int n;
      if (!value(v)) return false;
      if (!ParseNumber(v, n) || n < 1 || n > kMaxLevels) {
        error = "--levels needs a whole number from 1 to 10000 (got \"" + std::string(v) + "\")";
        return false;
      }
      out.levels = n;
    } else if (a == "--stress") {
      if (!value(v)) return false;
      // For "300,50" the comma is at 3, which gives "300" and "50". "300," fails on its empty
      // second half, and "1,2,3" fails because "2,3" is not a whole number.
      const size_t comma = v.find(',');
      Options::Stress s;
      if (comma == std::string_view::npos || !ParseNumber(v.substr(0, comma), s.enemies) ||
          !ParseNumber(v.substr(comma + 1), s.bullets) || s.enemies < 0 || s.bullets < 0) {
        error = "--stress needs two whole numbers >= 0, enemies and bullets, as N,M (got \"" + std::string(v) + "\")";
        return false;
      }
      // Tested apart from the format so that the message can state the actual limits.
      if (s.enemies > kMaxStressEnemies || s.bullets > kMaxStressBullets) {
        error = "--stress allows at most " + std::to_string(kMaxStressEnemies) + " enemies and " +
                std::to_string(kMaxStressBullets) + " bullets (got \"" + std::string(v) + "\")";
        return false;
      }
      out.stress = s;
    } else if (a == "--scene") {
      if (!value(v)) return false;
      out.scene = v;
    } else if (a == "--settings") {
      if (!value(v)) return false;
      out.settingsFile = v;
    } else if (a == "--log") {
      if (!value(v)) return false;
      out.logFile = v;
    } else if (a == "--log-level") {
      if (!value(v)) return false;
      const std::optional<engine::LogLevel> level = engine::ParseLogLevel(v);
      if (!level) {
        error = "--log-level needs one of error, warn, info, debug (got \"" + std::string(v) + "\")";
        return false;
      }
      out.logLevel = *level;
    } else if (a == "--screenshot") {
      if (!value(v)) return false;
      out.screenshotFile = v;
    } else if (a == "--summary") {
      if (!value(v)) return false;
      out.summaryFile = v;
    } else if (a == "--describe-content") {
      if (!value(v)) return false;
      out.describeContentFile = v;
    } else {
      error = "unknown option \"" + std::string(a) + "\"";
      return false;
    }
  }
  // Help and version skip the combination checks below, so "--help --check-content --headless"
  // succeeds. Errors found in the loop still come first: "--help --bogus" fails.
  if (out.help || out.version) return true;
  std::string runFlag;
  if (out.checkContent && !out.describeContentFile.empty()) {
    error = "--check-content and --describe-content each run alone; give one of them";
    return false;
  }
  if ((out.checkContent || !out.describeContentFile.empty()) && AnyRunFlag(out, runFlag)) {
    // Both content commands together were refused above, so exactly one is set here and the
    // message names the right one.
    error = std::string(out.checkContent ? "--check-content" : "--describe-content") +
            " runs no game; it does not go with " + runFlag;
    return false;
  }
  return true;
}

}  // namespace app
