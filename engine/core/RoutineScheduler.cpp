/*
 * Recycles coroutine frames, runs routines and fires delayed calls. Start runs a routine at once
 * up to its first wait; Schedule turns that wait into a wake time or frame number, and the two
 * frame passes resume it when it is due. Stopping frees a suspended routine's frame at once, but a
 * running one only after it has suspended. Ended records stay in place until Compact, which does
 * nothing while depth_ is above 0, so the indexes held by a running pass stay valid.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <exception>
#include <new>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace detail {
namespace {
// Free lists per 64-byte size class up to 2 KiB; main thread only.
constexpr size_t kClass = 64;
constexpr size_t kClasses = 32;
// A freed block stores the list link in its own first bytes; even the smallest block, 64 bytes,
// has room for it.
struct FreeNode {
  FreeNode* next;
};
std::array<FreeNode*, kClasses>& FreeLists() {
  static std::array<FreeNode*, kClasses> lists{};
  return lists;
}
}  // namespace

void* AllocateFrame(size_t size) {
  // Rounds up to whole classes: 100 bytes give (100 + 63) / 64 = 2, so list 1 and a 128-byte
  // block, while 2049 bytes give 33 and go straight to the heap.
  size_t c = (size + kClass - 1) / kClass;
  if (c == 0 || c > kClasses) return ::operator new(size);
  FreeNode*& head = FreeLists()[c - 1];
  if (head) {
    FreeNode* n = head;
    head = n->next;
    return n;
  }
  return ::operator new(c* kClass);
}

void FreeFrame(void* p, size_t size) {
  // Must reach the same class as AllocateFrame did, so size has to be the size requested there; a
  // larger one would put a short block in a list of longer ones.
  size_t c = (size + kClass - 1) / kClass;
  if (c == 0 || c > kClasses) {
    ::operator delete(p);
    return;
  }
  FreeNode* n = static_cast<FreeNode*>(p);
  n->next = FreeLists()[c - 1];
  FreeLists()[c - 1] = n;
}
}  // namespace detail

void Routine::promise_type::unhandled_exception() { std::terminate(); }

RoutineScheduler::RoutineScheduler(const Time& time, Log& log) : time_(time), log_(log) {
  routines_.reserve(256);
  timers_.reserve(256);
  firing_.reserve(64);
}

RoutineScheduler::~RoutineScheduler() {
  for (Record& r : routines_) {
    if (r.handle) r.handle.destroy();
  }
}

RoutineHandle RoutineScheduler::Start(Handle owner, Handle starter, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  uint64_t id = nextId_++;
  routines_.push_back({h, owner, starter, id, 0.0, 0});
  size_t index = routines_.size() - 1;
  // With depth_ raised, Compact returns at once, so index still names this record after Resume.
  ++depth_;
  Resume(routines_[index]);
  // Resume may have started more routines; find ours again by index (it only moved if reallocated).
  Record& r = routines_[index];
  --depth_;
  // A routine that ended or was stopped during this first run gives an empty handle, as nothing is
  // left to stop.
  if (r.done || r.killed) {
    Retire(r);
    return {};
  }
  return {id};
}

void RoutineScheduler::Resume(Record& rec) {
  // The record may move while the coroutine runs (it can start routines), so keep the index.
  size_t index = static_cast<size_t>(&rec - routines_.data());
  routines_[index].running = true;
  Routine::Handle h = routines_[index].handle;
  // A stop from inside the routine only sets killed, because a frame must not be destroyed while
  // it executes; it is freed below, once control is back here.
  h.resume();
  Record& r = routines_[index];
  r.running = false;
  if (h.done() || r.killed) {
    Retire(r);
  } else {
    Schedule(r);
  }
}

void RoutineScheduler::Schedule(Record& r) {
  auto& p = r.handle.promise();
  switch (p.waitKind) {
    // The wait counts from the moment of suspension, not from the previous wake time: a 0.5 s loop
    // resumed at 10.53 is next due at 11.03.
    case WaitKind::Seconds: r.wakeAt = time_.Now() + p.waitSeconds; break;
    case WaitKind::SecondsUnscaled: r.wakeAt = time_.UnscaledNow() + p.waitSeconds; break;
    case WaitKind::NextFrame:
    // Suspended in frame 41, it is due from frame 42. So a routine started by a timer callback is
    // not resumed by the routine pass that follows in the same call.
    case WaitKind::None: r.readyFrame = time_.FrameCount() + 1; break;
    case WaitKind::EndOfFrame: break;
  }
}

void RoutineScheduler::Retire(Record& r) {
  // Clearing the handle makes a second call harmless: the frame is destroyed and the owner's count
  // lowered just once.
  if (r.handle) {
    r.handle.destroy();
    r.handle = {};
    // The owner's count of live routines lets deactivation skip objects that have none.
    if (const HandleTable* table = HandleTable::Find(r.owner.table)) {
      if (Object* o = table->Get(r.owner)) {
        auto* go = static_cast<GameObject*>(o);
        if (go->routineCount_ > 0) --go->routineCount_;
      }
    }
  }
  r.done = true;
  dirty_ = true;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (!handle) return;
  // The binary search needs ids in rising order: new records go at the end, and Compact keeps the
  // order.
  auto it = std::lower_bound(routines_.begin(), routines_.end(), handle.id,
                             [](const Record& r, uint64_t id) { return r.id < id; });
  if (it == routines_.end() || it->id != handle.id || it->done) return;
  it->killed = true;
  if (!it->running) Retire(*it);
  dirty_ = true;
}

void RoutineScheduler::StopAllOf(Handle owner) {
  for (Record& r : routines_) {
    if (r.owner == owner && !r.done) {
      r.killed = true;
      if (!r.running) Retire(r);
      dirty_ = true;
    }
  }
}

void RoutineScheduler::StopAllStartedBy(Handle starter) {
  for (Record& r : routines_) {
    if (r.starter == starter && !r.done) {
      r.killed = true;
      if (!r.running) Retire(r);
      dirty_ = true;
    }
  }
}

void RoutineScheduler::CancelTimersOf(Handle owner) {
  // Timers carry no running state: drop them now unless we are firing (then they are skipped).
  for (Timer& t : timers_) {
    if (t.owner == owner) t.fn.Reset();
  }
}

void RoutineScheduler::AddTimer(Handle owner, float delaySeconds, Callback fn, bool unscaled) {
  double base = unscaled ? time_.UnscaledNow() : time_.Now();
  timers_.push_back({owner, base + delaySeconds, unscaled, std::move(fn)});
}

void RoutineScheduler::RunTimersAndRoutines() {
  // Timers that come due fire in the order they were added; timers added while firing wait for
  // the next frame.
  if (!timers_.empty()) {
    const double now = time_.Now(), unow = time_.UnscaledNow();
    size_t keep = 0;
    for (size_t i = 0; i < timers_.size(); ++i) {
      Timer& t = timers_[i];
      if (!t.fn) continue;
      if ((t.unscaled ? unow : now) >= t.wakeAt) {
        // Due timers are moved out before any is called, so a callback may add to timers_ without
        // disturbing either loop.
        firing_.push_back(std::move(t));
      } else {
        if (keep != i) timers_[keep] = std::move(t);
        ++keep;
      }
    }
    timers_.resize(keep);
    for (size_t i = 0; i < firing_.size(); ++i) {
      Timer& t = firing_[i];
      if (!t.fn) continue;
      // A zero table means the timer was added without an owner, so there is nothing to check
      // before the call.
      if (t.owner.table != 0) {
        const HandleTable* table = HandleTable::Find(t.owner.table);
        if (!table || !table->Get(t.owner)) continue;  // the owner is gone: the call dies with it
      }
      t.fn();
    }
    firing_.clear();
  }

  ++depth_;
  // Routines started during the pass lie beyond count and are first looked at by a later pass.
  const size_t count = routines_.size();
  const double now = time_.Now(), unow = time_.UnscaledNow();
  const uint64_t frame = time_.FrameCount();
  for (size_t i = 0; i < count; ++i) {
    Record& r = routines_[i];
    if (r.done || r.killed || r.running) continue;
    bool ready = false;
    switch (r.handle.promise().waitKind) {
      case WaitKind::Seconds: ready = now >= r.wakeAt; break;
      case WaitKind::SecondsUnscaled: ready = unow >= r.wakeAt; break;
      case WaitKind::NextFrame:
      case WaitKind::None: ready = frame >= r.readyFrame; break;
      case WaitKind::EndOfFrame: break;
    }
    if (ready) Resume(routines_[i]);
  }
  --depth_;
  Compact();
}

void RoutineScheduler::RunEndOfFrame() {
  ++depth_;
  const size_t count = routines_.size();
  for (size_t i = 0; i < count; ++i) {
    Record& r = routines_[i];
    if (r.done || r.killed || r.running) continue;
    if (r.handle.promise().waitKind == WaitKind::EndOfFrame) Resume(routines_[i]);
  }
  --depth_;
  Compact();
}

void RoutineScheduler::Compact() {
  if (depth_ > 0 || !dirty_) return;
  size_t keep = 0;
  for (size_t i = 0; i < routines_.size(); ++i) {
    Record& r = routines_[i];
    if (r.done) continue;
    // Copying a record copies a plain coroutine handle, which owns nothing, so dropping the tail
    // below destroys no frame.
    if (keep != i) routines_[keep] = routines_[i];
    ++keep;
  }
  routines_.resize(keep);
  dirty_ = false;
}

}  // namespace engine
