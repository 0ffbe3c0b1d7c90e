#pragma once
// Routines: C++20 coroutines that wait on game time, the next frame or the end of the frame.
//
//   Routine Blink() {
//     while (true) {
//       co_await WaitSeconds{0.5f};   // scaled game time: stands still at time scale 0
//       marker->SetEnabled(!marker->Enabled());
//     }
//   }
//   StartRoutine(Blink());
//
// A routine belongs to the object whose component started it and is stopped for good when that
// object is deactivated or destroyed (it does not resume on reactivation). Coroutine frames come
// from a small free-list allocator, so starting routines on pooled objects does not reach the heap
// once warmed up.

#include <coroutine>
#include <cstddef>
#include <cstdint>

namespace engine {

class RoutineScheduler;

struct WaitSeconds {
  float seconds = 0.0f;
};
struct WaitSecondsUnscaled {
  float seconds = 0.0f;
};
struct NextFrame {};
struct EndOfFrame {};

struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

namespace detail {
void* AllocateFrame(size_t size);
void FreeFrame(void* p, size_t size);
}  // namespace detail

enum class WaitKind : uint8_t { None, Seconds, SecondsUnscaled, NextFrame, EndOfFrame };

class Routine {
 public:
  struct promise_type {
    WaitKind waitKind = WaitKind::None;
    float waitSeconds = 0.0f;

    static void* operator new(size_t size) { return detail::AllocateFrame(size); }
    static void operator delete(void* p, size_t size) { detail::FreeFrame(p, size); }

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    std::suspend_always await_transform(WaitSeconds w) {
      waitKind = WaitKind::Seconds;
      waitSeconds = w.seconds;
      return {};
    }
    std::suspend_always await_transform(WaitSecondsUnscaled w) {
      waitKind = WaitKind::SecondsUnscaled;
      waitSeconds = w.seconds;
      return {};
    }
    std::suspend_always await_transform(NextFrame) {
      waitKind = WaitKind::NextFrame;
      return {};
    }
    std::suspend_always await_transform(EndOfFrame) {
      waitKind = WaitKind::EndOfFrame;
      return {};
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = o.handle_;
      o.handle_ = {};
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  Handle handle_;
};

}  // namespace engine
