/*
 * Construction places the callable in a byte buffer and points ops_ at a static table of functions
 * made for its type; calls, moves and destruction reach the erased type through that table. A null
 * ops_ means the buffer holds no object, so the pointer and the buffer must change together. Test
 * with operator bool before calling, since an empty one has no table to call through.
 */
#pragma once
// A move-only callable with inline storage: no heap allocation for captures up to kCapacity
// bytes (larger captures are a compile error, so per-frame paths cannot allocate by accident).

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature, size_t kCapacity = 48>
class InplaceFunction;

template <class R, class... Args, size_t kCapacity>
class InplaceFunction<R(Args...), kCapacity> {
 public:
  InplaceFunction() = default;
  InplaceFunction(std::nullptr_t) {}

  // The constraint keeps a non-const InplaceFunction lvalue from matching this constructor better
  // than the deleted copy constructor and being nested as a capture.
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, InplaceFunction>>>
  InplaceFunction(F&& f) {  // NOLINT: implicit by design, like std::function
    using Fn = std::decay_t<F>;
    static_assert(sizeof(Fn) <= kCapacity, "capture too large for InplaceFunction; capture less");
    static_assert(alignof(Fn) <= alignof(std::max_align_t), "over-aligned capture");
    new (storage_) Fn(std::forward<F>(f));
    ops_ = &OpsFor<Fn>::kOps;
  }

  // Being noexcept, a capture whose move constructor throws ends the program here.
  InplaceFunction(InplaceFunction&& other) noexcept { MoveFrom(other); }
  InplaceFunction& operator=(InplaceFunction&& other) noexcept {
    if (this != &other) {
      // MoveFrom builds over the buffer without destroying what is there and leaves ops_ alone
      // when other is empty, so clearing first prevents a leak and makes assigning an empty one
      // give empty.
      Reset();
      MoveFrom(other);
    }
    return *this;
  }
  InplaceFunction(const InplaceFunction&) = delete;
  InplaceFunction& operator=(const InplaceFunction&) = delete;
  ~InplaceFunction() { Reset(); }

  explicit operator bool() const { return ops_ != nullptr; }
  R operator()(Args... args) { return ops_->call(storage_, std::forward<Args>(args)...); }

  void Reset() {
    if (ops_) ops_->destroy(storage_);
    ops_ = nullptr;
  }

 private:
  struct Ops {
    R (*call)(void*, Args&&...);
    void (*move)(void* dst, void* src);
    void (*destroy)(void*);
  };
  template <class Fn>
  struct OpsFor {
    static R Call(void* p, Args&&... a) { return (*static_cast<Fn*>(p))(std::forward<Args>(a)...); }
    static void Move(void* d, void* s) {
      new (d) Fn(std::move(*static_cast<Fn*>(s)));
      static_cast<Fn*>(s)->~Fn();
    }
    static void Destroy(void* p) { static_cast<Fn*>(p)->~Fn(); }
    static constexpr Ops kOps{&Call, &Move, &Destroy};
  };

  void MoveFrom(InplaceFunction& other) {
    if (other.ops_) {
      other.ops_->move(storage_, other.storage_);
      ops_ = other.ops_;
      // Move has already destroyed the source's callable, so without this its destructor would
      // destroy it a second time.
      other.ops_ = nullptr;
    }
  }

  alignas(std::max_align_t) unsigned char storage_[kCapacity];
  const Ops* ops_ = nullptr;
};

using Callback = InplaceFunction<void()>;

}  // namespace engine
