#pragma once
// The frame clock of one Engine.

#include <cstdint>

namespace engine {

class Time {
 public:
  // Scaled frame time; inside a fixed step it is the fixed step.
  float DeltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
  float TimeScale() const { return timeScale_; }
  // Scaled seconds since the engine started.
  double Now() const { return now_; }
  double UnscaledNow() const { return unscaledNow_; }
  float FixedDeltaTime() const { return fixedDeltaTime_; }
  bool InFixedStep() const { return inFixedStep_; }
  uint64_t FrameCount() const { return frame_; }
  int TargetFrameRate() const { return targetFrameRate_; }

  void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  // The longest frame the clock accepts; longer frames are clamped (a stall must not fast-forward
  // the game by seconds). One frame at this length can still cross several timed boundaries.
  void SetMaxDeltaTime(float seconds) { maxDeltaTime_ = seconds; }
  float MaxDeltaTime() const { return maxDeltaTime_; }
  // At most this many physics steps catch up in one frame; the rest of the backlog is dropped.
  int MaxFixedStepsPerFrame() const { return maxFixedSteps_; }
  void SetMaxFixedStepsPerFrame(int steps) { maxFixedSteps_ = steps < 1 ? 1 : steps; }

 private:
  friend class Engine;
  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  float timeScale_ = 1.0f;
  double now_ = 0.0;
  double unscaledNow_ = 0.0;
  float fixedDeltaTime_ = 0.02f;
  double fixedAccumulator_ = 0.0;
  float maxDeltaTime_ = 1.0f / 3.0f;
  int maxFixedSteps_ = 8;
  bool inFixedStep_ = false;
  uint64_t frame_ = 0;
  int targetFrameRate_ = -1;
};

}  // namespace engine
