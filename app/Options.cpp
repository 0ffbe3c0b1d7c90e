#include "app/Options.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "app/StressLoad.h"

namespace app {

const char* Usage() {
  return "usage: dropstrike [options]\n"
         "  --headless            run without window or audio, at a fixed step\n"
         "  --autoplay            a bot plays through the on-screen controls\n"
         "  --seed N              seed of the random generator (default: from the clock; 1 headless)\n"
         "  --scene NAME          start in this scene of the build list instead of the first\n"
         "  --frames N            stop after N frames\n"
         "  --seconds S           stop after S seconds of game frames\n"
         "  --levels N            stop once N levels have ended\n"
         "  --stress N,M          play the stress scene with N enemies alive and M bullets in flight\n"
         "  --fixed-step          windowed too: every frame lasts 1/60 s\n"
         "  --settings FILE       settings file (default: $XDG_DATA_HOME/dropstrike/settings.json)\n"
         "  --log FILE            also write log lines to FILE\n"
         "  --screenshot FILE     write a PNG of the last frame\n"
         "  --summary FILE        write the end-of-run summary as JSON\n"
         "  --check-content       load all content, print its problems, exit 1 if there are any\n"
         "  --describe-content F  write the content format reference to F\n"
         "  --help                this text\n";
}

namespace {
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end;
}
}  // namespace

bool ParseOptions(int argc, const char* const* argv, Options& out, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    auto value = [&](std::string_view& v) {
      if (i + 1 >= argc) {
        error = std::string(a) + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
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
    } else if (a == "--seed") {
      uint64_t s;
      if (!value(v)) return false;
      if (!ParseNumber(v, s)) {
        error = "--seed needs a whole number (got \"" + std::string(v) + "\")";
        return false;
      }
      out.seed = s;
    } else if (a == "--frames") {
      long n;
      if (!value(v)) return false;
      if (!ParseNumber(v, n) || n < 0) {
        error = "--frames needs a whole number >= 0 (got \"" + std::string(v) + "\")";
        return false;
      }
      out.frames = n;
    } else if (a == "--seconds") {
      double s;
      if (!value(v)) return false;
      if (!ParseNumber(v, s) || !(s >= 0.0)) {
        error = "--seconds needs a number >= 0 (got \"" + std::string(v) + "\")";
        return false;
      }
      out.seconds = s;
    } else if (a == "--levels") {
      int n;
      if (!value(v)) return false;
      if (!ParseNumber(v, n) || n < 1) {
        error = "--levels needs a whole number >= 1 (got \"" + std::string(v) + "\")";
        return false;
      }
      out.levels = n;
    } else if (a == "--stress") {
      if (!value(v)) return false;
      const size_t comma = v.find(',');
      Options::Stress s;
      if (comma == std::string_view::npos || !ParseNumber(v.substr(0, comma), s.enemies) ||
          !ParseNumber(v.substr(comma + 1), s.bullets) || s.enemies < 0 || s.bullets < 0) {
        error = "--stress needs two whole numbers >= 0, enemies and bullets, as N,M (got \"" + std::string(v) + "\")";
        return false;
      }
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
  return true;
}

}  // namespace app
