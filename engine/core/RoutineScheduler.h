#pragma once
// Runs routines and delayed calls for one Engine. Owned by the Engine; components reach it
// through StartRoutine / Invoke.

#include <cstdint>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {

class Log;
class Time;

class RoutineScheduler {
 public:
  RoutineScheduler(const Time& time, Log& log);
  ~RoutineScheduler();

  // owner: the object whose deactivation stops it; starter: the component that started it.
  RoutineHandle Start(Handle owner, Handle starter, Routine routine);
  void StopAllStartedBy(Handle starter);
  void Stop(RoutineHandle handle);
  // Stops every routine of this owner (an object handle). Safe from inside one of them.
  void StopAllOf(Handle owner);
  void CancelTimersOf(Handle owner);

  void AddTimer(Handle owner, float delaySeconds, Callback fn, bool unscaled = false);

  // Frame phases.
  void RunTimersAndRoutines();  // after the frame step
  void RunEndOfFrame();

  size_t RunningCount() const {
    size_t n = 0;
    for (const Record& r : routines_) n += !r.done;
    return n;
  }
  size_t PendingTimerCount() const { return timers_.size(); }

 private:
  struct Record {
    Routine::Handle handle;
    Handle owner;
    Handle starter;
    uint64_t id;
    double wakeAt;        // for seconds waits, in the clock the wait uses
    uint64_t readyFrame;  // for next-frame waits
    bool running = false;
    bool killed = false;
    bool done = false;
  };
  struct Timer {
    Handle owner;
    double wakeAt;
    bool unscaled;
    Callback fn;
  };

  void Resume(Record& r);
  void Schedule(Record& r);
  // Ends a record that is not running: frees its frame now, drops the record at the next Compact.
  void Retire(Record& r);
  void Compact();

  const Time& time_;
  Log& log_;
  std::vector<Record> routines_;
  std::vector<Timer> timers_;
  std::vector<Timer> firing_;
  uint64_t nextId_ = 1;  // increasing: records stay sorted by id
  int depth_ = 0;        // > 0 while iterating: removals are deferred
  bool dirty_ = false;
};

}  // namespace engine
