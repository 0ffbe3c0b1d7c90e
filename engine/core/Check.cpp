/*
 * Holds the process-wide switch between aborting and carrying on, and turns a failed check into a
 * line on stderr.
 */
#include "engine/core/Check.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace engine {
namespace {

#ifdef NDEBUG
constexpr bool kFatalByDefault = false;
#else
constexpr bool kFatalByDefault = true;
#endif

std::atomic<bool> gFatal{kFatalByDefault};

}  // namespace

bool ChecksFatal() { return gFatal.load(std::memory_order_relaxed); }
void SetChecksFatal(bool fatal) { gFatal.store(fatal, std::memory_order_relaxed); }

namespace detail {

bool CheckFailed(const char* condition, std::string_view message, const char* file, int line,
                 std::atomic<bool>& reported) {
  // Read once, so the message and the abort below agree even if another thread flips the switch
  // meanwhile.
  const bool fatal = ChecksFatal();
  // When not fatal, exchange gives false to exactly one caller, so threads failing the same check
  // together print one report.
  if (fatal || !reported.exchange(true, std::memory_order_relaxed)) {
    const std::string text = std::string(file) + ":" + std::to_string(line) +
                             ": check failed: " + std::string(message) + " (" + condition + ")" +
                             (fatal ? "" : "; carrying on, later failures of this check are not reported");
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
  }
  if (fatal) std::abort();
  return false;
}

}  // namespace detail
}  // namespace engine
