#pragma once
// DS_CHECK: the engine's check for misuse the code can detect (a stale handle removed, a parent
// cycle, a tween put in two sequences). Unlike assert it survives release builds:
//   - fatal (message to stderr, then abort) in debug builds and in the test programs, which turn
//     it on with SetChecksFatal(true) in their main, so a test that misuses the engine dies;
//   - in a release build it logs the first failure of each check to stderr and lets the caller
//     go on, so the caller must still do something sound after it (skip the call, keep the old
//     state).
// It is an expression that is false when the check fails:
//   if (!DS_CHECK(c->parent < 0, "a tween belongs to one sequence")) return;

#include <atomic>
#include <string_view>

namespace engine {

// Fatal by default unless NDEBUG is defined (the RelWithDebInfo and Release builds define it).
bool ChecksFatal();
void SetChecksFatal(bool fatal);

namespace detail {
// Reports one failed check; `reported` is the check's own flag so that each check logs once.
// Returns false (or does not return when checks are fatal).
bool CheckFailed(const char* condition, std::string_view message, const char* file, int line,
                 std::atomic<bool>& reported);
}  // namespace detail

}  // namespace engine

// The lambda gives every use its own once-flag.
#define DS_CHECK(condition, message)                                                        \
  (static_cast<bool>(condition) || [](const char* file, int line) {                         \
    static std::atomic<bool> dsCheckReported{false};                                        \
    return ::engine::detail::CheckFailed(#condition, message, file, line, dsCheckReported); \
  }(__FILE__, __LINE__))
